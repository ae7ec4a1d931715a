#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

class QObject;
class QSocketNotifier;

namespace zuv::engine {

// The SIP sockets of the library as the SIP thread watches them: a message
// is handled when it arrives, not at the next tick (the library's reads
// themselves are screened: see sipReadScreen). Watched are the sockets bound
// to the SIP ports that have no peer (the UDP socket and the listening ones),
// which live as long as their transport, and the library's connections: those
// accepted on a SIP port and those to the port of a SIP server. A connection
// comes and goes and its closed descriptor may soon stand for something else,
// so before the thread waits for events each watched connection is checked to
// be the same socket still, and dropped when it is not. Lives on the SIP thread.
class linphoneSocketWatch
{
public:
    // onData: data arrived on a watched socket.
    explicit linphoneSocketWatch(std::function<void()> onData);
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

    std::function<void()> m_onData;
    std::set<int> m_localPorts;
    std::set<int> m_serverPorts;
    std::map<int, watched> m_watched;
    // Holds the check of the connections before the thread waits.
    std::unique_ptr<QObject> m_beforeWait;
};

} // namespace zuv::engine
