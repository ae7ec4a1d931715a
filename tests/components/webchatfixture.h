#pragma once

#include "tests/support/directorycontextdouble.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

namespace zuv {
class contact;
class listItem;
} // namespace zuv

class contactCentreRig;

// Live web chats for the chat views' cases, in the rig's web chat list as
// its sessions manager keeps them, in the rig's contact centre (whose REST
// layer reaches a recording platform on loopback, answering each request
// with 200). Once the first session is added, the own user is a directory
// entry with platform id "7": a chat whose record names agent "7" and that
// is reserved is one of the user's tabs, a message by "7" is the user's own.
//
//     const chat = webchatFixture.addSession({session_id: "s1", pbx_user_id: "7", input: [...]}, true)
//     webchatFixture.addMessage(chat, {message_id: "1", pbx_user_id: "0", text_msg: "hi"})
//     tryCompare(webchatFixture, "requests", ["POST /user/webchat/session/s1/reserve"])
class webchatFixture : public QObject
{
    Q_OBJECT
    // Every request since the last clearRequests(), in order: "VERB /path body".
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)

public:
    // rig must outlive the fixture.
    explicit webchatFixture(contactCentreRig& rig, QObject* parent = nullptr);
    ~webchatFixture() override;

    // Appends a session read from the platform record to the list;
    // reserved: the user holds it. Returns the zuv::webchatSession.
    Q_INVOKABLE QObject* addSession(const QJsonObject& record, bool reserved);
    // Adds a message read from the platform record to the session.
    Q_INVOKABLE QObject* addMessage(QObject* session, const QJsonObject& record);
    // Ends the session as the platform's end event does.
    Q_INVOKABLE void end(QObject* session, const QString& endedBy);
    // A queue of omnichannel group "g1" with that web chat channel; its
    // chats are the unreserved sessions of that group.
    Q_INVOKABLE QObject* queue(const QString& webchatChannelId);
    // The sessions manager's readiness.
    Q_INVOKABLE void setInitialized(bool value);
    // Takes every session out, clears the selection and forgets the requests.
    Q_INVOKABLE void clear();

    QStringList requests() const;
    Q_INVOKABLE void clearRequests();

Q_SIGNALS:
    void requestsChanged();

private:
    contactCentreRig& m_rig;
    directoryContextDouble m_directoryContext;
    QSharedPointer<zuv::contact> m_ownUser;
    QList<QSharedPointer<zuv::listItem>> m_queues;
};
