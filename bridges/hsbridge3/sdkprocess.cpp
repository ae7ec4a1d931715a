/*
 * Joins the call list of the base class to the apiWorker on its own thread. Flags go out as queued
 * calls, and the worker's signals come back queued to this object's thread. The end is a chain:
 * finish quits the application, aboutToQuit queues the worker's shutdown, its finished signal ends
 * the thread, and the destructor waits for that.
 */
#include "sdkprocess.h"

#include <QCoreApplication>

#include <array>

namespace zuv {

sdkProcess::sdkProcess(int& argc, char** argv, const QString& serverName)
    : callListProcess(argc, argv, serverName)
{
    m_workerThread.setObjectName(QStringLiteral("apiworker"));
    apiWorker& worker = apiWorker::instance();
    // Queued, so that shutdown runs on the worker thread, behind the pushes already waiting there.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &worker, &apiWorker::shutdown,
            Qt::QueuedConnection);
    // Direct, because the main event loop is ending by then: a queued quit might not be delivered,
    // and the destructor would wait without end.
    connect(&worker, &apiWorker::finished, &m_workerThread, &QThread::quit, Qt::DirectConnection);
    connect(&worker, &apiWorker::notification, this, &sdkProcess::sendLog, Qt::QueuedConnection);
    connect(&worker, &apiWorker::buttonPressed, this, &sdkProcess::buttonPressed, Qt::QueuedConnection);
    connect(&worker, &apiWorker::headsetConnected, this, &sdkProcess::sendHeadsetConnected, Qt::QueuedConnection);
    connect(&worker, &apiWorker::headsetRemoved, this, &sdkProcess::sendHeadsetRemoved, Qt::QueuedConnection);
}

sdkProcess::~sdkProcess()
{
    // Returns at once when no connection ever started the thread.
    m_workerThread.wait();
}

void sdkProcess::init()
{
    // The kit starts once, on the first connection.
    if (m_workerThread.isRunning())
        return;
    apiWorker& worker = apiWorker::instance();
    worker.moveToThread(&m_workerThread);
    m_workerThread.start(QThread::InheritPriority);
    // Queued after the move, so it runs on the worker thread as soon as its event loop does, ahead
    // of any later push.
    QMetaObject::invokeMethod(&worker, "init", Qt::QueuedConnection);
}

void sdkProcess::finish()
{
    QCoreApplication::quit();
}

// The worker's slots are invoked by name: the queued call is then made and
// freed inside Qt on both threads.
void sdkProcess::pushHeadsetState(bool offHook, bool ringer, bool mute)
{
    apiWorker& worker = apiWorker::instance();
    // Queued calls to one receiver keep their order: hook, ringer, then mute.
    QMetaObject::invokeMethod(&worker, "setOffHook", Qt::QueuedConnection, Q_ARG(bool, offHook));
    QMetaObject::invokeMethod(&worker, "setRinger", Qt::QueuedConnection, Q_ARG(bool, ringer));
    QMetaObject::invokeMethod(&worker, "setMute", Qt::QueuedConnection, Q_ARG(bool, mute));
}

void sdkProcess::buttonPressed(int translatedInData, bool buttonInData, const QString& number)
{
    sendLog(QStringLiteral("Button In Data Translated: translatedInData: %1 buttonInData: %2 number: %3")
                .arg(inputName(translatedInData), buttonInData ? QStringLiteral("true") : QStringLiteral("false"), number));
    switch (translatedInData) {
    // The hook goes to hookFromHeadset first, whatever the number. Two characters are the least
    // that dials: "5" is ignored, "55" is sent.
    case Yealink_OffHook:
        // Lifting the hook with no call, a number behind it, dials that number.
        if (!hookFromHeadset(buttonInData) && number.size() >= 2) {
            sendCallOriginated(number);
            sendLog(QStringLiteral("Call originated from headset: ") + number);
        }
        break;
    case Yealink_Mute:
        muteFromHeadset();
        break;
    case Yealink_Reject:
        rejectFromHeadset();
        break;
    default:
        break;
    }
}

QString sdkProcess::inputName(int input)
{
    // Indexed by the input's number, so the order must follow Yealink_HidInput: entry 1 is
    // OffHook, entry 14 Key0. An input of -1 or 35 is outside and gives "Unknown".
    static const std::array<const char*, 35> names = {
        "Undefined", "OffHook", "Mute", "Flash", "Hold", "Redial", "Line", "SpeakerPhone", "Send", "Reject",
        "SpeedDial", "VoiceMail", "LedRinger", "LineBusyTone", "Key0", "Key1", "Key2", "Key3", "Key4", "Key5",
        "Key6", "Key7", "Key8", "Key9", "KeyStar", "KeyPound", "KeyDelete", "KeyVolumeUp", "KeyVolumeDown",
        "KeyFastForward", "KeyRewind", "KeyScanNextTrack", "KeyScanPreviousTrack", "KeyStop", "KeyPlayPause"};
    if (input < 0 || input >= int(names.size()))
        return QStringLiteral("Unknown");
    return QLatin1String(names[size_t(input)]);
}

} // namespace zuv
