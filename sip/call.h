#pragma once

#include "sip/callaudiosetup.h"
#include "sip/engine/call.h"

#include <QObject>
#include <QString>

namespace zuv {

class account;
class callTones;

// One SIP call of the worker: plays the call-progress tone of each state,
// reports the call answered and ended, and carries out the worker's
// call-control requests. Lives on the SIP thread; no engine error leaves it,
// each operation logs its own failure.
class call : public QObject, public engine::call
{
    Q_OBJECT

public:
    call(account& acc, const callAudioSetup& setup, callTones& tones);
    ~call() override;

    // The program's id of the call: its slot + 100; 99 when it got no slot.
    int programId() const { return getId() + 100; }
    const callAudioSetup& setup() const { return m_setup; }
    bool isHeld() const { return m_held; }
    bool isActiveCall() const { return m_active; }

    // Answers with the status code of param (180 rings, 200 accepts).
    void answerWith(const engine::callOpParam& param);
    // Accepts a received call with 200; a placed call is refused.
    void answer();
    void hangup();
    // Holds or resumes a confirmed call; held changes only when the engine took the request.
    void setHold(bool hold);
    void dtmf(const QString& digits);
    // Blind transfer.
    void xfer(const QString& number);
    // The call whose audio is live.
    void setActive(bool active);

Q_SIGNALS:
    void answered(bool isOutgoing);
    void ended(bool isOutgoing, bool rejected);

protected:
    void onCallState() override;

private:
    void warn(const QString& text) const;
    void onDisconnected(const engine::callInfo& info, bool isOutgoing);

    callAudioSetup m_setup;
    callTones& m_tones;
    bool m_active = false;
    bool m_held = false;
};

} // namespace zuv
