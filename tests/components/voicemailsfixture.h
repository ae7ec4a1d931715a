#pragma once

#include <QObject>

#include <memory>

namespace zuv {
class application;
class recordings;
class voicemails;
} // namespace zuv

class chatsFixture;

// A voicemails and a recordings manager for the views' cases, filling the
// hub's lists from the chat fixture's recording platform: a case sets the
// platform's replies (chatsFixture.setReply) and reads what the views asked
// (chatsFixture.requests). The directory is the program's: fill it first
// (contactsFixture.fill()).
//
//     chatsFixture.setReply("GET /user/mailbox", 200, {uniqueid: "mb1"})
//     page.manager = voicemailsFixture.voicemails
//     voicemailsFixture.voicemails.init()
class voicemailsFixture : public QObject
{
    Q_OBJECT
    // The fixture's managers (zuv::voicemails, zuv::recordings).
    Q_PROPERTY(QObject* voicemails READ voicemails NOTIFY managersChanged)
    Q_PROPERTY(QObject* recordings READ recordings NOTIFY managersChanged)

public:
    // app and chats must outlive the fixture.
    voicemailsFixture(zuv::application& app, chatsFixture& chats, QObject* parent = nullptr);
    ~voicemailsFixture() override;

    QObject* voicemails();
    QObject* recordings();

    // Empties both lists and clears the selection; the next managers start afresh.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void managersChanged();

private:
    void start();

    zuv::application& m_app;
    chatsFixture& m_chats;
    std::unique_ptr<zuv::voicemails> m_voicemails;
    std::unique_ptr<zuv::recordings> m_recordings;
};
