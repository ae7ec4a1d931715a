#pragma once

#include "hidlink/hidrawops.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A simulated USB headset behind the hidraw transport's system calls. While
// one exists the transport's calls go to the fakes: the headset's hidraw
// node and its sysfs attributes appear, opening the node gives one end of a
// SOCK_SEQPACKET pair whose other end the headset keeps. The headset records
// the output reports written to it and the feature reports asked of it,
// answers feature reads from its table, and sends input reports. Unplugged,
// its reads fail with ENODEV and it leaves sysfs; plugged again, it can be
// opened anew. Every method may be called from any thread. The transport's
// devices must be closed before the last headset goes.
class fakeHeadset
{
public:
    struct identity {
        // the node's name, "hidraw0" for /dev/hidraw0
        QString node = QStringLiteral("hidraw0");
        uint16_t vendorId = 0x047F;
        uint16_t productId = 0xC056;
        QString serial;
        QString manufacturer;
        QString product;
        // the report descriptor HIDIOCGRDESC hands out
        QByteArray descriptor;
        // the node's uevent as it is, in place of one made of the fields above
        QByteArray uevent;
    };

    explicit fakeHeadset(identity who);
    ~fakeHeadset();
    fakeHeadset(const fakeHeadset&) = delete;
    fakeHeadset& operator=(const fakeHeadset&) = delete;

    QString path() const;
    // Opening the node fails with EACCES, as without the udev rules.
    void setAccessDenied(bool denied);
    // The answer to a feature read of that id: the id byte first.
    void setFeatureReport(uint8_t reportId, const QByteArray& report);
    // Writes fail with ETIMEDOUT, as when the headset does not take them.
    void setWritesStalled(bool stalled);

    // An input report as hidraw hands it out (id byte first when the
    // reports are numbered) to every open file of the node; false when the
    // node is not open or the headset is unplugged.
    bool sendInput(const QByteArray& report);
    // The next output report written to the headset, or an empty array when
    // none comes within the time (-1: no limit) or wakeFd, when given,
    // becomes readable first.
    QByteArray takeOutput(int timeoutMs, int wakeFd = -1);
    // The ids of the feature reads so far, oldest first.
    QList<uint8_t> featureRequests() const;
    int openFiles() const;

    void unplug();
    void plug();

    // The fake calls themselves, for tests that wrap them.
    static const hidraw_ops* ops();

    struct state;

private:
    std::vector<int> ends() const;

    std::shared_ptr<state> m_state;
};
