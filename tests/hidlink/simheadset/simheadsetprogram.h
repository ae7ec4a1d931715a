#pragma once

#include "tests/bridges/kitcontrolclient.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// The simheadset program run by a test: its headsets in a private folder
// of the test's own, its control reached through a kitControlClient. Ended
// at the end of the test.
class simHeadsetProgram
{
public:
    simHeadsetProgram();
    ~simHeadsetProgram();

    // Starts it with that many headsets and waits until its control answers.
    bool start(int headsets = 1);
    // What ZUV_HIDLINK_SIMULATOR is set to for a program that is to find them.
    QString folder() const;
    QJsonObject ask(const QJsonObject& command);
    // Waits until headset id's entry in the control's state passes the test,
    // or shows value for flag.
    bool waitForState(int id, const std::function<bool(const QJsonObject&)>& test, int timeoutMs = 10000);
    bool waitForState(int id, const QString& flag, const QJsonValue& value, int timeoutMs = 10000);
    QJsonObject state(int id);
    QByteArray output();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    kitControlClient m_control;
};
