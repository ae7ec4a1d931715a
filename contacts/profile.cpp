/*
 * Turns a presence-profile record into an item and sends the requests that force or end a profile.
 * Parsing keeps the first calendar records as raw JSON, and calendars() builds the list from them
 * on first use, filling the api calendar on the way; the list, the kept records and the api
 * calendar are therefore one shared state that even const readers change. Copying and updating
 * both go through takeValues(), and the requests leave through send().
 */
#include "contacts/profile.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "calls/jsonrecord.h"
#include "contacts/directorycontext.h"
#include "contacts/directoryrequest.h"

#include <QJsonArray>

#include <memory>
#include <utility>

namespace zuv {

// The shared none() context replaces a null one, so m_context can be followed without a check.
profile::profile(const directoryContext* context)
    : m_context(context ? context : &directoryContext::none())
{
}

// The kept records become calendars the way a parse would have made them.
list* profile::calendars() const
{
    if (m_calendars)
        return m_calendars;
    m_calendars = new list(const_cast<profile*>(this));
    // The list has to exist before takeCalendars() fills it, and the kept records are emptied as
    // they are handed over, so they are parsed once.
    takeCalendars(std::exchange(m_calendarRecords, {}));
    return m_calendars;
}

QSharedPointer<calendar> profile::apiCalendar() const
{
    // Called for its side effect: a profile just parsed has no api calendar until its records are
    // made into items.
    calendars();
    return m_apiCalendar;
}

void profile::takeCalendars(const QJsonArray& records) const
{
    QList<QSharedPointer<listItem>> batch;
    for (const QJsonValue& value : records) {
        auto item = QSharedPointer<calendar>::create(m_context);
        item->parseFromJSON(value.toObject());
        // With origins "user", "api", "api" the second record wins, and a later batch does not
        // displace it.
        if (!m_apiCalendar && item->origin() == QLatin1String("api"))
            m_apiCalendar = item;
        batch.append(item);
    }
    m_calendars->update(batch);
}

bool profile::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    if (record.readText("id", id))
        setId(id);
    record.readText("name", m_name);
    record.readInt("priority", m_priority);
    record.readText("pbx_user_id", m_userId);
    record.readText("color", m_color);
    record.readText("profile_template_profile_id", m_templateProfileId);
    record.readText("pbx_profile_type_id", m_profileTypeId);
    if (record.readText("pbx_icon_id", m_iconId)) {
        const list* icons = m_context->icons();
        m_icon = icons ? icons->getById(m_iconId).objectCast<zuv::icon>() : nullptr;
    }
    // An explicit null keeps the system role read before.
    if (record.has("system") && !record.value("system").isNull())
        record.readText("system", m_system);
    if (record.has("pbx_calendar")) {
        // Records kept from an earlier parse are made first: the api
        // calendar stays the first one ever parsed.
        if (m_calendars || !m_calendarRecords.isEmpty()) {
            calendars();
            takeCalendars(record.array("pbx_calendar"));
        } else {
            m_calendarRecords = record.array("pbx_calendar");
        }
    }
    Q_EMIT dataChanged();
    return true;
}

bool profile::update(QSharedPointer<listItem> other)
{
    const profile* source = updateSource<profile>(other);
    if (!source)
        return false;
    takeValues(*source);
    Q_EMIT dataChanged();
    return true;
}

void profile::takeValues(const profile& source)
{
    setDeprecated(source.deprecated());
    setId(source.id());
    m_name = source.m_name;
    m_priority = source.m_priority;
    m_system = source.m_system;
    m_userId = source.m_userId;
    m_iconId = source.m_iconId;
    m_color = source.m_color;
    m_icon = source.m_icon;
    m_profileTypeId = source.m_profileTypeId;
    m_templateProfileId = source.m_templateProfileId;
    calendars()->assign(source.calendars());
    // Set after calendars(), which may have taken an api calendar from records this profile still
    // kept.
    m_apiCalendar = source.apiCalendar();
}

listItem* profile::copy() const
{
    auto* item = new profile(m_context);
    item->takeValues(*this);
    return item;
}

void profile::activate()
{
    sendActivate();
}

void profile::cancel(const QString& scheduleId)
{
    sendCancel(scheduleId);
}

void profile::cancel()
{
    cancel(QString());
}

networkRequest* profile::sendActivate() const
{
    return send(QNetworkAccessManager::PostOperation,
                {QStringLiteral("user"), m_userId, QStringLiteral("profile"), id()});
}

networkRequest* profile::sendCancel(const QString& scheduleId) const
{
    // For user "7" an empty id posts to user, 7, profile, 0; schedule "12" deletes schedule, 12,
    // at-timestamp, whose path needs no user.
    if (scheduleId.isEmpty())
        return send(QNetworkAccessManager::PostOperation,
                    {QStringLiteral("user"), m_userId, QStringLiteral("profile"), QStringLiteral("0")});
    return send(QNetworkAccessManager::DeleteOperation,
                {QStringLiteral("schedule"), scheduleId, QStringLiteral("at-timestamp")});
}

networkRequest* profile::send(QNetworkAccessManager::Operation operation, const QStringList& segments) const
{
    // A profile without its user gives no address, and nothing is sent.
    return directoryRequest::send(this, m_context->rest(), QStringLiteral("profile"), operation, segments);
}

} // namespace zuv
