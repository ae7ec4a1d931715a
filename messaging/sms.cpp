/*
 * Loads the user's SMS messages page by page, sends new ones, and merges what the platform reports
 * later into the rows already held. A sent message or a confirmation is parsed into a fresh item,
 * which updates the row with the same id or, failing that, goes in at the top. The rows are in the
 * messaging context's list, while m_pages does the paging over it. Before init no page is fetched
 * and confirmations are ignored.
 */
#include "messaging/sms.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/directoryrequest.h"
#include "contacts/field.h"
#include "messaging/messagingcontext.h"
#include "messaging/smslength.h"
#include "messaging/smsmessage.h"

#include <QJsonDocument>
#include <QQmlEngine>

namespace zuv {

sms::sms(messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    connect(&m_pages, &pagedList::totalChanged, this, &sms::allRowsCountChanged);
    // Connected once: init runs again on every sign-in.
    if (events)
        connect(events, &websocket::smsConfirmationEvent, this, [this](const QJsonObject& payload) {
            if (m_initialized)
                onSmsConfirmation(payload);
        });
}

void sms::init()
{
    // The reset comes first, so that a new sign-in does not add to the rows of the last one. The
    // flag must be set before requestNextRows, which does nothing without it.
    m_pages.reset(m_context.smsMessages());
    m_initialized = true;
    requestNextRows();
}

void sms::requestNextRows()
{
    if (!m_initialized)
        return;
    m_pages.fetchMore(
        m_context.smsMessages(),
        [this](int limit, int offset) {
            return directoryRequest::send(this, m_context.rest(), QStringLiteral("requestNextRows"),
                                          QNetworkAccessManager::GetOperation,
                                          {QStringLiteral("user"), QStringLiteral("sms")}, {}, {},
                                          pagedList::newestFirst(limit, offset));
        },
        [this](networkRequest& reply) { return onPage(reply.readAll()); });
}

std::optional<pagedList::page> sms::onPage(const QByteArray& body) const
{
    // A body that is not a JSON object reads as an empty one and gives a page without rows, not an
    // empty optional.
    const QJsonObject page = QJsonDocument::fromJson(body).object();
    pagedList::page received;
    const QJsonArray elements = page.value(QLatin1String("sms")).toArray();
    received.received = elements.size();
    for (const QJsonValue& element : elements) {
        auto item = QSharedPointer<smsMessage>::create();
        item->parseFromJSON(element.toObject());
        received.rows.append(item);
    }
    received.total = utility::parseInt(page.value(QLatin1String("count")));
    return received;
}

// Gives the caller the request to follow, or null when no recipient is usable or no request was
// made. An invalid number is logged and left out, and the message still goes to the others.
networkRequest* sms::qmlSendRequest(const QString& sender, const QString& body, const QJsonArray& numbers)
{
    QByteArray fields;
    int valid = 0;
    for (const QJsonValue& element : numbers) {
        // Going through QVariant accepts a number written as a JSON number as well as a string;
        // QJsonValue::toString would give an empty text for the former.
        const QString text = element.toVariant().toString();
        const QByteArray number = utility::sanitizePhoneNumber(text, true, false);
        if (!utility::isPhoneNumber(QString::fromLatin1(number))) {
            logger::instance()->warning(logger::classModule(this), QStringLiteral("skipping invalid sms recipient"), text);
            continue;
        }
        // The index rises for accepted numbers only, so it has no gaps: when the second of three
        // is invalid, the first and third become numbers[0] and numbers[1].
        fields += "&numbers[" + QByteArray::number(valid++) + "]=" + utility::escape(QString::fromLatin1(number));
    }
    if (valid == 0) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("no valid sms recipients, aborting send"));
        return nullptr;
    }
    // Each entry in fields brings its own leading ampersand, so none is added before it.
    const QByteArray form = "sender=" + utility::escape(sender) + "&body=" + utility::escape(body) + fields;
    // The last argument keeps the unescaped values with the request, because onSent reads them
    // back to fill the new row.
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("qmlSendRequest"), QNetworkAccessManager::PostOperation,
        {QStringLiteral("user"), QStringLiteral("sms")}, form, [this](networkRequest& reply) { onSent(reply); }, {},
        {{QStringLiteral("sender"), sender}, {QStringLiteral("body"), body}, {QStringLiteral("numbers"), numbers}});
    if (!sent)
        return nullptr;
    connect(sent, &networkRequest::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("sms send failed"),
                                    QStringLiteral("error %1").arg(code));
    });
    // The REST manager deletes it, never the caller's script.
    QQmlEngine::setObjectOwnership(sent, QQmlEngine::CppOwnership);
    return sent;
}

