/*
 * Plays a headset kit in software: commands such as attach, button and key change the device
 * records and become kit callbacks, while the kit functions read and write the same records.
 * Callbacks go through onKitThread, which posts a job to the kit's thread; the job copies the
 * stored callbacks under m_mutex and then runs without the lock. The callbacks are stored before
 * that thread starts and cleared after it stops. An empty string from a command handler means
 * success.
 */
#include "yealinkstandin.h"

#include <QJsonArray>

namespace zuv {

namespace {

const QString workingState = QStringLiteral("workingState");
const QString refusesWorkingState = QStringLiteral("refusesWorkingState");
const QString dialled = QStringLiteral("dialled");

// A digit is an offset from Yealink_Key0, so '7' gives 14 + 7 = 21. Whatever is neither a digit
// nor '*' comes out as the pound key.
Yealink_HidInput keyInput(QChar key)
{
    if (key.isDigit())
        return static_cast<Yealink_HidInput>(Yealink_Key0 + key.digitValue());
    return key == QLatin1Char('*') ? Yealink_KeyStar : Yealink_KeyPound;
}

// Each key pressed and released.
QList<std::pair<Yealink_HidInput, bool>> keyStrokes(const QString& keys)
{
    QList<std::pair<Yealink_HidInput, bool>> inputs;
    for (QChar key : keys) {
        inputs.append({keyInput(key), true});
        inputs.append({keyInput(key), false});
    }
    return inputs;
}

} // namespace

yealinkStandIn& yealinkStandIn::instance()
{
    // Lives as long as the process, as a loaded kit does: Yealink_Uninitialize
    // stops its threads, not the end of the program.
    static yealinkStandIn* const kit = new yealinkStandIn;
    return *kit;
}

yealinkStandIn::yealinkStandIn()
    : m_standIn(QStringLiteral("yealink"))
{
}

int yealinkStandIn::initialize(const callbacks& functions)
{
    // A second start keeps the callbacks of the first.
    if (m_standIn.isRunning())
        return 1;
    {
        // Stored before the start, because jobs on the kit's thread read m_callbacks as soon as
        // they run.
        std::lock_guard lock(m_mutex);
        m_callbacks = functions;
    }
    if (!m_standIn.start(*this))
        return 1;
    // Posted instead of called here, so that this notice too arrives on the kit's thread.
    onKitThread([](const callbacks& current) {
        if (current.firstScanDone)
            current.firstScanDone();
    });
    return 0;
}

void yealinkStandIn::uninitialize()
{
    // No callback comes once the kit's thread has stopped.
    m_standIn.stop();
    std::lock_guard lock(m_mutex);
    m_callbacks = {};
}

// Stops at the smaller of count and the devices attached: room for 3 records with 2 devices fills
// 2 and leaves the third untouched.
int yealinkStandIn::fillDevices(int count, Yealink_DeviceInfo* records)
{
    const QJsonArray attached = devices().state();
    int filled = 0;
    for (; filled < count && filled < attached.size(); ++filled) {
        const QJsonObject device = attached.at(filled).toObject();
        records[filled].deviceId = device.value(QStringLiteral("id")).toInt();
        // The UTF-8 bytes are a temporary that dies with this statement, so the record needs a
        // heap copy of the name.
        records[filled].deviceName = qstrdup(device.value(QStringLiteral("name")).toString().toUtf8().constData());
    }
    return filled;
}

int yealinkStandIn::hidWorkingState(int deviceId, int* state)
{
    if (!state || !devices().contains(deviceId))
        return 1;
    *state = devices().value(deviceId, workingState).toInt();
    return 0;
}

int yealinkStandIn::setHidWorkingState(int deviceId, int state)
{
    // A refusal is tested first, so a refusing device keeps both its old state and its online
    // flag.
    if (devices().value(deviceId, refusesWorkingState).toBool() || !devices().set(deviceId, workingState, state))
        return 1;
    // The device serves the softphone once it works in the HID state.
    devices().set(deviceId, QStringLiteral("online"), state == 1);
    return 0;
}

QString yealinkStandIn::attached(int id, const QJsonObject& command)
{
    // {"refuseWorkingState":true} makes a device that cannot be switched to the softphone.
    devices().set(id, refusesWorkingState, command.value(QStringLiteral("refuseWorkingState")).toBool());
    const QByteArray name = devices().name(id).toUtf8();
    onKitThread([id, name](const callbacks& current) {
        if (!current.deviceAttached)
            return;
        // The record lives on the stack and is valid only during the callback. The name is
        // allocated after the null check, so nothing is allocated when there is no receiver.
        Yealink_DeviceInfo info{id, qstrdup(name.constData())};
        current.deviceAttached(&info);
    });
    return {};
}

QString yealinkStandIn::detached(int id)
{
    onKitThread([id](const callbacks& current) {
        if (current.deviceRemoved)
            current.deviceRemoved(id);
    });
    return {};
}

QString yealinkStandIn::press(int id, const QString& button, bool value, const QJsonObject&)
{
    if (button == QLatin1String("answer"))
        sendInputs(id, QList<input>{{Yealink_OffHook, true}} + takeDialled(id));
    else if (button == QLatin1String("hangup")) {
        // Hanging up discards the keys typed on hook: "12", hangup, then answer sends the hook
        // input alone.
        takeDialled(id);
        sendInputs(id, {{Yealink_OffHook, false}});
    } else if (button == QLatin1String("mute"))
        sendInputs(id, {{Yealink_Mute, value}});
    else if (button == QLatin1String("reject"))
        sendInputs(id, {{Yealink_Reject, value}});
    else
        return QStringLiteral("no button \"%1\" on this headset").arg(button);
    return {};
}

QString yealinkStandIn::key(int id, const QString& key)
{
    if (devices().value(id, QStringLiteral("hook")).toBool())
        sendInputs(id, keyStrokes(key));
    else
        devices().set(id, dialled, devices().value(id, dialled).toString() + key);
    return {};
}

// Reads and clears together, so kept keys go out once; a second call gives an empty list.
QList<yealinkStandIn::input> yealinkStandIn::takeDialled(int id)
{
    const QString keys = devices().value(id, dialled).toString();
    devices().set(id, dialled, QString());
    return keyStrokes(keys);
}

void yealinkStandIn::sendInputs(int id, const QList<input>& inputs)
{
    // The whole list travels in one job, which keeps the hook input and the keys behind it
    // together and in order.
    onKitThread([id, inputs](const callbacks& current) {
        if (!current.translatedInput)
            return;
        for (const input& each : inputs)
            current.translatedInput(id, each.first, each.second);
    });
}

void yealinkStandIn::onKitThread(std::function<void(const callbacks&)> job)
{
    m_standIn.callbacks().post([this, job = std::move(job)] {
        callbacks current;
        {
            std::lock_guard lock(m_mutex);
            current = m_callbacks;
        }
        job(current);
    });
}

} // namespace zuv
