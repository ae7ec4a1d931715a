/*
 * Simulates web chats: a builder fills a demoWebchats value with channels, ended chats and live
 * ones, and the value's own methods open chats, add messages and events, and end them. The builder
 * uses these same methods, moving the shared clock before it adds rows and putting it back to 0
 * when done. A chat has a list of messages and a list of events; a text event only names its
 * message, and eventList() joins the two. Session, message and event ids come from counters shared
 * by all chats.
 */
#include "tests/fakeplatform/demowebchats.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr quint32 webchatsSeed = 20261219;
constexpr int endedChatsPerChannel = 60;
// One ended chat of the Sales channel is long, so that its events take several pages.
constexpr int longChatMessages = 120;

// One channel's start state. The order of the plans counts: build() pairs them with the channels
// by index, and the long chat goes to index 0.
struct channelPlan
{
    const char* id;
    const char* omnigroupId;
    const char* name;
    const char* queueId;
    int waiting; // live chats without an agent at the start
    bool takenByColleague; // one more live chat, taken by a colleague
};

const channelPlan plans[] = {
    {"71", "61", "Sales", "801", 2, false},
    {"72", "62", "Help chat", "802", 1, true},
};

// Visitors as they type their names: blanks and case as they come, one
// with markup, which the client shows as plain text.
const char* const names[] = {"anna schmidt", "  Jonas   Weber ", "maria", "Lukas Fischer", "<b>Bob</b> & co",
                             "sofia  rossi", "Ben", "emily clarke"};
const char* const domains[] = {"example.com", "example.org", "mail.example.net"};
const char* const topics[] = {"Pricing", "Delivery", "Returns", "Invoice"};
const char* const visitorLines[] = {"Hello, is anyone there?",
                                    "I have a question about my order",
                                    "The discount says 100%25 off, is that right?",
                                    "Can I pay by invoice?",
                                    "Thanks, that helps!",
                                    "When will it arrive?"};
const char* const agentLines[] = {"Hello! How can I help you?", "Let me check that for you.",
                                  "It ships within two days.", "You're welcome, have a nice day!"};

// Used once: build() adds to m_result and does not reset it. A single generator feeds all choices
// in turn, so one more or one fewer between() call changes what is drawn after it.
class webchatsBuilder
{
public:
    webchatsBuilder(const QMap<QString, QStringList>& queueAgents, const QString& demoUserId, const QDateTime& start)
        : m_random(webchatsSeed)
        , m_agents(queueAgents)
        , m_demoUser(demoUserId)
    {
        m_result.start = start;
    }

    demoWebchats build()
    {
        for (const channelPlan& plan : plans)
            m_result.channels.append({plan.id, plan.omnigroupId, plan.name, plan.queueId});
        addEndedChats();
        for (qsizetype c = 0; c < m_result.channels.size(); ++c)
            addLiveChats(m_result.channels[c], plans[c]);
        return m_result;
    }

private:
    // Both ends are included: between(0, 3) gives 0 to 3. high must not be below low.
    int between(int low, int high) { return low + int(m_random.bounded(quint32(high - low + 1))); }

    QJsonArray visitorInputs()
    {
        const QString name = names[between(0, std::size(names) - 1)];
        QJsonArray inputs{demoWebchats::input("name", name)};
        // Makes a mailbox name from the first word: "  Jonas   Weber " gives "jonas", and the name
        // with markup gives "bbobb", since its tags lose their signs but keep their letters.
        const QString mailName = name.simplified().split(' ').first().toLower().remove(QRegularExpression("[^a-z]"));
        if (between(0, 3) > 0)
            inputs.append(demoWebchats::input("email", mailName + "@" + domains[between(0, 2)]));
        if (between(0, 2) == 0)
            inputs.append(demoWebchats::input("callbacknumber", QStringLiteral("+4930%1").arg(between(1000000, 9999999))));
        if (between(0, 3) == 0)
            inputs.append(demoWebchats::input("customerid", QStringLiteral("C-%1").arg(between(10000, 99999))));
        inputs.append(demoWebchats::input("topic", topics[between(0, 3)]));
        return inputs;
    }

    QString language() { return between(0, 2) == 0 ? "de" : "en"; }

    // A colleague of the channel's queue (not the demo user); empty when none.
    QString colleague(const demoWebchats::channel& at)
    {
        QStringList others = m_agents.value(at.queueId);
        others.removeAll(m_demoUser);
        return others.isEmpty() ? QString() : others[between(0, int(others.size()) - 1)];
    }

    // Ended chats spread over the last ten days, every channel's mixed in time.
    void addEndedChats()
    {
        QList<int> order;
        for (qsizetype c = 0; c < m_result.channels.size(); ++c)
            order.append(QList<int>(endedChatsPerChannel, int(c)));
        std::shuffle(order.begin(), order.end(), m_random);
        const qint64 span = 10 * 24 * 3600;
        m_result.clock = -span;
        bool longDone = false;
        for (int c : order) {
            // With 120 chats a step is 60 to 7200 seconds, so the steps alone add up to at most
            // the span of 864000; the length of each chat comes on top.
            m_result.clock += between(60, int(span / order.size()));
            const bool isLong = !longDone && c == 0;
            longDone = longDone || isLong;
            addEndedChat(m_result.channels[c], isLong);
        }
        m_result.clock = 0;
    }

