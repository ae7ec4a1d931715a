#pragma once

#include "settings/autom.h"

#include <QAudioDevice>
#include <QSet>
#include <QString>

#include <memory>

namespace zuv {

class call;
class callsContext;
class tone;

// What runs on the events of one call: the user's automations, the ring
// and waiting tones, the incoming-call notification, the colleague found in
// the call travel, and the call's end. Owned by the call it serves.
class callBehaviours
{
public:
    callBehaviours(zuv::call& owner, const zuv::callsContext& context);
    ~callBehaviours();

    // The call was adopted: automations follow its changes, connectors hear
    // of it (unless an earlier item of it was adopted), tones start.
    void adopt();
    // The adopted call goes: connectors see it one last time, its
    // notification goes and the hang-up automations run.
    void end();
    void resumeFrom(const QSet<QString>& ranAutomations);
    void notifyIncoming();
    // The ringing announcement goes (the conversation's leg changed).
    void withdrawIncomingNotice();
    void findUserDetailsInCallTravel();
    void triggerAutomations();
    void triggerAutomation(const QString& automationId);
    void handleTones();
    const zuv::tone* ringTone() const { return m_ringTone.get(); }
    bool beingDeleted() const { return m_beingDeleted; }

private:
    void runHangupAutomations();
    QString notificationId() const;
    zuvPref::autom::placeholderList automationPlaceholders() const;
    bool automationMatchesDevices(const zuvPref::autom& automation) const;
    // Which of the four triggers the call meets for the automation now.
    bool meetsTrigger(const zuvPref::autom& automation) const;
    // The waiting tone when another call is in conversation (not held).
    bool anotherCallInConversation() const;
    QAudioDevice ringOutput() const;

    zuv::call& m_call;
    const zuv::callsContext& m_context;
    // Automation ids already run for this call (all triggers share it).
    QSet<QString> m_triggeredAutomations;
    bool m_incomingAnswerHandled = false;
    bool m_incomingNotified = false;
    bool m_beingDeleted = false;
    // An earlier item of the call was adopted already.
    bool m_adoptedBefore = false;
    // Made when the call first rings.
    std::unique_ptr<zuv::tone> m_ringTone;
};

} // namespace zuv
