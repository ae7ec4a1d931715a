/*
 * Keeps the engine's devices, tones and levels in step with the selected local user's audio
 * preferences. Two start-up paths run independently: one waits for the engine and a user, then
 * lists the devices and watches the system for changes; the other waits for the connection as
 * well, applies tones and levels once and follows later edits. A system change starts a short
 * timer, which has the engine list its devices again and rebuilds the ring outputs. Both refreshes
 * try the saved choice first, fall back to a default, and announce the device before recording it
 * as selected.
 */
#include "sip/audiopreferences.h"

#include "base/contactstatus.h"
#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/utility.h"
#include "backend/connectionmanager.h"
#include "settings/settings.h"
#include "sip/audiodevice.h"
#include "sip/busylight.h"
#include "sip/callselection.h"
#include "sip/presenceentry.h"
#include "sip/sip.h"

#include <QAudioDevice>
#include <QUrl>

#include <optional>

namespace zuv {

namespace {

// Longer than the poll interval, so a device list that still changes between two polls keeps
// pushing the refresh back.
constexpr int refreshDelayMs = 500;
constexpr int devicePollMs = 250;
constexpr int noticeTimeoutMs = 7000;

// The system's devices and which are the defaults, comparable between two moments.
QStringList systemDevices()
{
    QStringList devices;
    // The side letter keeps apart an id found in both lists, and the star makes a mere change of
    // the default count as a difference: "omain" becomes "omain*".
    const auto note = [&devices](const QList<QAudioDevice>& list, QLatin1Char side) {
        for (const QAudioDevice& device : list)
            devices.append(side + QString::fromUtf8(device.id()) + (device.isDefault() ? QStringLiteral("*") : QString()));
    };
    note(QMediaDevices::audioInputs(), QLatin1Char('i'));
    note(QMediaDevices::audioOutputs(), QLatin1Char('o'));
    return devices;
}

QString toneAsset(const char* name)
{
    return utility::assetsDir() + QStringLiteral("/tones/") + QLatin1String(name);
}

// The name of a device of the lists; empty for none.
QString deviceNameOf(const QSharedPointer<listItem>& item)
{
    // A null item and an item of another type both give null here.
    const auto* device = qobject_cast<const audioDevice*>(item.data());
    return device ? device->name() : QString();
}

} // namespace

audioPreferences::audioPreferences(sip* facade, connectionManager* connection, settings* store,
                                   const deviceLists& lists, const callSelection& selectedCall,
                                   timeSource* time, QObject* parent)
    : QObject(parent)
    , m_facade(facade)
    , m_connection(connection)
    , m_store(store)
    , m_lists(lists)
    , m_selectedCall(selectedCall)
    , m_refreshTimer(time->createTimer())
    , m_devicePoll(time->createTimer())
{
    m_refreshTimer->setInterval(refreshDelayMs);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer.get(), &timer::timeout, this, &audioPreferences::requestRefreshAudioDevices);
    m_devicePoll->setInterval(devicePollMs);
    connect(m_devicePoll.get(), &timer::timeout, this, &audioPreferences::checkSystemDevices);
    connect(&m_ringTonePreview, &tone::playingChanged, this, &audioPreferences::isRingTonePlayingChanged);

    // A condition that already holds may send no further signal, so the connection and, below, the
    // engine are tested before their signals are awaited.
    if (m_connection->connected())
        localUserSelected();
    else
        connect(m_connection, &connectionManager::connectedChanged, this, &audioPreferences::localUserSelected,
                Qt::UniqueConnection);

    if (m_facade->isInitialized())
        connectAudioDeviceSignals();
    else
        connect(m_facade, &sip::initialized, this, &audioPreferences::connectAudioDeviceSignals);
}

audioPreferences::~audioPreferences() = default;

void audioPreferences::setBusylight(busylight* lamps)
{
    m_busylight = lamps;
}

bool audioPreferences::isRingTonePlaying() const
{
    return m_ringTonePreview.isPlaying();
}