    void addEndedChat(const demoWebchats::channel& at, bool isLong)
    {
        const int id = m_result.open(at, visitorInputs(), language(), {});
        demoWebchats::session& chat = *m_result.find(id);
        // The visitor, author "0", speaks first. The range stops before the line of thanks, which
        // needs an answer to follow.
        m_result.addMessage(chat, "0", visitorLines[between(0, 3)]);
        const bool answered = between(0, 99) < 75;
        QString agent;
        // The demo user gets about a third of the answered chats of a queue they serve; otherwise
        // a colleague does. Without one the agent stays empty and the chat ends with no join.
        if (answered)
            agent = between(0, 2) == 0 && m_agents.value(at.queueId).contains(m_demoUser) ? m_demoUser : colleague(at);
        if (!agent.isEmpty()) {
            m_result.clock += between(5, 90);
            chat.info["pbx_user_id"] = agent;
            m_result.addEvent(chat, "join", agent);
            // The long chat gets 60 exchanges of two messages. With the start, the first message,
            // the join and the end that makes 124 events. A chat without an agent has no
            // exchanges, whatever isLong says.
            const int exchanges = isLong ? longChatMessages / 2 : between(1, 5);
            for (int i = 0; i < exchanges; ++i) {
                m_result.clock += between(5, 60);
                deliveredMessage(chat, agent, agentLines[between(0, 3)]);
                m_result.clock += between(5, 60);
                deliveredMessage(chat, "0", visitorLines[between(0, 5)]);
            }
        }
        m_result.clock += between(10, 300);
        m_result.end(chat, answered && between(0, 1) ? "AGENT" : "USER");
        // One in three visitors rates the chat. toArray() gives a copy, so the longer list is
        // written back.
        if (between(0, 2) == 0) {
            QJsonArray inputs = chat.info["input"].toArray();
            inputs.append(demoWebchats::input("rating", QString::number(between(1, 5)), "end"));
            chat.info["input"] = inputs;
        }
    }

    void deliveredMessage(demoWebchats::session& chat, const QString& author, const QString& text)
    {
        // addMessage() returns a copy of the "pending" row, so the stored one is looked up and
        // changed. The event needs no change, as eventList() reads the state from the message.
        const QJsonObject record = m_result.addMessage(chat, author, text);
        QJsonObject& stored = chat.messages[chat.messageRow(record["message_id"].toInt())];
        stored["delivered"] = 1;
        stored["msg_state"] = "sent";
    }

    void addLiveChats(const demoWebchats::channel& at, const channelPlan& plan)
    {
        for (int i = 0; i < plan.waiting; ++i) {
            m_result.clock = -between(20, 200);
            const int id = m_result.open(at, visitorInputs(), language(), {});
            // The first waiting chat gets one message and the second two, all undelivered, so
            // object() counts them as unread.
            for (int m = 0; m <= i; ++m) {
                m_result.clock += between(2, 15);
                m_result.addMessage(*m_result.find(id), "0", visitorLines[between(0, 3)]);
            }
        }
        // Drawn before the plan is tested, so a channel without a taken chat uses up a value too;
        // moving the call would change the chats made after it.
        const QString agent = colleague(at);
        if (plan.takenByColleague && !agent.isEmpty()) {
            m_result.clock = -between(200, 400);
            demoWebchats::session& chat = *m_result.find(m_result.open(at, visitorInputs(), language(), {}));
            m_result.addMessage(chat, "0", visitorLines[0]);
            m_result.clock += 20;
            chat.info["pbx_user_id"] = agent;
            m_result.addEvent(chat, "join", agent);
            deliveredMessage(chat, agent, agentLines[0]);
        }
        m_result.clock = 0;
    }

    QRandomGenerator m_random;
    QMap<QString, QStringList> m_agents;
    QString m_demoUser;
    demoWebchats m_result;
};

} // namespace

demoWebchats demoWebchats::generate(const QMap<QString, QStringList>& queueAgents, const QString& demoUserId,
                                    const QDateTime& start)
{
    return webchatsBuilder(queueAgents, demoUserId, start).build();
}

QJsonObject demoWebchats::input(const QString& key, const QString& value, const QString& state)
{
    return {{"session_state", state}, {"input_key", key}, {"input_value", value}, {"input_type", "string"}};
}

QJsonObject demoWebchats::session::object() const
{
    // Works on a copy, so the count is made fresh on each call and is not kept in info.
    QJsonObject result = info;
    int unread = 0;
    for (const QJsonObject& message : messages) {
        if (message["pbx_user_id"].toString() == "0" && message["delivered"].toInt() == 0)
            ++unread;
    }
    result["unread_message_count"] = unread;
    return result;
}

