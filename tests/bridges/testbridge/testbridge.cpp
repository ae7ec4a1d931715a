/*
 * Turns the operations the frame calls into log events through record(), and one test number into
 * a fixed run of events whose order the frame's test compares.
 */
#include "tests/bridges/testbridge/testbridge.h"

#include <QCoreApplication>

#include <cstdio>

testBridge::testBridge(int& argc, char** argv, const QString& serverName)
    : abstractSdkProcess(argc, argv, serverName)
{
    sendLog(QStringLiteral("before any client"));
}

void testBridge::setTest(int number)
{
    // Recorded first, so the log line comes before the events it sets off.
    record("setTest", number);
    if (number == everyEventsNumber)
        sendEveryEvent();
}

void testBridge::init()
{
    sendLog(QStringLiteral("init"));
}

void testBridge::finish()
{
    std::puts("finish");
    // Output to a pipe is buffered in blocks; the flush hands the line over before the program
    // quits.
    std::fflush(stdout);
    QCoreApplication::quit();
}

void testBridge::record(const char* operation, int argument)
{
    sendLog(QStringLiteral("%1 %2").arg(QLatin1String(operation)).arg(argument));
}

void testBridge::sendEveryEvent()
{
    sendCallHold(1);
    sendCallUnhold(2);
    sendCallDisconnected(3);
    sendCallAccepted(4);
    sendCallRejected(5);
    sendCallMuted(6);
    sendCallUnmuted(7);
    sendCallOriginated(QStringLiteral("*31#"));
    // Braces inside text must not be taken for the border between two messages; the quotes and the
    // two-byte UTF-8 letter below try escaping and encoding.
    sendLog(QStringLiteral("a}{b"));
    sendError(QStringLiteral("no dongle"));
    sendPong();
    sendHeadsetConnected(QStringLiteral("Evolve \"75\""));
    sendHeadsetRemoved(QStringLiteral("Evolve"));
    sendHeadsetAvailable(QString::fromUtf8("\xc3\xa9"));
}
