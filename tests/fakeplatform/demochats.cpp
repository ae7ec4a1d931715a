/*
 * Generates the demo's chat rooms from fixed tables and keeps their records, ids and unread counts
 * in step as they change. chatsBuilder goes through demoChats::create and addMessage, which hand
 * out ids and fill the messageRooms index, and then replaces the unread counts with the planned
 * ones. Ids come from counters, so the order of building decides them. addMessage appends without
 * sorting, so a room's messages are in time order only if they are added oldest first.
 */
#include "tests/fakeplatform/demochats.h"

#include <QJsonArray>

#include <iterator>

namespace {

// The two-person room that pages: exactly this many messages.
constexpr int pagingMessages = 120;
// Seconds between neighbouring messages of that room, in turn: some within
// the two minutes that group a sender's messages, some just beyond, some
// hours, so that the history spans a week of day sections.
constexpr int pagingGaps[] = {45, 119, 121, 45, 900, 60, 7200, 30, 121, 43200};
const char* const pagingLines[] = {"Did you see the new price list?",
                                   "Yes, it looks fine to me.",
                                   "The customer called again about the delivery.",
                                   "I'll take care of it.",
                                   "Can we move our call to tomorrow?",
                                   "Sure, 9:30 works.",
                                   "Sent you the contract, please check page 3.",
                                   "Done, two small changes.",
                                   "Thanks!",
                                   "See {origin}/orders for the list."};

// "{origin}" in a line stands for the stand-in's own address: the demo's
// links lead nowhere outside this machine.
const QString originMark = QStringLiteral("{origin}");

// A message of a generated room: minutes before the start, the author (an
// index into the plan's users: 0 the demo user, n the n-th colleague).
struct line
{
    // Larger is older: 2880 is two days before the start. A plan lists its messages from large to
    // small, because they are stored in the order given.
    int minutesBefore;
    int author;
    const char* text;
};

// A generated room: its users (the first the owner; -1 ends the list),
// those who left after writing, its name and age, its messages and the demo
// user's unread count.
struct roomPlan
{
    int users[4];
    // Taken out of the members after the messages are added, so what they wrote stays in the room.
    int left[2];
    const char* name;
    int daysOld;
    QList<line> lines;
    int demoUnread;
};

// The order gives the ids: the paging room takes 9001, so with enough colleagues these are 9002 to
// 9006. A room left out for lack of users moves the later ones down by one.
const roomPlan plans[] = {
    {{2, 0, 3, 4},
     {-1, -1},
     "Project Falcon",
     20,
     {{2880, 2, "Welcome to the Falcon project room!"},
      {2875, 3, "Thanks! Kick-off is on Monday at 10:00."},
      {2870, 0, "I'll bring the figures from last quarter."},
      {1500, 4, "The draft is in the shared folder: {origin}/falcon/draft"},
      {1490, 0, "Great, I'll review it today."},
      {700, 2, "Reminder: feedback by Friday, please."},
      {30, 3, "Can someone check the latest numbers?"},
      {12, 4, "I'll have them after lunch \U0001F642"}},
     2},
    {{5, 0, -1, -1},
     {-1, -1},
     "",
     5,
     {{4000, 5, "Hi, do you have a minute later?"},
      {3990, 0, "Sure, after 3 pm."},
      {45, 5, "Could you call me back when you're free?"}},
     1},
    {{0, 6, 7, -1},
     {6, 7},
     "Launch 2025",
     400,
     {{300 * 1440, 6, "Launch checklist is done."},
      {299 * 1440, 7, "Party on Friday!"},
      {299 * 1440 - 5, 0, "Thanks, everyone."},
      {200 * 1440, 6, "I'm leaving the team, it was a pleasure!"}},
     0},
    {{0, 2, 5, -1}, {-1, -1}, "Sales & Support", 2, {}, 0},
    // Two colleagues without the demo user.
    {{1, 2, -1, -1}, {-1, -1}, "", 1, {{90, 1, "Lunch today?"}, {85, 2, "Yes, 12:30."}}, 0},
};

class chatsBuilder
{
public:
    chatsBuilder(const QString& demoUserId, const QStringList& colleagues, const QDateTime& start,
                 const QString& origin)
        : m_users(QStringList{demoUserId} + colleagues)
        , m_origin(origin)
    {
        m_result.start = start;
    }

    demoChats build()
    {
        // Comes first, so that it holds room 9001 and messages 700001 to 700120.
        addPagingRoom();
        for (const roomPlan& plan : plans)
            addRoom(plan);
        return m_result;
    }

private:
    // The plan's user; empty when the company is too small to have it.
    QString user(int index) const { return index >= 0 && index < m_users.size() ? m_users[index] : QString(); }
    QString lineText(const char* text) const { return QString::fromUtf8(text).replace(originMark, m_origin); }

    void addPagingRoom()
    {
        // Times are built backwards from the newest, five minutes before the start. The gap
        // between message k and k + 1 is pagingGaps[k % 10], so 43200 seconds (12 hours) lie
        // between #119 and #120.
        QList<QDateTime> times{m_result.start.addSecs(-300)};
        for (int k = pagingMessages - 1; k >= 1; --k)
            times.prepend(times.first().addSecs(-pagingGaps[k % std::size(pagingGaps)]));
        const QString other = user(1);
        demoChats::room& room = m_result.create(user(0), other.isEmpty() ? QStringList() : QStringList{other}, "",
                                                times.first().addSecs(-3600));
        for (int k = 1; k <= pagingMessages; ++k) {
            // Of every five messages the demo user writes the third and the fifth: k = 3 gives 21
            // % 5 = 1, k = 4 gives 28 % 5 = 3. That is 48 of 120; without a colleague the demo
            // user writes them all.
            const bool demoWrites = (k * 7) % 5 < 2 || other.isEmpty();
            const QString text =
                QStringLiteral("%1 (#%2)").arg(lineText(pagingLines[k % std::size(pagingLines)])).arg(k);
            m_result.addMessage(room, demoWrites ? user(0) : other, text, times[k - 1]);
        }
        // addMessage has counted each message as unread for the other member; clearing makes the
        // room start as read.
        room.unread.clear();
    }

