#pragma once

#include "sip/engine/siprequestgate.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;

namespace zuv::engine {

// The SIP sockets of the library as the SIP thread watches them: a message
// is handled when it arrives, not at the next tick, and each datagram passes
// the request gate before the library reads it. Watched are the sockets bound
// to the SIP ports that have no peer (the UDP socket and the listening ones):
// they live as long as their transport, while connections come and go and a
// closed descriptor may soon stand for something else. Lives on the SIP thread.
class linphoneSocketWatch
{
public:
    // onData: data arrived on a watched socket; slotFree: whether a new call
    // would find a free call slot now.
    linphoneSocketWatch(std::function<void()> onData, std::function<bool()> slotFree);
    ~linphoneSocketWatch();
    linphoneSocketWatch(const linphoneSocketWatch&) = delete;
    linphoneSocketWatch& operator=(const linphoneSocketWatch&) = delete;

    // Watches the process's sockets without a peer bound to one of localPorts,
    // and only those.
    void watch(const std::set<int>& localPorts);
    void clear();
    // Refuses the datagrams the gate does not let through: each gets the
    // gate's answer and is taken off its socket. The library reads one
    // datagram per socket and turn, so this runs before every turn.
    void screen();

private:
    void screen(int fd);
    void noteRefusal(const sipRequestGate::verdict& verdict);

    std::function<void()> m_onData;
    std::function<bool()> m_slotFree;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_notifiers;
    // The watched sockets that carry datagrams.
    std::set<int> m_datagramSockets;
    sipRequestGate m_gate;
    std::vector<char> m_datagram = std::vector<char>(65536);
    // Refusals by method and status, for the log.
    QMap<QString, int> m_refusals;
};

} // namespace zuv::engine