// An engine refresh ends here as well as a choice by the user, so the selected call is given its
// microphone again after a refresh, even when the index stayed the same.
void audioPreferences::setSelectedInputDeviceId(int value)
{
    if (m_selectedInputDeviceId != value) {
        m_selectedInputDeviceId = value;
        Q_EMIT selectedInputDeviceIdChanged();
    }
    m_selectedCall.setMicrophone(value);
}

void audioPreferences::setSelectedOutputDeviceId(int value)
{
    if (m_selectedOutputDeviceId != value) {
        m_selectedOutputDeviceId = value;
        Q_EMIT selectedOutputDeviceIdChanged();
    }
    m_selectedCall.setSpeakers(value);
}

void audioPreferences::setSelectedRingDeviceId(int value)
{
    if (m_selectedRingDeviceId == value)
        return;
    m_selectedRingDeviceId = value;
    Q_EMIT selectedRingDeviceIdChanged();
}

void audioPreferences::setSelectedQtRingDeviceId(const QString& value)
{
    if (m_selectedQtRingDeviceId == value)
        return;
    m_selectedQtRingDeviceId = value;
    Q_EMIT selectedQtRingDeviceIdChanged();
}

// Can run more than once: after a wait for the user that connection stays, so a later change of
// user lists the devices again. The unique connections keep such a repeat from doubling the slots.
void audioPreferences::connectAudioDeviceSignals()
{
    zuvPref::user* user = localUser("connectAudioDeviceSignals: no local user");
    if (!user) {
        // The first sign-in on this machine selects the user after the engine started.
        connect(m_store, &settings::selectedUserLocalChanged, this, &audioPreferences::connectAudioDeviceSignals,
                Qt::UniqueConnection);
        return;
    }
    // Connected before the refresh is requested, so that the list cannot arrive unheard.
    connect(m_facade, &sip::audioDevicesListRefreshed, this, &audioPreferences::sipAudioDevicesListRefresh,
            Qt::UniqueConnection);
    m_facade->refreshAudioDevices();
    qtAudioDevicesListRefresh();
    // Counts the saved names as already announced. If the saved "Headset" is missing at start and
    // "Built-in" is used, plugging the headset in switches to it without a notice, unless another
    // device was announced in between.
    m_inputNotice.lastName = user->audio()->inputDeviceName();
    m_outputNotice.lastName = user->audio()->outputDeviceName();
    // A burst of system changes (a headset plugged in) refreshes once, after it.
    connect(&m_mediaDevices, &QMediaDevices::audioInputsChanged, m_refreshTimer.get(),
            qOverload<>(&timer::start), Qt::UniqueConnection);
    connect(&m_mediaDevices, &QMediaDevices::audioOutputsChanged, m_refreshTimer.get(),
            qOverload<>(&timer::start), Qt::UniqueConnection);
    // Taken before the poll starts, so that the first tick compares with the present devices and
    // does not take the whole list for a change.
    m_systemDevices = systemDevices();
    m_devicePoll->start();
}

void audioPreferences::checkSystemDevices()
{
    QStringList now = systemDevices();
    if (now == m_systemDevices)
        return;
    // Stored at once, not when the refresh runs: otherwise the same difference would be found on
    // each 250 ms tick and restart the 500 ms timer before it could run out.
    m_systemDevices = std::move(now);
    m_refreshTimer->start();
}

// The engine's answer comes back through sipAudioDevicesListRefresh; the system's ring outputs are
// read directly.
void audioPreferences::requestRefreshAudioDevices()
{
    m_facade->refreshAudioDevices();
    qtAudioDevicesListRefresh();
}

// Reached from the constructor, connectedChanged and selectedUserLocalChanged, in whatever order
// they come. The first call that finds both a connection and a user goes through; later ones stop
// at m_settingsApplied.
void audioPreferences::localUserSelected()
{
    if (!m_connection->connected() || m_settingsApplied)
        return;
    if (!m_store->selectedLocalRecord()) {
        connect(m_store, &settings::selectedUserLocalChanged, this, &audioPreferences::localUserSelected,
                Qt::UniqueConnection);
        return;
    }
    // Set even while the engine is still starting. A second pass would repeat the connections of
    // followAudioSection, whose lambdas Qt::UniqueConnection cannot guard, and each edit would
    // then be applied twice.
    m_settingsApplied = true;
    if (m_facade->isInitialized())
        applySipAudioSettings();
    else
        connect(m_facade, &sip::initialized, this, &audioPreferences::applySipAudioSettings, Qt::UniqueConnection);
}

