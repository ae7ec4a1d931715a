// The live web chat with 200 and with 800 chats listed: listing the session
// records, opening a chat of 2,000 messages (20 platform pages parsed into
// the session, runs of one author, then everything read as the chat
// expands) among them, and a visitor's message event arriving as a row of
// that chat among 200.
// The program's manager and session items in the hub's lists, against a
// plain Qt model of structs filled from the same JSON with an id index.
// Run by hand: build-rel/bench/bench_webchat [pairs]

#include "backend/websocket.h"
#include "base/list.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessions.h"

#include "benchfigures.h"
#include "tests/contactcentre/testcontactcentrecontext.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// How many chats are listed: the figures at each size show whether listing
// grows with the list and whether opening one chat does.
constexpr int listSizes[] = {200, 800};
// The append bench lists this many chats, the smaller of the two sizes; the other two benches take
// their size as an argument.
constexpr int sessionCount = listSizes[0];
// Must be a multiple of pageSize: messagePages fills whole pages, so 2,000 gives 20 pages, while
// 2,050 would give 21 pages holding 2,100 messages and the count checks in benchOpen would report
// a difference.
constexpr int chatMessages = 2000;
constexpr int pageSize = 100;
// Has to match the contact that program registers as its own user, since both the records and the
// baseline's isOwn test compare against it.
const QString ownId = QStringLiteral("7");

// Odd ids carry the own user as agent and even ids an empty one, so half the list is taken by the
// own user. The benches that open a chat pick odd ids for that reason. The group g1 is the one the
// queue in program is set up with.
QJsonObject sessionRecord(int id)
{
    return {{"session_id", QString::number(id)},
            {"omnigroup_id", "g1"},
            {"created_utc", "2026-12-16T09:00:00Z"},
            {"language", "en"},
            {"pbx_user_id", id % 2 ? ownId : QString()},
            {"input", QJsonArray{QJsonObject{{"input_key", "name"}, {"input_value", "Visitor"}},
                                 QJsonObject{{"input_key", "email"}, {"input_value", "v@example.com"}}}}};
}

QJsonArray sessionRecords(int count)
{
    QJsonArray records;
    for (int id = 1; id <= count; ++id)
        records.append(sessionRecord(id));
    return records;
}

// Runs of a few messages by the visitor and the agent in turn.
QJsonObject messageRecord(const QString& session, int id)
{
    // The author changes every four ids: 1 to 3 are the visitor's, 4 to 7 the agent's, 8 to 11 the
    // visitor's again. Ten ids share a minute, so id 2000 is stamped 11:20. The two cycles overlap
    // on purpose for grouping: 9 and 10 have one author but stand a minute apart. The stamp stays
    // a valid time up to id 9599, which gives 23:59.
    return {{"message_id", QString::number(id)},
            {"session_id", session},
            {"pbx_user_id", id / 4 % 2 ? ownId : QStringLiteral("0")},
            {"event_type", "text"},
            {"created_utc", QStringLiteral("2026-12-16T%1:%2:00Z")
                                .arg(8 + id / 600, 2, 10, QChar('0'))
                                .arg(id / 10 % 60, 2, 10, QChar('0'))},
            {"text_msg", QStringLiteral("Message %1, as the visitor or the agent typed it").arg(id)}};
}

// The chat's message pages as the platform sends them.
QList<QByteArray> messagePages(const QString& session)
{
    QList<QByteArray> pages;
    // Ids start at 1, so the pages begin at 1, 101 and so on up to 1901.
    for (int first = 1; first <= chatMessages; first += pageSize) {
        QJsonArray messages;
        for (int id = first; id < first + pageSize; ++id)
            messages.append(messageRecord(session, id));
        // The count is that of the whole chat, not of the page. Pages are kept as serialised bytes
        // so that parsing the text falls within the time of opening a chat.
        pages.append(QJsonDocument(QJsonObject{{"count", chatMessages}, {"messages", messages}}).toJson());
    }
    return pages;
}

