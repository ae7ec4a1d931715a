#pragma once

#include "tests/fakeplatform/wallclockticker.h"

#include <QObject>
#include <QRandomGenerator>

class webchatRoutes;

// The website visitors of the demo web chats, on the web chat clock. A
// visitor's browser confirms each message of the agent one second after it
// was sent; a visitor who replies types for a few seconds (sometimes
// pausing, which the platform reports as idle) and then answers, and after a
// few answers says good-bye and leaves; a visitor whose patience runs out
// before an agent takes the chat leaves too. While chats are generated, a new
// visitor opens a chat every 60 to 150 seconds at one of the channels. All of
// it is drawn from a fixed seed, so the same steps give the same chats.
// The clock moves only by advance(); the player, when on, advances it by one
// second every second of the wall clock (the demo); tests leave it off.
class webchatVisitor : public QObject
{
    Q_OBJECT

public:
    explicit webchatVisitor(webchatRoutes* routes, QObject* parent = nullptr);

    struct outcome
    {
        int opened = 0;
        int ended = 0;
    };
    // Moves the clock on by seconds, second by second; generate: new visitors
    // open chats meanwhile (always while the player is on).
    outcome advance(int seconds, bool generate);
    void setPlayer(bool on) { m_ticker.setOn(on); }
    bool playerOn() const { return m_ticker.isOn(); }
    // The player's state at the start and after every reset.
    void startWith(bool player) { m_ticker.startWith(player); }
    void reset();
    // The agent wrote in the chat: the visitor's browser confirms it, and a
    // visitor who replies gets ready to.
    void agentWrote(int sessionId, int messageId);

private:
    int between(int low, int high) { return low + int(m_random.bounded(quint32(high - low + 1))); }
    outcome step(bool generate);
    // Runs the chat's due actions; whether the visitor left.
    bool act(int sessionId);
    bool arrive();

    webchatRoutes* m_routes;
    QRandomGenerator m_random;
    wallClockTicker m_ticker;
    int m_nextArrival = 0;
};