void audioPreferences::applySipAudioSettings()
{
    // Looked up again, because the engine may become ready well after the user was found.
    zuvPref::user* user = m_store->selectedLocalRecord();
    if (!user)
        return;
    zuvPref::audio* section = user->audio();
    // The busy and ringing tones are switched on whatever the preferences say; the other three
    // follow the user's switches. Of the tone files set below, just the ring tone's comes from the
    // preferences.
    m_facade->enableBusyTone(true);
    m_facade->enableRingTone(section->playRingTone());
    m_facade->enableRingingTone(true);
    m_facade->enableWaitingTone(section->playWaitingTone());
    m_facade->enableDisconnectTone(section->playDisconnectTone());

    m_facade->setWaitingToneFile(toneAsset("callWaitingTone.wav"));
    m_facade->setDisconnectToneFile(toneAsset("callDisconnectTone.wav"));
    m_facade->setRingToneFile(section->ringToneFile());
    m_facade->setRingingToneFile(toneAsset("callOutgoingTone.wav"));
    m_facade->setBusyToneFile(toneAsset("callBusyTone.wav"));

    m_facade->setMicrophoneDefaultLevel(float(section->microphoneLevel()));
    m_facade->setSpeakerDefaultLevel(float(section->speakerLevel()));
    // The ring tone's level goes to the preview player, not to the engine.
    m_ringTonePreview.setVolume(float(section->ringToneSoundLevel()));

    followAudioSection(section);
    if (section->useBusylight() && m_busylight)
        m_busylight->init();
}

void audioPreferences::followAudioSection(zuvPref::audio* section)
{
    using zuvPref::audio;
    // Ties one change signal of the section to one setter. apply is copied into the connection
    // because it must outlive this call, and this as the context object ends the connection when
    // the preferences are destroyed.
    const auto follow = [this, section](void (audio::*changed)(), std::function<void(audio&)> apply) {
        connect(section, changed, this, [this, apply] { withAudio(apply); });
    };
    follow(&audio::microphoneLevelChanged,
           [this](audio& a) { m_facade->setMicrophoneDefaultLevel(float(a.microphoneLevel())); });
    follow(&audio::speakerLevelChanged, [this](audio& a) { m_facade->setSpeakerDefaultLevel(float(a.speakerLevel())); });
    follow(&audio::ringToneSoundLevelChanged,
           [this](audio& a) { m_ringTonePreview.setVolume(float(a.ringToneSoundLevel())); });
    follow(&audio::playDisconnectToneChanged, [this](audio& a) { m_facade->enableDisconnectTone(a.playDisconnectTone()); });
    follow(&audio::playWaitingToneChanged, [this](audio& a) { m_facade->enableWaitingTone(a.playWaitingTone()); });
    follow(&audio::playRingToneChanged, [this](audio& a) { m_facade->enableRingTone(a.playRingTone()); });
    follow(&audio::ringToneFileChanged, [this](audio& a) { m_facade->setRingToneFile(a.ringToneFile()); });
    connect(section, &audio::useBusylightChanged, this, &audioPreferences::useBusylightChanged);
}

void audioPreferences::withAudio(const std::function<void(zuvPref::audio&)>& apply) const
{
    // The record is looked up on each run instead of being captured, so a change signal applies
    // the values of the user selected at that moment, and does nothing when there is none.
    if (zuvPref::user* user = m_store->selectedLocalRecord())
        apply(*user->audio());
}

// Switching the lamps on finds them again; switching off leaves them as they are.
void audioPreferences::useBusylightChanged()
{
    withAudio([this](zuvPref::audio& a) {
        if (a.useBusylight() && m_busylight)
            m_busylight->init();
    });
}

