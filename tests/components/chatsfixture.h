#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

namespace zuv {
class application;
class messagingFeature;
class restAPIManager;
} // namespace zuv

class platformRecorder;

// Chat rooms and messages for the chat views' cases, in the room list as the
// chats manager keeps them. The fixture's own messaging feature is the views'
// ZUVMessaging from the fixture's start (its construction) on: the program's
// directory, own user, search, calls and permissions, with a REST layer that
// reaches a recording platform on loopback (answering each request with 200,
// or with the reply set); its notices and navigation go nowhere and its
// window is always active. Fill the directory first (contactsFixture.fill()).
//
//     const room = chatsFixture.addRoom({id: "r1", name: "Team", users: [{pbx_user_id: "2"}]})
//     input.manager = chatsFixture.manager
//     keyClick(Qt.Key_Return)
//     tryCompare(chatsFixture, "requests", ["POST /chat/room/r1/message message=hi"])
class chatsFixture : public QObject
{
    Q_OBJECT
    // Every request since the last clearRequests(), in order: "VERB /path body".
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)
    // The fixture's chats manager (a zuv::chats), whose requests are recorded.
    Q_PROPERTY(QObject* manager READ manager CONSTANT)

public:
    // app must outlive the fixture.
    explicit chatsFixture(zuv::application& app, QObject* parent = nullptr);
    ~chatsFixture() override;

    QObject* manager();
    // The feature the fixture's items and managers work in, for the
    // fixtures of the other messaging views.
    zuv::messagingFeature& messaging();

    // Appends a room read from a platform room object to the hub's list and
    // returns the zuv::chat.
    Q_INVOKABLE QObject* addRoom(const QJsonObject& record);
    // A bound of ms milliseconds on a quiet machine, scaled for this one.
    Q_INVOKABLE int scaledMs(int ms) const;
    // Appends a message read from a platform message object below the
    // room's held messages (older than they); returns the zuv::chatMessage.
    Q_INVOKABLE QObject* addMessage(QObject* room, const QJsonObject& record);
    // The number of messages the platform holds for the room.
    Q_INVOKABLE void setAllRowsCount(QObject* room, int count);
    // The directory entry typing in the room; an empty id: nobody.
    Q_INVOKABLE void setWrittingContact(QObject* room, const QString& listId);
    // The own user's permission bits for the department (1 create, 2 read,
    // 4 update, 8 delete), until clear().
    Q_INVOKABLE void setDepartmentPermission(const QString& departmentId, int bits);
    // Takes every room out, clears the selection, forgets the requests and
    // the permissions set.
    Q_INVOKABLE void clear();

    QStringList requests() const;
    Q_INVOKABLE void clearRequests();
    // Cuts every request on its way, as a sign-out does: none of them answers.
    Q_INVOKABLE void abortRequests();
    // The platform's reply to every later "VERB /path" request; others get 200 and {}.
    Q_INVOKABLE void setReply(const QString& verbAndPath, int status, const QJsonObject& json);

Q_SIGNALS:
    void requestsChanged();

private:
    class shell;

    void useRecorder();

    zuv::application& m_app;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<shell> m_shell;
    // The bits set for a department, else the program's.
    QHash<QString, int> m_departmentPermissions;
    std::unique_ptr<zuv::messagingFeature> m_feature;
};
