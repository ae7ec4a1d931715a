#pragma once

#include "fakeheadset.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zuv {
class kitDevices;
}

// One simulated Poly headset that another process reaches through hidlink's
// simulated calls (hidlink/hidrawsimulator.h): its sysfs entry under
// <folder>/sys, its node socket <folder>/dev/hidrawN, and the fake headset
// behind them. A thread serves the node (opens and ioctls of peers of this
// user); another reads the output reports the library writes and keeps
// the lights they set (ringer, hook, mute, hold) and whether the headset is
// open (online) in the kit's device table, under the headset's id.
class simulatedHeadset
{
public:
    simulatedHeadset(const QString& folder, int id, zuv::kitDevices& devices);
    ~simulatedHeadset();
    simulatedHeadset(const simulatedHeadset&) = delete;
    simulatedHeadset& operator=(const simulatedHeadset&) = delete;

    // Listens on the node and plugs the headset in; false (and a warning)
    // when the node cannot be listened on.
    bool start();
    void plug();
    void unplug();
    // An empty text when the button went to the library, else why not.
    QString press(const QString& button, bool value);

    static QString serialOf(int id);

private:
    struct line {
        int control = -1;
        int node = -1;
    };

    void serveNode();
    void acceptLine();
    // False when the line is to be closed.
    bool answerLine(line& peer);
    void closeLine(line& peer);
    void readOutputs();
    void applyOutput(const QByteArray& report);
    void setOpenFiles(int change);
    void wakeOutputs();
    bool sendInput(uint8_t bits);
    void writeTree();
    void removeTree();

    const QString m_folder;
    const int m_id;
    const QString m_node;
    zuv::kitDevices& m_devices;
    fakeHeadset m_headset;
    int m_listener = -1;
    int m_stop = -1;
    int m_outputWake = -1;
    std::vector<line> m_lines;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_plugged = false;
    bool m_stopping = false;
    int m_openFiles = 0;
    bool m_hook = false;

    std::thread m_nodeThread;
    std::thread m_outputThread;
};
