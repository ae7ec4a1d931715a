/*
 * Plays the visitors' side of the web chats as a simulation in steps of one second. agentWrote()
 * only plans: it appends timed actions to the chat. advance() then runs step() once per second,
 * which moves the shared clock, lets act() carry out what is due in each live chat and may open a
 * new one through arrive(). Whatever a visitor does goes through the routes object, which also
 * holds the clock and the chats. Timing, texts and arrivals draw from one generator, so an added
 * or reordered draw changes everything after it.
 */
#include "tests/fakeplatform/webchatvisitor.h"

#include "tests/fakeplatform/webchatroutes.h"

namespace {

constexpr quint32 visitorSeed = 20261220;

// Picked with between(0, 4), as are the names below: a change in length must be matched there.
const char* const replies[] = {"Thanks! And how long is the delivery?", "Could you send me the invoice again?",
                               "That is 50%25 off, right?", "Great, one more question then.",
                               "I'd like to return one item."};
const char* const firstNames[] = {"lena", "  Paul  Meyer", "sara", "Tim Becker", "<i>Nina</i>"};

} // namespace

webchatVisitor::webchatVisitor(webchatRoutes* routes, QObject* parent)
    : QObject(parent)
    , m_routes(routes)
    , m_ticker([this] { advance(1, true); })
{
    reset();
}

// Restarts the random sequence and the arrival countdown; the clock and the chats are left as they
// are.
void webchatVisitor::reset()
{
    m_random.seed(visitorSeed);
    m_nextArrival = between(10, 30);
    m_ticker.restore();
}

webchatVisitor::outcome webchatVisitor::advance(int seconds, bool generate)
{
    outcome total;
    for (int i = 0; i < seconds; ++i) {
        const outcome second = step(generate || playerOn());
        total.opened += second.opened;
        total.ended += second.ended;
    }
    return total;
}

void webchatVisitor::agentWrote(int sessionId, int messageId)
{
    demoWebchats& all = m_routes->webchats();
    demoWebchats::session* chat = all.find(sessionId);
    if (!chat)
        return;
    // step() raises the clock before it acts, so clock + 1 falls due in the very next step.
    chat->actions.append({all.clock + 1, "delivered", QString::number(messageId)});
    if (!chat->plan.replies || chat->plan.repliesLeft <= 0)
        return;
    // Only the first message of the agent's burst gets an answer.
    for (const demoWebchats::action& planned : chat->actions) {
        if (planned.kind == "message")
            return;
    }
    const qint64 typing = all.clock + between(2, 4);
    chat->actions.append({typing, "typing", {}});
    // With the clock at 100 and draws of 3 and 4, typing starts at 103 and the answer is due at
    // 107; with a pause, idle comes at 107, typing at 110 and the answer at 113.
    qint64 answerAt = typing + between(3, 6);
    if (between(0, 2) == 0) {
        // The visitor stops to think: the platform reports it idle, then typing again.
        chat->actions.append({answerAt, "idle", {}});
        chat->actions.append({answerAt + 3, "typing", {}});
        answerAt += 6;
    }
    --chat->plan.repliesLeft;
    const bool last = chat->plan.repliesLeft == 0;
    chat->actions.append({answerAt, "message", last ? "Thank you, bye!" : replies[between(0, 4)]});
    if (last)
        chat->actions.append({answerAt + 5, "leave", {}});
}

webchatVisitor::outcome webchatVisitor::step(bool generate)
{
    demoWebchats& all = m_routes->webchats();
    ++all.clock;
    outcome result;
    QList<int> live;
    for (const demoWebchats::session& chat : all.sessions) {
        if (!chat.ended())
            live.append(chat.id());
    }
    for (int id : live)
        result.ended += act(id) ? 1 : 0;
    // The countdown stands still in steps that generate nothing.
    if (generate && --m_nextArrival <= 0) {
        result.opened += arrive() ? 1 : 0;
        m_nextArrival = between(60, 150);
    }
    return result;
}

bool webchatVisitor::act(int sessionId)
{
    demoWebchats& all = m_routes->webchats();
    const demoWebchats::session* chat = all.find(sessionId);
    const qint64 age = all.clock - chat->startedAt;
    // A negative patience or leaveAfter means no limit. Patience counts only until an agent takes
    // the chat, leaveAfter in either case.
    const bool outOfPatience = !chat->reserved() && chat->plan.patience >= 0 && age >= chat->plan.patience;
    if (outOfPatience || (chat->plan.leaveAfter >= 0 && age >= chat->plan.leaveAfter))
        return m_routes->visitorLeaves(sessionId);
    // Actions due now, taken out first: each may change the chat.
    QList<demoWebchats::action> due;
    QList<demoWebchats::action>& planned = all.find(sessionId)->actions;
    // Walking backwards keeps the remaining indexes valid after takeAt(), and prepend() restores
    // the order in which the actions were planned.
    for (qsizetype i = planned.size() - 1; i >= 0; --i) {
        if (planned[i].at <= all.clock)
            due.prepend(planned.takeAt(i));
    }
    for (const demoWebchats::action& next : due) {
        if (next.kind == "delivered")
            m_routes->visitorReceived(next.text.toInt());
        else if (next.kind == "typing" || next.kind == "idle")
            m_routes->visitorTyping(sessionId, next.kind == "typing");
        else if (next.kind == "message")
            m_routes->visitorMessage(sessionId, next.text);
        else if (next.kind == "leave")
            return m_routes->visitorLeaves(sessionId);
    }
    return false;
}

bool webchatVisitor::arrive()
{
    const demoWebchats& all = m_routes->webchats();
    const QString channel = all.channels[between(0, int(all.channels.size()) - 1)].id;
    const QString name = firstNames[between(0, 4)];
    // Braced initializers are evaluated left to right, which keeps the order of the draws fixed.
    const QJsonObject visitor{{"name", name},
                              {"email", between(0, 1) ? "visitor" + QString::number(between(100, 999)) + "@example.com"
                                                      : QString()},
                              {"topic", between(0, 1) ? "Delivery" : "Pricing"},
                              {"language", between(0, 2) ? "en" : "de"},
                              {"text", "Hi, I need some help with my order."},
                              {"patience", between(120, 600)},
                              {"replies", true}};
    return !m_routes->openSession(channel, visitor).isEmpty();
}
