#include "contactcentre/historypager.h"

#include "contactcentre/contactcentrecontext.h"

namespace zuv {

historyPager::historyPager(const contactCentreContext& context, list* rows, int pageSize, source from,
                           QObject* parent)
    : QObject(parent), m_context(context), m_rows(rows), m_pageSize(pageSize), m_source(std::move(from)),
      m_rowsCount(pageSize)
{
}

void historyPager::requestNext() {}

void historyPager::reset() {}

void historyPager::onPage(const QByteArray&) {}

void historyPager::onFailure() {}

} // namespace zuv