// On the first call the stored connection is empty and disconnecting it does nothing. No status is
// sent from here: a new entry reaches the lamps with its next dataChanged, and a null one leaves
// them at their last status.
void audioPreferences::ownUserChanged(presenceEntry* ownUser)
{
    // Only the current own user drives the lamps.
    disconnect(m_ownUserConnection);
    m_ownUser = ownUser;
    if (ownUser)
        m_ownUserConnection = connect(ownUser, &listItem::dataChanged, this, &audioPreferences::ownStatusChanged);
}

void audioPreferences::ownStatusChanged()
{
    // Both are QPointers and read null once their object is deleted. withAudio runs the lambda
    // before it returns, so this test still holds inside it.
    if (!m_ownUser || !m_busylight)
        return;
    withAudio([this](zuvPref::audio& a) {
        if (a.useBusylight())
            m_busylight->setStatus(m_ownUser->status());
    });
}

// Rebuilds the engine's list and finds the saved devices again by name, as an index is just a
// position. With "Built-in" at 0 as the default and the saved "Headset" at 1, the result is 1;
// without the headset it is 0; with no default flagged either, the input becomes -1.
void audioPreferences::sipAudioDevicesListRefresh(const QJsonArray& audioDevices)
{
    zuvPref::user* user = localUser("sipAudioDevicesListRefresh: no local user");
    if (!user)
        return;
    const QString savedInput = user->audio()->inputDeviceName();
    const QString savedOutput = user->audio()->outputDeviceName();
    m_lists.audioDevices->clear();
    // Optional instead of a special number, so that "no match" stays distinct from any index; it
    // also decides below whether the notice speaks of the default or the saved device.
    std::optional<int> matchedInput;
    std::optional<int> matchedOutput;
    int defaultInput = -1;
    int defaultOutput = -2;
    for (const QJsonValue& entry : audioDevices) {
        auto device = QSharedPointer<audioDevice>::create();
        device->parseFromJSON(entry.toObject());
        m_lists.audioDevices->insertItem(m_lists.audioDevices->count(), device);
        // Back from the decimal text that parseFromJSON stored to the engine's index.
        const int id = device->id().toInt();
        // When two devices share the saved name the first one listed wins; of several flagged as
        // default, the last one does.
        if (!matchedInput && device->isInput() && device->name() == savedInput)
            matchedInput = id;
        if (!matchedOutput && device->isOutput() && device->name() == savedOutput)
            matchedOutput = id;
        if (device->isDefaultInput())
            defaultInput = id;
        if (device->isDefaultOutput())
            defaultOutput = id;
    }

    const int input = matchedInput.value_or(defaultInput);
    // Must come before setSelectedInputDeviceId, since the notice compares the new index with the
    // one still selected, and after the list is filled, since it looks up the name there.
    showNewInputDeviceTrayMessage(input, !matchedInput);
    m_facade->setDefaultMicrophone(input);
    setSelectedInputDeviceId(input);

    // The same order as for the input; without a match or a flagged default the output falls back
    // to -2.
    const int output = matchedOutput.value_or(defaultOutput);
    showNewOutputDeviceTrayMessage(output, !matchedOutput);
    m_facade->setDefaultSpeaker(output);
    setSelectedOutputDeviceId(output);

    Q_EMIT updateAudioDevices();
}

// System outputs are matched by their id, not by name as the engine's devices are, because the
// ring output is saved by id.
void audioPreferences::qtAudioDevicesListRefresh()
{
    zuvPref::user* user = localUser("qtAudioDevicesListRefresh: no local user");
    if (!user)
        return;
    const QString saved = user->audio()->qtRingDeviceId();
    QString fallback;
    bool matched = false;
    m_lists.qtRingAudioDevices->clear();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& output : outputs) {
        auto device = QSharedPointer<audioDevice>::create();
        device->fromQtDevice(output, true);
        m_lists.qtRingAudioDevices->insertItem(m_lists.qtRingAudioDevices->count(), device);
        matched = matched || device->id() == saved;
        if (output.isDefault())
            fallback = device->id();
    }

    // The saved output wins, then the system's default, then the first one listed. With no outputs
    // chosen stays empty, and the next output that turns up is then taken without a notice.
    QString chosen;
    if (matched) {
        chosen = saved;
        showNewRingDeviceTrayMessage(chosen, false);
    } else if (!fallback.isEmpty()) {
        chosen = fallback;
        showNewRingDeviceTrayMessage(chosen, true);
    } else if (!outputs.isEmpty()) {
        chosen = m_lists.qtRingAudioDevices->getAt(0)->id();
        showNewRingDeviceTrayMessage(chosen, false);
    }
    setSelectedQtRingDeviceId(chosen);
    Q_EMIT updateAudioDevices();
}

