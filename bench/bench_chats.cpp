// Internal chat with a room of 10,000 messages: the room pages its history
// in from the platform stand-in (200 pages of 50 messages parsed into the
// room's messages), and 1,000 "ChatMessageCreate" frames pushed at once are
// parsed and applied by the chats manager (rows inserted at the top, the
// summary, the unread count and the room list's order). Baselines: the bare
// JSON parse of the same replies and frames, and, for the paging, a plain
// client fetching and parsing the same pages. Resident memory is printed
// beside the figures.
// Run by hand: build-rel/bench/bench_chats [pairs]

#include "backend/frameparser.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "messaging/chat.h"
#include "messaging/chats.h"
#include "settings/notifications.h"

#include "benchfigures.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>

namespace {

constexpr int roomMessages = 10000;
constexpr int liveMessages = 1000;
const QString roomId = QStringLiteral("9001");

// Runs the event loop until done() holds; false when no event came for 30 s.
bool await(const std::function<bool()>& done)
{
    QElapsedTimer idle;
    idle.start();
    while (!done()) {
        if (idle.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

// The program: the manager over the rooms of the context's lists, fed by
// the event channel's signals.
struct program
{
    program()
    {
        context.setOwnUserEntry(context.addContact("1001_user", "1001", "Demo", "User"));
        for (int user = 1002; user <= 1008; ++user)
            context.addContact(QString::number(user) + "_user", QString::number(user), "User", QString::number(user));
        // The room is not looked at, so new messages count as unread; the
        // tone would time the audio device.
        context.preferences.notifications()->setPlaySoundOnNewChatMessage(false);
    }

    // A fresh room, listed, paged in to the end; false when a page failed.
    bool pageIn()
    {
        context.chatList.remove(roomId);
        room = QSharedPointer<zuv::chat>::create(context);
        room->parseFromJSON({{"id", roomId}, {"users", QJsonArray{QJsonObject{{"pbx_user_id", "1001"}},
                                                                  QJsonObject{{"pbx_user_id", "1002"}}}}});
        context.chatList.append(room);
        while (room->messages()->count() < room->allRowsCount()) {
            const int held = room->messages()->count();
            room->requestNextRows();
            if (!await([this] { return !room->loading(); }) || room->messages()->count() == held)
                return false;
        }
        return room->messages()->count() == roomMessages;
    }

    // Every frame through the channel's parser, every event to the manager.
    void apply(const QStringList& frames)
    {
        for (const QString& text : frames) {
            const zuv::frameParser::frame frame = zuv::frameParser::parse(text);
            for (const zuv::frameParser::event& event : frame.events)
                Q_EMIT events.chatMessageCreateEvent(event.payload);
        }
    }

    testMessagingContext context;
    zuv::websocket events{zuv::timeSource::system()};
    zuv::chats manager{context, &events};
    QSharedPointer<zuv::chat> room;
};

// The plain client: the same pages fetched one after the other and parsed.
int plainPageIn(QNetworkAccessManager& network, const QString& apiUrl)
{
    int held = 0;
    for (int from = 0; from < roomMessages; from += zuv::chat::pageSize) {
        QNetworkRequest request(QUrl(apiUrl + QStringLiteral("/chat/room/%1/messages?limit=%2&order=DESC&limit_from=%3")
                                                  .arg(roomId)
                                                  .arg(zuv::chat::pageSize)
                                                  .arg(from)));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
        QNetworkReply* reply = network.get(request);
        await([reply] { return reply->isFinished(); });
        held += int(QJsonDocument::fromJson(reply->readAll()).object().value("messages").toArray().size());
        reply->deleteLater();
    }
    return held;
}

// The pages' bodies as the platform sent them, for the bare parse.
QList<QByteArray> pageBodies(QNetworkAccessManager& network, const QString& apiUrl)
{
    QList<QByteArray> bodies;
    for (int from = 0; from < roomMessages; from += zuv::chat::pageSize) {
        QNetworkRequest request(QUrl(apiUrl + QStringLiteral("/chat/room/%1/messages?limit=50&order=DESC&limit_from=%2")
                                                  .arg(roomId)
                                                  .arg(from)));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
        QNetworkReply* reply = network.get(request);
        await([reply] { return reply->isFinished(); });
        bodies.append(reply->readAll());
        reply->deleteLater();
    }
    return bodies;
}

int bareParse(const QList<QByteArray>& bodies)
{
    int parsed = 0;
    for (const QByteArray& body : bodies)
        parsed += int(QJsonDocument::fromJson(body).object().value("messages").toArray().size());
    return parsed;
}

// One "a" frame per message, as the event channel sends them; ids of the
// round so that every round's messages are new.
QStringList liveFrames(int round)
{
    QStringList frames;
    for (int i = 0; i < liveMessages; ++i) {
        const QJsonObject payload{{"id", QString::number(900000 + round * liveMessages + i)},
                                  {"pbx_chat_room_id", roomId},
                                  {"pbx_user_id", QString::number(1002 + i % 7)},
                                  {"created", "2026-12-16T09:30:00Z"},
                                  {"message", QStringLiteral("Live message %1 with a link https://example.com/%1").arg(i)}};
        const QByteArray event = QJsonDocument(QJsonArray{"ChatMessageCreate", payload}).toJson(QJsonDocument::Compact);
        frames.append("a" + QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(event)}).toJson(QJsonDocument::Compact)));
    }
    return frames;
}

// The frames' JSON parsed as the channel nests it, nothing applied.
int bareFrameParse(const QStringList& frames)
{
    int parsed = 0;
    for (const QString& text : frames) {
        const QJsonArray messages = QJsonDocument::fromJson(text.mid(1).toUtf8()).array();
        for (const QJsonValue& message : messages)
            parsed += QJsonDocument::fromJson(message.toString().toUtf8()).array().at(1).isObject() ? 1 : 0;
    }
    return parsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5;
    QTextStream out(stdout);

    fakePlatformProcess platform;
    if (!platform.start()) {
        out << "stand-in did not start: " << platform.errorString() << "\n";
        return 1;
    }
    qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
    const int held = platform.addChatHistory(roomId, roomMessages - 120);
    if (held != roomMessages) {
        out << "the room holds " << held << " messages, not " << roomMessages << "\n";
        return 1;
    }
    zuv::restAPIManager rest;
    rest.setAccessToken(fakePlatformProcess::defaultToken);
    QNetworkAccessManager network;

    program chats;
    chats.context.setRest(&rest);
    const QList<QByteArray> bodies = pageBodies(network, platform.apiUrl());

    const qint64 before = residentKiB();
    if (!chats.pageIn()) {
        out << "paging failed at " << chats.room->messages()->count() << " messages\n";
        return 1;
    }
    const qint64 paged = residentKiB();
    out << "room paged in: " << chats.room->messages()->count() << " messages, resident memory +"
        << (paged - before) << " KiB (" << QString::number(double(paged - before) * 1024 / roomMessages, 'f', 0)
        << " bytes a message)\n";

    benchFigure pagingParse(QStringLiteral("10,000 messages paged in, against the bare parse of the pages"),
                            QStringLiteral("ms"));
    benchFigure pagingFetch(QStringLiteral("10,000 messages paged in, against a plain client fetching and parsing"),
                            QStringLiteral("ms"));
    interleave(
        pairs,
        [&] {
            const double ms = elapsedUs([&] { chats.pageIn(); }) / 1e3;
            pagingParse.addProgram(ms);
            pagingFetch.addProgram(ms);
        },
        [&] {
            pagingParse.addBaseline(elapsedUs([&] { bareParse(bodies); }) / 1e3);
            pagingFetch.addBaseline(elapsedUs([&] { plainPageIn(network, platform.apiUrl()); }) / 1e3);
        });
    pagingParse.print(out);
    pagingFetch.print(out);

    benchFigure live(QStringLiteral("1,000 live messages applied at once, against the bare parse of the frames"),
                     QStringLiteral("ms"));
    qint64 liveBefore = 0;
    qint64 liveAfter = 0;
    int round = 0;
    interleave(
        pairs,
        [&] {
            const QStringList frames = liveFrames(round++);
            const int rows = chats.room->messages()->count();
            liveBefore = residentKiB();
            live.addProgram(elapsedUs([&] { chats.apply(frames); }) / 1e3);
            liveAfter = residentKiB();
            if (chats.room->messages()->count() != rows + liveMessages)
                out << "live messages lost: " << chats.room->messages()->count() - rows << " applied\n";
        },
        [&] {
            const QStringList frames = liveFrames(0);
            live.addBaseline(elapsedUs([&] { bareFrameParse(frames); }) / 1e3);
        });
    live.print(out);
    out << "live round: resident memory +" << (liveAfter - liveBefore) << " KiB for " << liveMessages
        << " messages; room unread " << chats.room->unreadCount() << ", summary length "
        << chats.room->lastMessageContent().size() << "\n";
    return 0;
}
