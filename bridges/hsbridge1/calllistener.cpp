/*
 * Kit notifications come in on the kit's thread and leave as Qt signals that carry plain numbers
 * and shortened texts. Those about one call first turn the kit's text id into an int through
 * callNumber; an unreadable id ends there as an error signal. connectKit and releaseKit bracket
 * the life of the kit objects, and releaseKit has to come before a second connectKit. The two
 * threads share the active call id, which is atomic for that reason.
 */
#include "calllistener.h"

#include <cctype>
#include <charconv>

namespace zuv {

using dsea::callcontrol::sdk::Device;

namespace {

// Texts from the kit reach the program's log: a bound keeps one long text
// from flooding it.
constexpr qsizetype maxKitText = 256;

QString kitText(const std::string& text)
{
    // The cut comes after decoding and counts UTF-16 units, so it cannot split a UTF-8 sequence of
    // the kit's text.
    return QString::fromStdString(text).left(maxKitText);
}

// A signed decimal with leading blanks and trailing characters allowed;
// false when there is no whole number in range.
bool parseCallId(const std::string& text, int* callId)
{
    const char* begin = text.data();
    const char* const end = begin + text.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    // from_chars takes a minus sign but neither blanks nor a plus, so those are skipped by hand: "
    // +42x" gives 42, while "x42" and an empty text give false.
    if (begin != end && *begin == '+')
        ++begin;
    const std::from_chars_result result = std::from_chars(begin, end, *callId);
    return result.ec == std::errc();
}

} // namespace

callListener::callListener() = default;

callListener::~callListener()
{
    releaseKit();
}

bool callListener::connectKit()
{
    const dsea::callcontrol::sdk::ApplicationInfo application{ZUV_EPOS_APP_NAME, ZUV_EPOS_APP_COMPANY,
                                                              ZUV_EPOS_APP_VERSION};
    // reset destroys an earlier instance after the new one has been made; the releaseKit call in
    // sdkProcess::init keeps the two from overlapping.
    m_kitInstance.reset(dsea::callcontrol::sdk::CreateCallControlInstance(application, this, this, nullptr));
    m_callControl = m_kitInstance ? m_kitInstance->getCallControl() : nullptr;
    if (!m_callControl)
        return false;
    m_callControl->start();
    return true;
}

// Undoes connectKit in reverse: the call control is stopped, then let go, and the instance that
// supplied it goes last. With no kit connected it merely resets the active call id, so calling it
// twice does no harm.
void callListener::releaseKit()
{
    m_activeCallId = 0;
    if (m_callControl) {
        m_callControl->stop();
        m_callControl.reset();
    }
    m_kitInstance.reset();
}

dsea::callcontrol::sdk::ICallControl* callListener::callControl() const
{
    return m_callControl.get();
}

int callListener::activeCallId() const
{
    return m_activeCallId;
}

void callListener::setActiveCallId(int callId)
{
    m_activeCallId = callId;
}

std::string callListener::callIdText(int callId)
{
    return std::to_string(callId);
}

void callListener::log(const std::string& /*message*/)
{
}

void callListener::onLoginStatusChanged(int status)
{
    Q_EMIT sendLog(QStringLiteral("login status changed: %1").arg(status));
}

void callListener::onDeviceAvailable(const Device& device)
{
    Q_EMIT sendHeadsetAvailable(kitText(device.name));
}

void callListener::onDeviceUnavailable(const Device& device)
{
    Q_EMIT sendHeadsetRemoved(kitText(device.name));
}

void callListener::onDeviceConnected(const Device& device)
{
    Q_EMIT sendHeadsetConnected(kitText(device.name));
}

void callListener::onDeviceDisconnected(const Device& device)
{
    Q_EMIT sendHeadsetRemoved(kitText(device.name));
}

void callListener::onCallAccepted(const std::string& callId)
{
    if (const std::optional<int> id = callNumber(callId)) {
        // Stored here on the kit's thread, ahead of the queued signal, so a mute notification that
        // follows at once already names this call.
        m_activeCallId = *id;
        Q_EMIT sendCallAccepted(*id);
    }
}

void callListener::onCallHeld(const std::string& callId)
{
    if (const std::optional<int> id = callNumber(callId))
        Q_EMIT sendCallHold(*id);
}

void callListener::onCallResumed(const std::string& callId)
{
    if (const std::optional<int> id = callNumber(callId))
        Q_EMIT sendCallUnhold(*id);
}

void callListener::onCallEnded(const std::string& callId)
{
    if (const std::optional<int> id = callNumber(callId))
        Q_EMIT sendCallDisconnected(*id);
}

void callListener::onCallRejected(const std::string& callId)
{
    if (const std::optional<int> id = callNumber(callId))
        Q_EMIT sendCallRejected(*id);
}

void callListener::onMuteChanged(bool muted)
{
    // The kit gives no call id with a mute, so the active one is used: after onCallAccepted("7") a
    // mute is reported for call 7.
    if (muted)
        Q_EMIT sendCallMuted(m_activeCallId);
    else
        Q_EMIT sendCallUnmuted(m_activeCallId);
}

void callListener::onOffHook(const std::string& text)
{
    Q_EMIT sendLog(QStringLiteral("(not implemented) off hook: ") + kitText(text));
}

void callListener::onRedial(const std::string& text)
{
    Q_EMIT sendLog(QStringLiteral("(not implemented) redial: ") + kitText(text));
}

std::optional<int> callListener::callNumber(const std::string& callId)
{
    int id = 0;
    if (parseCallId(callId, &id))
        return id;
    Q_EMIT sendError(QStringLiteral("EPOS call id not understood: ") + kitText(callId));
    return std::nullopt;
}

} // namespace zuv