QJsonObject demoWebchats::session::historyRow() const
{
    QJsonObject row = info;
    // The right side runs first in C++17: take() removes "input" and its value comes back under
    // the new key.
    row["session_input"] = row.take("input");
    return row;
}

qsizetype demoWebchats::session::messageRow(int messageId) const
{
    for (qsizetype row = 0; row < messages.size(); ++row) {
        if (messages[row]["message_id"].toInt() == messageId)
            return row;
    }
    return -1;
}

const demoWebchats::channel* demoWebchats::findChannel(const QString& channelId) const
{
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [&channelId](const channel& each) { return each.id == channelId; });
    // Points into channels, so it holds only until that list changes.
    return found == channels.end() ? nullptr : &*found;
}

const demoWebchats::channel* demoWebchats::channelOfOmnigroup(const QString& omnigroupId) const
{
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [&omnigroupId](const channel& each) { return each.omnigroupId == omnigroupId; });
    return found == channels.end() ? nullptr : &*found;
}

demoWebchats::session* demoWebchats::find(int sessionId)
{
    const auto found = sessions.find(sessionId);
    return found == sessions.end() ? nullptr : &*found;
}

demoWebchats::session* demoWebchats::sessionOfMessage(int messageId)
{
    // An unknown message looks up session 0, which gives null as long as no session has that id.
    return find(messageSessions.value(messageId, 0));
}

int demoWebchats::open(const channel& at, const QJsonArray& inputs, const QString& language, const visitorPlan& plan)
{
    session added;
    const int id = nextSessionId++;
    // Here pbx_user_id "0" means no agent yet; in messages the same value stands for the visitor.
    added.info = QJsonObject{{"session_id", id},
                             {"omnigroup_id", at.omnigroupId},
                             {"channel_id", at.id},
                             {"language", language},
                             {"created_utc", nowText()},
                             {"terminated_utc", QJsonValue()},
                             {"last_activity_utc", nowText()},
                             {"pbx_user_id", "0"},
                             {"input", inputs}};
    added.plan = plan;
    added.startedAt = clock;
    sessions.insert(id, added);
    // insert() stores a copy, so the start event goes to the stored session and not to added.
    addEvent(sessions[id], "start", "0");
    return id;
}

QJsonObject demoWebchats::addMessage(session& target, const QString& author, const QString& text)
{
    const int id = nextMessageId++;
    // msg_seqno counts from 1 within the session and is right only because the record is built
    // before it is appended.
    const QJsonObject record{{"message_id", id},
                             {"session_id", target.id()},
                             {"msg_seqno", int(target.messages.size() + 1)},
                             {"delivered", 0},
                             {"created_utc", nowText()},
                             {"msg_state", "pending"},
                             {"pbx_user_id", author},
                             {"text_msg", text},
                             {"event_type", "text"},
                             {"meta", QJsonObject{{"pbx_user_id", author}, {"timestamp", nowText()}}}};
    target.messages.append(record);
    target.info["last_activity_utc"] = nowText();
    messageSessions.insert(id, target.id());
    // The text is left out, so a later change to the message shows in the events.
    target.events.append(QJsonObject{{"id", nextEventId++},
                                     {"session_id", target.id()},
                                     {"event_type", "text"},
                                     {"message_id", id},
                                     {"pbx_user_id", author},
                                     {"added_utc", nowText()}});
    return record;
}

void demoWebchats::addEvent(session& target, const QString& type, const QString& userId)
{
    // Text and state stay empty; eventList() fills these two keys for text events only.
    target.events.append(QJsonObject{{"id", nextEventId++},
                                     {"session_id", target.id()},
                                     {"event_type", type},
                                     {"msg_state", ""},
                                     {"text_msg", ""},
                                     {"pbx_user_id", userId},
                                     {"added_utc", nowText()}});
    target.info["last_activity_utc"] = nowText();
}

void demoWebchats::end(session& target, const QString& cause)
{
    // Any cause but "AGENT" counts as the visitor's, with user "0".
    addEvent(target, "end", cause == "AGENT" ? target.agent() : "0");
    target.info["terminated_utc"] = nowText();
    target.info["cause_text"] = cause;
    target.actions.clear();
    target.visitorTyping = false;
}

QJsonArray demoWebchats::eventList(const session& target) const
{
    QJsonArray list;
    // Copied by value, so filling in the text leaves the stored event alone.
    for (QJsonObject event : target.events) {
        if (event["event_type"].toString() == "text") {
            // messageRow() must find the row, since -1 is no valid index; addMessage() holds to
            // this by adding message and event to the same session.
            const QJsonObject& message = target.messages[target.messageRow(event["message_id"].toInt())];
            event["text_msg"] = message["text_msg"];
            event["msg_state"] = message["msg_state"];
        }
        list.append(event);
    }
    return list;
}
