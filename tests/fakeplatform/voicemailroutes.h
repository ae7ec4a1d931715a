#pragma once

#include "tests/fakeplatform/demovoicemail.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/wavfile.h"

#include <QObject>

#include <functional>
#include <optional>

// The demo user's personal mailbox and the shared voicemail tickets
// (demovoicemail.h) as the platform serves them: the mailbox id, voicemail
// pages with search, details, audio, read marks and removal; ticket pages
// with state and type filters, one ticket, owner and state changes, notes
// and the attachment's audio; and the unread counters. Every user sees the
// demo user's data. An unknown mailbox, voicemail, ticket or attachment is
// 404, a malformed query or body 400, a change in a department the user may
// only read 403 ({"error"}); a refused request changes and pushes nothing.
//
// A ticket change is pushed to every connection as "ticket.updated" before
// the request is answered.
class voicemailRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    using pushFunction = directoryRoutes::pushFunction;
    // The connections an admin action's push reached, or nothing and an error text.
    using reach = std::optional<int>;

    // The paging keys of a list request: "limit" (50), "limit_from" (0), the
    // order ("DESC", the default, or "ASC") under orderKey, "search".
    struct page
    {
        int limit = 50;
        int from = 0;
        bool ascending = false;
        QString search;
    };
    // Nothing when a key is malformed.
    static std::optional<page> readPage(const fakeRequest& request, const QString& orderKey);
    // The rows of the page, of rows held newest first.
    static QJsonArray pageOf(const QList<QJsonObject>& rows, const page& asked);
    // Whether one of texts holds search, ignoring case (an empty search matches).
    static bool matches(const QString& search, const QStringList& texts);

    explicit voicemailRoutes(directoryRoutes* directory, QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // Back to the generated data; made again on the next request.
    void reset();
    demoVoicemail& data();
    // The audio of every download here and of the recordings.
    wavFile& audio() { return m_audio; }
    // Adds "voicemail", "recording" and "ticket" {"common_vm"} to counters.
    void addUnreadCounts(QJsonObject& counters);
    // Everything as the admin interface lists it (see the README's "Voicemail").
    QJsonObject state();
    // The event to every connection; the connections reached.
    int push(const QString& name, const QJsonObject& payload);

    // What happens elsewhere (the admin interface); each pushes its event.
    // A caller leaves a message now ("VoicemailWaiting"); fields override the drawn keys.
    reach voicemailLeft(const QJsonObject& fields, QJsonObject* voicemail, QString* error);
    // A new shared voicemail ticket ("ticket.added").
    reach ticketAdded(const QJsonObject& fields, QJsonObject* ticket, QString* error);
    // A colleague changes a ticket ("ticket.updated").
    reach ticketChanged(const QJsonObject& changes, QJsonObject* ticket, QString* error);
    // "UnreadCount" with counters, or the live personal counters when empty.
    int unreadPushed(const QJsonObject& counters);

private:
    using answer = fakePlatform::answer;
    using voicemailMethod = answer (voicemailRoutes::*)(const fakeRequest&, qsizetype);

    answer mailbox(const fakeRequest& request);
    answer voicemailPage(const fakeRequest& request);
    answer removeAll(const fakeRequest& request);
    answer details(const fakeRequest& request, qsizetype row);
    answer remove(const fakeRequest& request, qsizetype row);
    answer audio(const fakeRequest& request, qsizetype row);
    answer markRead(const fakeRequest& request);
    answer ticketPage(const fakeRequest& request);
    answer ticket(const fakeRequest& request, qsizetype row);
    answer updateTicket(const fakeRequest& request, qsizetype row);
    answer addNote(const fakeRequest& request, qsizetype row);
    answer attachment(const fakeRequest& request);
    // Sets the ticket's state and owner when given and valid; an error text otherwise.
    QString change(QJsonObject& ticket, const std::optional<QString>& state, const std::optional<QString>& owner);

    directoryRoutes* m_directory;
    wavFile m_audio;
    pushFunction m_push;
    std::optional<demoVoicemail> m_data;
};