// The id is looked up in the view of inputs, so an unknown id or a pure output is ignored and
// nothing is changed. The preference stores the name, which survives a renumbering by the engine,
// while the engine and the selected call get the index.
void audioPreferences::qmlSetDefaultInputAudioDevice(const QString& deviceId)
{
    if (!m_facade->isInitialized())
        return;
    zuvPref::user* user = localUser("qmlSetDefaultInputAudioDevice: no local user");
    const QSharedPointer<listItem> device = user ? m_lists.inputAudioDevices->getById(deviceId) : nullptr;
    if (!device)
        return;
    const int id = deviceId.toInt();
    m_facade->setDefaultMicrophone(id);
    // Noted as selected before the next refresh: if the chosen device moves from index 2 to 4, its
    // name still matches and no notice appears.
    m_inputNotice.selectedName = deviceNameOf(device);
    user->audio()->setInputDeviceName(m_inputNotice.selectedName);
    setSelectedInputDeviceId(id);
}

// The counterpart for the speaker, with the lookup in the view of outputs.
void audioPreferences::qmlSetDefaultOutputAudioDevice(const QString& deviceId)
{
    if (!m_facade->isInitialized())
        return;
    zuvPref::user* user = localUser("qmlSetDefaultOutputAudioDevice: no local user");
    const QSharedPointer<listItem> device = user ? m_lists.outputAudioDevices->getById(deviceId) : nullptr;
    if (!device)
        return;
    const int id = deviceId.toInt();
    m_facade->setDefaultSpeaker(id);
    m_outputNotice.selectedName = deviceNameOf(device);
    user->audio()->setOutputDeviceName(m_outputNotice.selectedName);
    setSelectedOutputDeviceId(id);
}

// Saves the index itself, without a lookup in the lists; text that is no number becomes 0 through
// toInt. Neither the engine nor a call is told.
void audioPreferences::qmlSetDefaultRingAudioDevice(const QString& deviceId)
{
    zuvPref::user* user = localUser("qmlSetDefaultRingAudioDevice: no local user");
    if (!user)
        return;
    const int id = deviceId.toInt();
    user->audio()->setRingDeviceId(id);
    setSelectedRingDeviceId(id);
}

void audioPreferences::qmlSetDefaultQtRingAudioDevice(const QString& deviceId)
{
    zuvPref::user* user = localUser("qmlSetDefaultQtRingAudioDevice: no local user");
    if (!user)
        return;
    // The id is saved without checking that it is listed. If that output is gone, the next refresh
    // falls back to another one and the preview plays on the system's default.
    user->audio()->setQtRingDeviceId(deviceId);
    m_ringNotice.selectedName = deviceNameOf(m_lists.qtRingAudioDevices->getById(deviceId));
    setSelectedQtRingDeviceId(deviceId);
}

void audioPreferences::qmlPlayRingTone(const QString& fileName)
{
    zuvPref::user* user = localUser("qmlPlayRingTone: no local user");
    if (!user)
        return;
    m_ringTonePreview.stop();
    // Stays in use when the selected ring output is not among the present outputs.
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& output : outputs) {
        if (QString::fromUtf8(output.id()) == m_selectedQtRingDeviceId)
            device = output;
    }
    const QString file = fileName.isEmpty() ? user->audio()->ringToneFile() : fileName;
    m_ringTonePreview.play(QUrl::fromLocalFile(file).toString(), device);
}

void audioPreferences::qmlPlayRingTone()
{
    qmlPlayRingTone(QString());
}

