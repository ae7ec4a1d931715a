#pragma once

#include "bridges/calllist/calllistprocess.h"
#include "apiworker.h"

#include <QThread>

namespace zuv {

// hsbridge3: the bridge for one Yealink headset at a time. It pushes the
// flags of the program's calls to the device in use through the apiWorker,
// and turns the headset's inputs, a number dialled on its keypad among
// them, into protocol events.
class sdkProcess : public callListProcess
{
    Q_OBJECT

public:
    sdkProcess(int& argc, char** argv, const QString& serverName);
    ~sdkProcess() override;

public Q_SLOTS:
    void buttonPressed(int translatedInData, bool buttonInData, const QString& number);

protected:
    void init() override;
    void finish() override;
    void pushHeadsetState(bool offHook, bool ringer, bool mute) override;

private:
    static QString inputName(int input);

    QThread m_workerThread;
};

} // namespace zuv
