/*
 * Loads the user's access-control table and keeps it as flags, two raw values and a hash by
 * department. init() clears the flags and sends the request; the reply goes to parseReply(), which
 * rebuilds the whole state through applyGeneral() and applyDepartment() and signals only once
 * everything is in place. A serial number ties each reply to its init() call. Entry values pass
 * through permissionValue(), so what is stored is 0 or more and can be tested bit by bit.
 */
#include "backend/permissions.h"

#include "base/logger.h"
#include "base/qmlinstance.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <memory>

namespace zuv {

namespace {

enum bit { create = 1, read = 2, update = 4, remove = 8 };

// A missing, null, fractional, non-numeric or negative value is not a bit
// set the platform granted, so it grants nothing.
int permissionValue(const QJsonObject& entry)
{
    const int value = utility::parseInt(entry.value(QStringLiteral("permission")), 0);
    return value < 0 ? 0 : value;
}

} // namespace

permissions::permissions(restAPIManager* rest, QObject* parent)
    : QObject(parent)
    , m_rest(rest)
{
}

void permissions::setOwnUserIdSource(ownUserIdSource source)
{
    m_ownUserId = std::move(source);
}

bool permissions::canCreate(int permission)
{
    // Qualified because the static member create() hides the enumerator of that name here; the
    // other three bits need no prefix. A value of 5 passes this test and canUpdate() but not
    // canRead().
    return permission & bit::create;
}

bool permissions::canRead(int permission)
{
    return permission & read;
}

bool permissions::canUpdate(int permission)
{
    return permission & update;
}

bool permissions::canDelete(int permission)
{
    return permission & remove;
}

int permissions::departmentPermission(const QString& departmentId) const
{
    return m_departmentPermissions.value(departmentId, 0);
}

void permissions::init()
{
    reset();
    // A reply to an earlier init() that arrives late is ignored.
    const quint64 serial = ++m_requestSerial;
    const QString ownUserId = m_ownUserId ? m_ownUserId() : QString();
    // The serial has already moved on, so a call without an own user also discards the reply to an
    // earlier one.
    if (ownUserId.isEmpty()) {
        logger::instance()->warning(logger::classModule(this), "init: own user is null");
        return;
    }
    const QUrl url = apiUrl::build(m_rest->apiBase(), {"user", ownUserId, "acl", "permission"});
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url), QByteArray());
    networkRequest* sent = request.get();
    // Connected before send() takes the request over; the raw pointer is good in the handler
    // because the manager deletes the request only after finished() is delivered. After a failed
    // request the flags stay cleared and neither signal is emitted.
    connect(sent, &networkRequest::finished, this, [this, sent, serial] {
        if (serial == m_requestSerial)
            parseReply(sent->readAll());
    });
    m_rest->send(std::move(request));
}

void permissions::reset()
{
    m_smsEditorPermitted = false;
    m_callTravelPermitted = false;
    m_changingUsersProfilePermitted = false;
    m_aiAssistantPermitted = false;
    m_desktopOperatorPermitted = false;
    m_commonContactsPermission = 0;
    m_soundFilesPermission = 0;
}

// Each reply is the whole table: what it does not name is not granted.
void permissions::parseReply(const QByteArray& body)
{
    reset();
    m_departmentPermissions.clear();
    // A body that is not a JSON object reads as an empty one: both loops do nothing, nothing is
    // granted, and the signals still go out.
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QJsonArray general = reply.value(QStringLiteral("general")).toArray();
    for (const QJsonValue& entry : general)
        applyGeneral(entry.toObject());
    const QJsonArray departments = reply.value(QStringLiteral("cms_department")).toArray();
    for (const QJsonValue& entry : departments)
        applyDepartment(entry.toObject());
    Q_EMIT dataChanged();
    Q_EMIT initialized();
}

void permissions::applyGeneral(const QJsonObject& entry)
{
    if (utility::parseStringOrDefault(entry, QStringLiteral("namespace")) != QLatin1String("user"))
        return;
    const QString type = utility::parseStringOrDefault(entry, QStringLiteral("type"));
    const int value = permissionValue(entry);
    // Both bits are needed: 3 permits the editor, 1 or 2 alone does not. A later entry of the same
    // type overwrites an earlier one.
    if (type == QLatin1String("sms"))
        m_smsEditorPermitted = canRead(value) && canCreate(value);
    else if (type == QLatin1String("call_travel"))
        m_callTravelPermitted = canRead(value);
    else if (type == QLatin1String("handle_users_profile_or_calendar"))
        m_changingUsersProfilePermitted = canCreate(value);
    else if (type == QLatin1String("ai_assistant"))
        m_aiAssistantPermitted = canRead(value);
    else if (type == QLatin1String("desktop_operator"))
        m_desktopOperatorPermitted = canRead(value);
    else if (type == QLatin1String("common_contacts"))
        m_commonContactsPermission = value;
    else if (type == QLatin1String("pbx_soundfile"))
        m_soundFilesPermission = value;
}

void permissions::applyDepartment(const QJsonObject& entry)
{
    const QString idKey = QStringLiteral("cms_department_id");
    // An incomplete entry is skipped, so its department reads as 0 unless another entry names it;
    // for a repeated id the last value stays.
    if (!entry.contains(QStringLiteral("permission")) || !entry.contains(idKey))
        return;
    m_departmentPermissions.insert(utility::parseString(entry.value(idKey)), permissionValue(entry));
}

void permissions::setQmlInstance(permissions* granted)
{
    qmlInstance<permissions>::set(granted);
}

permissions* permissions::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<permissions>::get();
}

} // namespace zuv
