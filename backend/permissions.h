#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QJsonObject;
class QQmlEngine;

namespace zuv {

class restAPIManager;

// The signed-in user's access-control permissions, loaded from the platform's
// access-control list once per sign-in and turned into the flags and values
// that views and managers test. A permission value is a bit set: 1 create,
// 2 read, 4 update, 8 delete. A value that does not read as a bit set grants
// nothing.
//
// QML reaches the program's permissions as the singleton ZUVPermissions of
// the module zuv.backend: the instance the composition root hands to
// setQmlInstance() before an engine first reads it, never owned by an
// engine; without one it reads as null.
class permissions : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVPermissions)
    QML_SINGLETON
    // "sms": read and create.
    Q_PROPERTY(bool smsEditorPermitted READ smsEditorPermitted NOTIFY dataChanged)
    // "call_travel": read.
    Q_PROPERTY(bool callTravelPermitted READ callTravelPermitted NOTIFY dataChanged)
    // "handle_users_profile_or_calendar": create (not read).
    Q_PROPERTY(bool changingUsersProfilePermitted READ changingUsersProfilePermitted NOTIFY dataChanged)
    // "ai_assistant": read.
    Q_PROPERTY(bool aiAssistantPermitted READ aiAssistantPermitted NOTIFY dataChanged)
    // "desktop_operator": read.
    Q_PROPERTY(bool desktopOperatorPermitted READ desktopOperatorPermitted NOTIFY dataChanged)
    // "common_contacts": the whole permission value.
    Q_PROPERTY(int commonContactsPermission READ commonContactsPermission NOTIFY dataChanged)
    // "pbx_soundfile": the whole permission value.
    Q_PROPERTY(int soundFilesPermission READ soundFilesPermission NOTIFY dataChanged)

public:
    // Gives the own user's platform id ("baseId"); empty while there is none.
    using ownUserIdSource = std::function<QString()>;

    // Requests go through rest, which must outlive this object.
    explicit permissions(restAPIManager* rest, QObject* parent = nullptr);

    // Where init() finds the own user; without one init() finds none.
    void setOwnUserIdSource(ownUserIdSource source);

    // The instance every engine's ZUVPermissions is; null: none.
    static void setQmlInstance(permissions* granted);
    static permissions* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    bool smsEditorPermitted() const { return m_smsEditorPermitted; }
    bool callTravelPermitted() const { return m_callTravelPermitted; }
    bool changingUsersProfilePermitted() const { return m_changingUsersProfilePermitted; }
    bool aiAssistantPermitted() const { return m_aiAssistantPermitted; }
    bool desktopOperatorPermitted() const { return m_desktopOperatorPermitted; }
    int commonContactsPermission() const { return m_commonContactsPermission; }
    int soundFilesPermission() const { return m_soundFilesPermission; }

    // Whether the permission value has the create (1), read (2), update (4) or delete (8) bit.
    Q_INVOKABLE static bool canCreate(int permission);
    Q_INVOKABLE static bool canRead(int permission);
    Q_INVOKABLE static bool canUpdate(int permission);
    Q_INVOKABLE static bool canDelete(int permission);

    // The permission value of a CMS department; 0 for an unknown id.
    int departmentPermission(const QString& departmentId) const;

public Q_SLOTS:
    // Resets the flags (without a signal) and requests the own user's
    // permissions. Only the reply to the latest call counts; it replaces
    // the flags, the values and the departments.
    void init();

Q_SIGNALS:
    void dataChanged();
    // The permissions of a reply have been read; dependent managers start on it.
    void initialized();

private:
    void reset();
    void parseReply(const QByteArray& body);
    void applyGeneral(const QJsonObject& entry);
    void applyDepartment(const QJsonObject& entry);

    restAPIManager* m_rest;
    ownUserIdSource m_ownUserId;
    // Counts the calls of init(); a reply counts only for the latest.
    quint64 m_requestSerial = 0;
    bool m_smsEditorPermitted = false;
    bool m_callTravelPermitted = false;
    bool m_changingUsersProfilePermitted = false;
    bool m_aiAssistantPermitted = false;
    bool m_desktopOperatorPermitted = false;
    int m_commonContactsPermission = 0;
    int m_soundFilesPermission = 0;
    QHash<QString, int> m_departmentPermissions;
};

} // namespace zuv