void sms::onSent(networkRequest& reply)
{
    auto item = QSharedPointer<smsMessage>::create();
    item->parseFromJSON(QJsonDocument::fromJson(reply.readAll()).object());
    // Sender and body come from the request and replace whatever the reply held, so the row shows
    // what was sent even when the platform returns little more than an id.
    item->setSender(reply.value(QStringLiteral("sender")).toString());
    item->setBody(reply.value(QStringLiteral("body")).toString());
    // The numbers as the user wrote them, unless the platform listed the
    // recipients itself: both would show each one twice.
    if (item->destinations()->count() == 0) {
        for (const QJsonValue& number : reply.value(QStringLiteral("numbers")).toJsonArray())
            item->addDestination(number.toVariant().toString());
    }
    // The confirmation can arrive on the event channel before this reply and have made the row
    // already; updating it avoids a second row with the same id.
    if (!updateHeld(item))
        insertNewest(item);
}

void sms::onSmsConfirmation(const QJsonObject& payload)
{
    auto item = QSharedPointer<smsMessage>::create();
    item->parseFromJSON(payload);
    if (!updateHeld(item))
        insertNewest(item);
    const QJsonValue confirmed = payload.value(QLatin1String("confirmed"));
    // Only a key that is present and null fetches the message again. A key with a value is taken
    // as it is, and an event without the key asks for nothing.
    if (payload.contains(QLatin1String("confirmed")) && confirmed.isNull())
        requestMessage(*item);
}

void sms::requestMessage(const smsMessage& message)
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("requestMessage"), QNetworkAccessManager::GetOperation,
                           {QStringLiteral("user"), QStringLiteral("sms"), message.id()}, {},
                           [this](networkRequest& reply) {
                               auto item = QSharedPointer<smsMessage>::create();
                               item->parseFromJSON(QJsonDocument::fromJson(reply.readAll()).object());
                               list* rows = m_context.smsMessages();
                               // The row is normally there, put in by onSmsConfirmation just
                               // before the request, and is only updated. Appending covers a list
                               // that was emptied while the request ran.
                               if (!updateHeld(item) && rows)
                                   rows->append(item);
                           });
}

// True means that a held row took the data over and the caller must not insert the item. No list,
// an empty id, no row with that id and a row that refuses the update all give false.
bool sms::updateHeld(const QSharedPointer<smsMessage>& item) const
{
    const list* rows = m_context.smsMessages();
    if (!rows || item->id().isEmpty())
        return false;
    const QSharedPointer<listItem> held = rows->getById(item->id());
    return held && held->update(item);
}

void sms::insertNewest(const QSharedPointer<smsMessage>& item)
{
    if (list* rows = m_context.smsMessages())
        m_pages.push(*rows, 0, item, {});
}

QString sms::buildMobileNumbersString(contact* contact) const
{
    if (!contact) {
        logger::instance()->debug(logger::classModule(this),
                                  QStringLiteral("buildMobileNumbersString: null contact (no active contact drag)"));
        return {};
    }
    // The separator follows the last number too: two numbers 111 and 222 give "111; 222; ".
    QString numbers;
    const listProxy* mobile = contact->mobileNumbers();
    // A contact without a list of mobile numbers gives an empty text, and a row that is not a
    // field is passed over.
    for (int row = 0; mobile && row < mobile->count(); ++row) {
        if (const auto* entry = qobject_cast<const field*>(mobile->getAt(row).data()))
            numbers += entry->value() + QStringLiteral("; ");
    }
    return numbers;
}

QString sms::lengthText(const QString& text) const
{
    return smsLength(text).text();
}

} // namespace zuv