// The program: the manager over the session items in the context's lists.
struct program
{
    // The members are already built when this body runs, so the manager exists before the own user
    // and the queue do; both must be in place before the first list call. The queue ties the
    // records to the own user: its group id equals their omnigroup_id, and its one member is the
    // own user.
    program()
    {
        context.setOwnUserEntry(context.addContact("7_user", ownId, "Own"));
        // The chat is off screen, so the event raises its notice; the tone
        // would time the audio device.
        context.preferences.notifications()->setPlaySoundOnNewChatMessage(false);
        auto queue = QSharedPointer<zuv::queue>::create(context);
        queue->parseFromJSON({{"id", "q1"}, {"name", "Sales"}, {"pbx_omnigroup_id", "g1"}});
        auto member = QSharedPointer<zuv::queueMember>::create(context);
        member->setUserId(ownId);
        queue->members()->append(member);
        context.queueList.append(queue);
    }

    // As a channel load lists its chats.
    void list(const QJsonArray& records)
    {
        // Clearing first makes a repeated round list into an empty list again, as the baseline
        // does; its cost is part of the measured time.
        context.webchatSessionList.clear();
        manager.listSessions(records);
    }

    // A held chat of the list, filled page by page as the replies come (as
    // the session takes a reply), then expanded.
    QSharedPointer<zuv::webchatSession> open(const QString& id, const QList<QByteArray>& pages)
    {
        // The id must be that of a listed session, as the result is used without a null check.
        const QSharedPointer<zuv::webchatSession> chat = manager.sessionById(id);
        for (const QByteArray& reply : pages) {
            const QJsonArray messages = QJsonDocument::fromJson(reply).object().value("messages").toArray();
            QList<QSharedPointer<zuv::webchatMessage>> page;
            for (const QJsonValue& value : messages) {
                auto message = QSharedPointer<zuv::webchatMessage>::create(context);
                // A record that does not parse is left out of the page, which would show up as a
                // short count in benchOpen.
                if (message->parseFromJSON(value.toObject()))
                    page.append(message);
            }
            chat->addMessages(page);
        }
        // Expanding comes after the last page, so that the whole chat is there to be marked read;
        // benchOpen expects no unread messages afterwards.
        chat->setIsExpanded(true);
        return chat;
    }

    // The order of these members matters: the queue manager and the session manager are
    // constructed from the ones above them, and destruction runs in reverse, so what they point to
    // outlives them.
    testContactCentreContext context;
    zuv::websocket events{zuv::timeSource::system()};
    zuv::queues queueManager{context, nullptr};
    zuv::webchatSessions manager{context, &events, &queueManager, nullptr};
};

// parseMessage fills the first five fields by position, so their order must match its initialiser.
// The flags are set later: isOwn by parseMessage, isFirst by plainChat::add and isRead by readAll.
struct plainMessage
{
    QString id;
    QString sessionId;
    QString author;
    QString text;
    QDateTime created;
    bool isOwn = false;
    bool isFirst = false;
    bool isRead = false;
};

// Filled by position in baseline::list, which leaves name and email empty until it reads the input
// pairs.
struct plainSession
{
    QString id;
    QString omnigroupId;
    QString agentId;
    QString name;
    QString email;
    QDateTime created;
};

// The baseline's chat: a list model of plain messages, merged by id.
class plainChat : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int) const override { return m_rows.at(index.row()).text; }

    // Taken by value because the run flag is worked out here before the message is stored. A known
    // id replaces its row, a new one is appended, so rows never move and the stored row numbers
    // stay right.
    void add(plainMessage message)
    {
        const auto found = m_rowOfId.constFind(message.id);
        // The neighbour to compare with is the last row for a new message, or the row above its
        // own for a replaced one. It is -1 for the first row, which the next test catches before
        // it reads the list.
        const int previous = found == m_rowOfId.cend() ? rowCount() - 1 : *found - 1;
        // A run starts at the first row, at a change of author or after a gap of 60 seconds or
        // more. With the bench's data, id 8 starts one by its author, 9 continues it, and 10
        // starts another because it is a minute later.
        message.isFirst = previous < 0 || m_rows.at(previous).author != message.author ||
                          m_rows.at(previous).created.secsTo(message.created) >= 60;
        if (found != m_rowOfId.cend()) {
            m_rows[*found] = message;
            Q_EMIT dataChanged(index(*found), index(*found));
            return;
        }
        beginInsertRows({}, rowCount(), rowCount());
        // The row number must be taken before the append, while rowCount() still equals the index
        // the message is about to get.
        m_rowOfId.insert(message.id, rowCount());
        m_rows.append(message);
        endInsertRows();
    }

    void readAll()
    {
        for (plainMessage& message : m_rows)
            message.isRead = true;
        // One signal covers all rows; an empty chat has no first or last index to name.
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    }