    void addRoom(const roomPlan& plan)
    {
        QStringList members;
        for (int index : plan.users) {
            if (!user(index).isEmpty())
                members.append(user(index));
        }
        // A room short of a second user is left out, unless its plan has people leaving: then a
        // single member is what remains anyway.
        if (members.size() < 2 && plan.left[0] < 0)
            return;
        const QDateTime created = m_result.start.addDays(-plan.daysOld);
        demoChats::room& room = m_result.create(members.first(), members.mid(1), plan.name, created);
        for (const line& each : plan.lines) {
            const QDateTime at = m_result.start.addSecs(-60 * each.minutesBefore);
            // Messages of users the company lacks are dropped with them.
            if (!user(each.author).isEmpty())
                m_result.addMessage(room, user(each.author), lineText(each.text), at);
        }
        // The -1 filler gives an empty id, which matches no member, as only non-empty ids were
        // added.
        for (int index : plan.left)
            room.members.removeAll(user(index));
        // The counts made by addMessage are replaced: in Project Falcon six messages come from
        // others, but the plan says 2.
        room.unread.clear();
        if (room.hasMember(user(0)))
            room.unread[user(0)] = plan.demoUnread;
    }

    QStringList m_users;
    QString m_origin;
    demoChats m_result;
};

} // namespace

QJsonObject demoChats::room::object(const QString& viewer) const
{
    QJsonObject result = info;
    result["unread_count"] = unread.value(viewer);
    QJsonArray users;
    for (const QString& member : members)
        users.append(QJsonObject{{"pbx_user_id", member}});
    result["users"] = users;
    const QJsonObject last = messages.isEmpty() ? QJsonObject() : messages.last();
    // An undefined value would remove the key from the object; null keeps all four keys present
    // for a room without messages.
    const auto lastValue = [&last](const char* key) { return last.isEmpty() ? QJsonValue() : last[key]; };
    result["last_pbx_message_id"] = lastValue("id");
    result["last_pbx_message_created"] = lastValue("created");
    result["last_pbx_message_message"] = lastValue("message");
    result["last_pbx_message_pbx_user_id"] = lastValue("pbx_user_id");
    return result;
}

qsizetype demoChats::room::messageRow(const QString& messageId) const
{
    for (qsizetype row = 0; row < messages.size(); ++row) {
        if (messages[row]["id"].toString() == messageId)
            return row;
    }
    return -1;
}

demoChats demoChats::generate(const QString& demoUserId, const QStringList& colleagues, const QDateTime& start,
                              const QString& origin)
{
    return chatsBuilder(demoUserId, colleagues, start, origin).build();
}

// Text that is not a number finds nothing, like an unknown id. The pointer leads into rooms, so
// changes through it change the stored room.
demoChats::room* demoChats::find(const QString& roomId)
{
    bool ok = false;
    const int id = roomId.toInt(&ok);
    const auto found = ok ? rooms.find(id) : rooms.end();
    return found == rooms.end() ? nullptr : &found.value();
}

demoChats::room* demoChats::roomOfMessage(const QString& messageId)
{
    const auto found = messageRooms.constFind(messageId);
    return found == messageRooms.constEnd() ? nullptr : find(QString::number(found.value()));
}

demoChats::room& demoChats::create(const QString& owner, const QStringList& members, const QString& name,
                                   const QDateTime& at)
{
    const int id = nextRoomId++;
    room& created = rooms[id];
    created.info = {{"id", QString::number(id)}, {"created", timeText(at)}, {"name", name}, {"pbx_user_id", owner}};
    created.members.append(owner);
    // Skips repeats, and the owner if listed again, so that nobody's unread count rises twice for
    // one message.
    for (const QString& member : members) {
        if (!created.members.contains(member))
            created.members.append(member);
    }
    return created;
}

QJsonObject demoChats::addMessage(room& target, const QString& author, const QString& text, const QDateTime& at)
{
    const QString id = QString::number(nextMessageId++);
    const QJsonObject message{{"id", id},
                              {"pbx_chat_room_id", target.id()},
                              {"message", text},
                              {"created", timeText(at)},
                              {"pbx_user_id", author}};
    target.messages.append(message);
    // Lets roomOfMessage find the message; removeMessage takes the entry out again.
    messageRooms.insert(id, target.id().toInt());
    for (const QString& member : target.members) {
        if (member != author)
            ++target.unread[member];
    }
    return message;
}

// The message must be in target: messageRow gives -1 for an unknown id, and takeAt needs a valid
// row.
QJsonObject demoChats::removeMessage(room& target, const QString& messageId)
{
    messageRooms.remove(messageId);
    return target.messages.takeAt(target.messageRow(messageId));
}

int demoChats::unreadTotal(const QString& userId) const
{
    int total = 0;
    for (const room& each : rooms) {
        // A count left behind by someone who is no longer a member doesn't add to the total.
        if (each.hasMember(userId))
            total += each.unread.value(userId);
    }
    return total;
}
