#pragma once

#include <QStringList>

#include <functional>

namespace zuvPref {
class callTriggers;
} // namespace zuvPref

namespace zuv {

class call;

// The rule by which a connector decides, on each change of a call, whether
// to look the caller up in its service and whether to open what it finds
// at once. Each trigger event (ring, start, answer, hang-up) opens the
// record at most once per key while a call with that key lives; a change
// that fires no event still asks for a silent look-up, so that the call
// views get the result. Every connector owns one.
class callTrigger
{
public:
    // What the fired events are kept by: the call's remote number (the
    // connectors that search by number) or the call's id in the call list
    // (the platform-kept connectors, which look a call up silently only once).
    enum class keyedBy { number, callId };
    using lookUp = std::function<void(bool autoOpen)>;

    explicit callTrigger(keyedBy key);

    // Runs the rule for a change of the call; section: the connector's
    // settings (null or switched off: nothing happens). lookUp runs the
    // connector's look-up of the call's remote party.
    void evaluate(zuv::call& changed, const zuvPref::callTriggers* section, const lookUp& look);
    // Whether the connector's events count for the call's phone devices.
    static bool onSelectedDevice(const zuv::call& changed, const zuvPref::callTriggers& section);
    // Forgets every fired event (the connector's authorization was revoked).
    void clear() { m_fired.clear(); }

private:
    // Fires the event once per key: looks up with autoOpen and notes it.
    bool fireOnce(const QString& eventKey, const lookUp& look);
    void lookSilently(const QString& key, const lookUp& look);
    void forgetCall(const QString& key);

    keyedBy m_keyedBy;
    QStringList m_fired;
};

} // namespace zuv