void audioPreferences::qmlStopRingTone()
{
    m_ringTonePreview.stop();
}

// isDefault says that no listed device matched the saved name, and picks the header. QT_TR_NOOP
// just marks the text for the translation tools and returns it unchanged; announce translates it
// with tr.
void audioPreferences::showNewInputDeviceTrayMessage(int deviceId, bool isDefault)
{
    const QString id = QString::number(deviceId);
    announce(m_inputNotice, "showNewInputDeviceTrayMessage", "deviceInput_", id, deviceId != m_selectedInputDeviceId,
             deviceNameOf(m_lists.audioDevices->getById(id)),
             isDefault ? QT_TR_NOOP("Input device changed (default)") : QT_TR_NOOP("Input device changed (saved)"));
}

void audioPreferences::showNewOutputDeviceTrayMessage(int deviceId, bool isDefault)
{
    const QString id = QString::number(deviceId);
    announce(m_outputNotice, "showNewOutputDeviceTrayMessage", "deviceOutput_", id,
             deviceId != m_selectedOutputDeviceId, deviceNameOf(m_lists.audioDevices->getById(id)),
             isDefault ? QT_TR_NOOP("Output device changed (default)") : QT_TR_NOOP("Output device changed (saved)"));
}

void audioPreferences::showNewRingDeviceTrayMessage(const QString& deviceId, bool isDefault)
{
    // An empty selection means that no ring output was in use before, so there is no change to
    // report.
    announce(m_ringNotice, "showNewRingDeviceTrayMessage", "deviceRing_", deviceId,
             deviceId != m_selectedQtRingDeviceId && !m_selectedQtRingDeviceId.isEmpty(),
             deviceNameOf(m_lists.qtRingAudioDevices->getById(deviceId)),
             isDefault ? QT_TR_NOOP("Ring device changed (default)") : QT_TR_NOOP("Ring device changed (saved)"));
}

// The first call of each kind is silent, so the choice made at start-up is
// never announced; so is a device whose name was the last one announced, or
// is the selected one's.
void audioPreferences::announce(noticeState& state, const char* function, const char* idPrefix,
                                const QString& deviceId, bool changed, const QString& name, const char* header)
{
    // Compared before the next line replaces the earlier name. The name is replaced even when no
    // notice follows, so the next call compares with the device really in use.
    changed = changed && name != state.selectedName;
    state.selectedName = name;
    // Whether notices are wanted is read from the shared record, while the device choices are in
    // the local one.
    zuvPref::user* shared = m_store->selectedSharedRecord();
    if (!shared) {
        logError(QLatin1String(function) + QStringLiteral(": shared user is null"));
        return;
    }
    // Leaves firstCallDone as it is: if notices are off from the start, the first call after they
    // are switched on is silent too.
    if (!shared->notifications()->audioDevicesChanges())
        return;
    // lastName changes only when a notice is shown. If A was announced, the user then picks B by
    // hand and a refresh falls back to A, selectedName is B but lastName is still A, so A is not
    // announced again.
    const bool show = changed && name != state.lastName && state.firstCallDone;
    state.firstCallDone = true;
    if (!show)
        return;
    const QJsonObject data{{QStringLiteral("itemId"), QString()},
                           {QStringLiteral("headerText"), tr(header)},
                           {QStringLiteral("subHeaderText"), name},
                           {QStringLiteral("iconName"), QStringLiteral("info.svg")},
                           {QStringLiteral("buttonName"), QString()}};
    // The id joins the kind and the device, as in deviceInput_2, so notices for different devices
    // or kinds get different ids.
    Q_EMIT notificationRequested(QLatin1String(idPrefix) + deviceId, QStringLiteral("default"), noticeTimeoutMs, data);
    state.lastName = name;
}

zuvPref::user* audioPreferences::localUser(const char* errorText) const
{
    zuvPref::user* user = m_store->selectedLocalRecord();
    if (!user)
        logError(QLatin1String(errorText));
    return user;
}

void audioPreferences::logError(const QString& description) const
{
    logger::instance()->error(logger::classModule(this), description);
}

} // namespace zuv
