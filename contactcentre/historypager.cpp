/*
 * Turns a source description into paged requests and their replies into list rows. requestNext
 * gives m_pages one function that sends a request for a limit and offset and one that reads the
 * reply; m_pages keeps the paging state, and its total is passed on as rowsCount.
 */
#include "contactcentre/historypager.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/utility.h"
#include "contactcentre/contactcentrecontext.h"
#include "contacts/directoryrequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

historyPager::historyPager(contactCentreContext& context, list* rows, int pageSize, source from,
                           QObject* parent)
    : QObject(parent), m_context(context), m_rows(rows), m_source(std::move(from)), m_pages(pageSize)
{
    connect(&m_pages, &pagedList::totalChanged, this, &historyPager::rowsCountChanged);
}

void historyPager::requestNext()
{
    m_pages.fetchMore(
        m_rows,
        [this](int limit, int offset) {
            return directoryRequest::send(this, m_context.rest(), QStringLiteral("requestNext"),
                                          QNetworkAccessManager::GetOperation, m_source.segments, {}, {},
                                          m_source.query(limit, offset));
        },
        [this](networkRequest& reply) { return readPage(reply.readAll()); });
}

void historyPager::reset()
{
    m_pages.reset(m_rows);
}

void historyPager::push(const QSharedPointer<listItem>& row)
{
    if (m_rows && row)
        m_pages.push(*m_rows, 0, row, {});
}

std::optional<pagedList::page> historyPager::readPage(const QByteArray& reply) const
{
    // A reply that is no JSON object reads as an empty one, giving a page without rows and with
    // missingCount as its total.
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    pagedList::page received;
    received.total = utility::parseInt(object.value(m_source.countKey), m_source.missingCount);
    const QJsonArray elements = object.value(m_source.rowsKey).toArray();
    // Counts the elements before makeRow may skip some: 20 elements with one skipped give 20
    // received but 19 rows.
    received.received = elements.size();
    for (const QJsonValue& element : elements) {
        if (const QSharedPointer<listItem> row = m_source.makeRow(element.toObject()))
            received.rows.append(row);
    }
    return received;
}

} // namespace zuv