private:
    QList<plainMessage> m_rows;
    QHash<QString, int> m_rowOfId;
};

// The baseline: the same records parsed into plain structs.
struct baseline
{
    // A missing key yields an empty string, or an invalid date for the time, rather than an error.
    static plainMessage parseMessage(const QJsonObject& record)
    {
        plainMessage message{record["message_id"].toString(), record["session_id"].toString(),
                             record["pbx_user_id"].toString(), record["text_msg"].toString(),
                             QDateTime::fromString(record["created_utc"].toString(), Qt::ISODate)};
        message.isOwn = message.author == ownId;
        return message;
    }

    void list(const QJsonArray& records)
    {
        sessions.clear();
        rowOfSession.clear();
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            plainSession session{record["session_id"].toString(), record["omnigroup_id"].toString(),
                                 record["pbx_user_id"].toString(), {}, {},
                                 QDateTime::fromString(record["created_utc"].toString(), Qt::ISODate)};
            // The name and email are found by key, so the order of the pairs does not matter and
            // other keys are skipped.
            for (const QJsonValue& input : record["input"].toArray()) {
                const QString key = input["input_key"].toString();
                if (key == QLatin1String("name"))
                    session.name = input["input_value"].toString();
                else if (key == QLatin1String("email"))
                    session.email = input["input_value"].toString();
            }
            // Stored before the append, when the size is still the index of the new row.
            rowOfSession.insert(session.id, int(sessions.size()));
            sessions.append(session);
        }
    }

    // The chat stands apart from the session list and is owned by the caller. Reading everything
    // at the end matches the expanding of the chat in program::open.
    std::unique_ptr<plainChat> open(const QList<QByteArray>& pages)
    {
        auto chat = std::make_unique<plainChat>();
        for (const QByteArray& page : pages) {
            for (const QJsonValue& value : QJsonDocument::fromJson(page).object().value("messages").toArray())
                chat->add(parseMessage(value.toObject()));
        }
        chat->readAll();
        return chat;
    }

    QList<plainSession> sessions;
    QHash<QString, int> rowOfSession;
};

// Both sides live through all rounds, so from the second round on the time includes dropping the
// previous list.
void benchList(QTextStream& out, int pairs, int count)
{
    program subject;
    baseline plain;
    const QJsonArray records = sessionRecords(count);
    benchFigure figure(QStringLiteral("%1 live chats listed from their session records").arg(count), "µs");
    interleave(
        pairs, [&] { figure.addProgram(elapsedUs([&] { subject.list(records); })); },
        [&] { figure.addBaseline(elapsedUs([&] { plain.list(records); })); });
    figure.print(out);
    // Guards the comparison: figures for lists of different length would mean little.
    if (subject.context.webchatSessionList.count() != int(plain.sessions.size()))
        out << "  chats differ: " << subject.context.webchatSessionList.count() << " and " << plain.sessions.size()
            << "\n";
}

