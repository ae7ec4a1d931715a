#pragma once

#include "sip/engine/siprequestgate.h"
#include "sip/engine/sipserver.h"

#include <QHostAddress>
#include <QMap>
#include <QString>

#include <sys/socket.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QObject;
class QSocketNotifier;

namespace zuv::engine {

// The SIP sockets of the library as the SIP thread watches them: a message
// is handled when it arrives, not at the next tick, and each datagram passes
// the request gate before the library reads it. Watched are the sockets bound
// to the SIP ports that have no peer (the UDP socket and the listening ones),
// which live as long as their transport, and the library's connections: those
// accepted on a SIP port and those to the port of a SIP server. A connection
// comes and goes and its closed descriptor may soon stand for something else,
// so before the thread waits for events each watched connection is checked to
// be the same socket still, and dropped when it is not. Requests are taken
// only from the servers of the registered accounts. Lives on the SIP thread.
class linphoneSocketWatch
{
public:
    // onData: data arrived on a watched socket; slotFree: whether a new call
    // would find a free call slot now; endCall: the call of that Call-ID
    // got an answer the library must not act on, and ends.
    linphoneSocketWatch(std::function<void()> onData, std::function<bool()> slotFree,
                        std::function<void(const QByteArray&)> endCall);
    ~linphoneSocketWatch();
    linphoneSocketWatch(const linphoneSocketWatch&) = delete;
    linphoneSocketWatch& operator=(const linphoneSocketWatch&) = delete;

    // Watches the process's sockets without a peer bound to one of
    // localPorts, and the stream sockets connected from one of localPorts or
    // to one of serverPorts, and only those.
    void watch(const std::set<int>& localPorts, const std::set<int>& serverPorts);
    // watch() again with the last ports: the library opened or accepted a connection.
    void rescan();
    void clear();
    // Requests are taken from these servers only, a host name once it is
    // looked up; none: from nobody.
    void trust(const std::vector<sipServer>& servers);
    // Refuses the datagrams the gate does not let through: each gets the
    // gate's answer and is taken off its socket. The library reads one
    // datagram per socket and turn, so this runs before every turn. False
    // when a socket still holds refused datagrams after a turn's share:
    // the library must not read in this turn then.
    bool screen();

private:
    // What a watched descriptor stands for; a connection keeps the identity
    // of the socket it was found as.
    struct socketKind
    {
        bool connection = false;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const socketKind&) const = default;
    };
    struct watched
    {
        socketKind kind;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    void add(int fd, const socketKind& kind, bool listening);
    void retire(watched& entry);
    // Drops the connections whose descriptor no longer stands for their socket.
    void verify();
    bool screen(int fd);
    void noteRefusal(const sipRequestGate::verdict& verdict);
    bool fromServer(const sockaddr_storage& source) const;
    void addTrusted(const QList<QHostAddress>& addresses, int port);

    // An address requests are taken from; port 0: any of its ports.
    struct trustedSource
    {
        QHostAddress address;
        int port = 0;
    };

    std::function<void()> m_onData;
    std::function<bool()> m_slotFree;
    std::function<void(const QByteArray&)> m_endCall;
    std::vector<sipServer> m_servers;
    std::vector<trustedSource> m_trusted;
    // Holds the answers of the host name look-ups of the servers trusted now.
    std::unique_ptr<QObject> m_lookups;
    std::set<int> m_localPorts;
    std::set<int> m_serverPorts;
    std::map<int, watched> m_watched;
    // The watched sockets that carry datagrams.
    std::set<int> m_datagramSockets;
    // Holds the check of the connections before the thread waits.
    std::unique_ptr<QObject> m_beforeWait;
    sipRequestGate m_gate;
    std::vector<char> m_datagram = std::vector<char>(65536);
    // Refusals by method and status, for the log.
    QMap<QString, int> m_refusals;
};

} // namespace zuv::engine
