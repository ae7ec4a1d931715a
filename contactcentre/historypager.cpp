#include "contactcentre/historypager.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/utility.h"
#include "contactcentre/contactcentrecontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace zuv {

historyPager::historyPager(const contactCentreContext& context, list* rows, int pageSize, source from,
                           QObject* parent)
    : QObject(parent), m_context(context), m_rows(rows), m_pageSize(pageSize), m_source(std::move(from)),
      m_rowsCount(pageSize)
{
}

void historyPager::requestNext()
{
    if (!m_rows || m_rows->count() >= m_rowsCount)
        return;
    m_request.send(this, m_context.rest(), QStringLiteral("requestNext"), m_source.segments,
                   m_source.query(m_pageSize, m_rows->count()),
                   [this](networkRequest& reply) { onPage(reply.readAll()); });
}

void historyPager::reset()
{
    // A page still on its way belongs to the old filter.
    m_request.reset();
    m_rowsCount = m_pageSize;
    if (m_rows)
        m_rows->clear();
}

void historyPager::onPage(const QByteArray& reply)
{
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    m_rowsCount = utility::parseInt(object.value(m_source.countKey), m_source.missingCount);
    if (object.contains(m_source.rowsKey)) {
        const QJsonArray elements = object.value(m_source.rowsKey).toArray();
        QList<QSharedPointer<listItem>> batch;
        QSet<QString> batchIds;
        for (const QJsonValue& element : elements) {
            const QSharedPointer<listItem> row = m_source.makeRow(element.toObject());
            // A record pushed while the page was on its way shifts the
            // platform's order by one: its neighbour may come twice.
            if (row && !m_rows->contains(row->id()) && !batchIds.contains(row->id())) {
                batchIds.insert(row->id());
                batch.append(row);
            }
        }
        m_rows->insert(m_rows->count(), batch);
        if (elements.size() < m_pageSize)
            m_rowsCount = m_rows->count();
    }
    Q_EMIT rowsCountChanged();
}

} // namespace zuv