void benchOpen(QTextStream& out, int pairs, int count)
{
    program subject;
    baseline plain;
    const QJsonArray records = sessionRecords(count);
    subject.list(records);
    plain.list(records);
    benchFigure figure(QStringLiteral("chat of %1 messages opened (%2 pages parsed, runs, read) among %3")
                           .arg(chatMessages)
                           .arg(chatMessages / pageSize)
                           .arg(count),
                       "ms");
    // Each round opens a chat it has not opened yet, so every message is new.
    int programRound = 0;
    // Each side counts its own rounds, so both walk through the same ids whichever runs first.
    int baselineRound = 0;
    interleave(
        pairs,
        [&] {
            // Steps through the odd ids: with 200 chats, round 0 opens 1, round 99 opens 199 and
            // round 100 starts again at 1.
            const QString id = QString::number(2 * (programRound++ % (count / 2)) + 1);
            // Removing and recreating the session, outside the timed part, keeps messages from an
            // earlier round out of an id that comes round again.
            subject.manager.removeSession(subject.manager.sessionById(id));
            subject.manager.onSessionCreated(sessionRecord(id.toInt()));
            const QList<QByteArray> pages = messagePages(id);
            QSharedPointer<zuv::webchatSession> chat;
            // The chat is declared outside the timed call so that letting go of it is not measured
            // here. Microseconds are divided by 1,000 to suit the figure's unit.
            figure.addProgram(elapsedUs([&] { chat = subject.open(id, pages); }) / 1e3);
            if (chat->messages()->count() != chatMessages || chat->unreadMessageCount() != 0)
                out << "  program chat has " << chat->messages()->count() << " messages, "
                    << chat->unreadMessageCount() << " unread\n";
        },
        [&] {
            const QList<QByteArray> pages = messagePages(QString::number(2 * (baselineRound++ % (count / 2)) + 1));
            std::unique_ptr<plainChat> chat;
            figure.addBaseline(elapsedUs([&] { chat = plain.open(pages); }) / 1e3);
            if (chat->rowCount() != chatMessages)
                out << "  baseline chat has " << chat->rowCount() << " messages\n";
        });
    figure.print(out);
}

void benchAppend(QTextStream& out, int pairs)
{
    program subject;
    baseline plain;
    const QJsonArray records = sessionRecords(sessionCount);
    subject.list(records);
    plain.list(records);
    // An odd id, hence a chat of the own user.
    const QString id = QStringLiteral("1");
    const QList<QByteArray> pages = messagePages(id);
    const QSharedPointer<zuv::webchatSession> chat = subject.open(id, pages);
    const std::unique_ptr<plainChat> plainOpen = plain.open(pages);

    // Built beforehand, one for each pair, so the timed part excludes making them; neither side
    // may run more than that many rounds.
    QList<QJsonObject> events;
    for (int round = 0; round < pairs; ++round) {
        // Ids go on from 2001, after the last one in the pages, so both sides see new messages and
        // the chat grows by a row a round.
        QJsonObject event = messageRecord(id, chatMessages + 1 + round);
        // Replaces the author messageRecord chose, which would be the agent for some ids, such as
        // 2004.
        event.insert("pbx_user_id", "0");
        events.append(event);
    }
    benchFigure figure(QStringLiteral("visitor's message event to its row, chat of %1 among %2")
                           .arg(chatMessages)
                           .arg(sessionCount),
                       "µs");
    int programRound = 0;
    int baselineRound = 0;
    interleave(
        pairs,
        [&] {
            const QJsonObject& event = events.at(programRound++);
            // Emitting the signal takes the event through the program's own handling, from the
            // websocket object to the chat's row.
            figure.addProgram(elapsedUs([&] { Q_EMIT subject.events.webchatMessageCreatedEvent(event); }));
        },
        [&] {
            const QJsonObject& event = events.at(baselineRound++);
            figure.addBaseline(elapsedUs([&] { plainOpen->add(baseline::parseMessage(event)); }));
        });
    figure.print(out);
    // An event that did not reach the open chat would leave the program's count behind the
    // baseline's.
    if (chat->messages()->count() != plainOpen->rowCount())
        out << "  rows differ: " << chat->messages()->count() << " and " << plainOpen->rowCount() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 pairs.
    const int pairs = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    QTextStream out(stdout);
    for (int count : listSizes)
        benchList(out, pairs, count);
    for (int count : listSizes)
        benchOpen(out, pairs, count);
    benchAppend(out, pairs);
    return 0;
}
