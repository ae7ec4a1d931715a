#pragma once

#include "sip/engine/siprequestgate.h"
#include "sip/engine/sipserver.h"
#include "sip/engine/sipstreamframer.h"
#include "sip/engine/socketports.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>

#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class QObject;

namespace zuv::engine {

// The request gate inside the SIP library's own reads: the library's read
// calls come here (see linphoneReadHooks), and from a SIP socket it gets
// only what the gate let through, as the gate left it, so that no byte
// reaches its parser unscreened and nothing arrives between a check and a
// read. A datagram is screened whole; a connection's bytes (TLS ones once
// decrypted) are cut into messages first, and the library gets whole
// messages only. Refused requests get the gate's answer on their way in;
// a connection that cannot be cut into messages is closed. SIP sockets are
// those bound to a SIP port and the connections from one or to a server's
// port; every other read (media, the TLS of media) passes untouched.
// Requests are taken only from the servers of the registered accounts.
// The reads run on the SIP thread, other users' on their own threads; the
// rest of it lives on the SIP thread.
class sipReadScreen
{
public:
    // A read of the library's own call: the bytes read, 0 at the end of a
    // connection, or the call's failure (negative) as it reports it.
    using datagramRead = std::function<ssize_t(void* buffer, size_t length, sockaddr* source, socklen_t* sourceLength)>;
    using streamRead = std::function<ssize_t(void* buffer, size_t length)>;
    // Sends an answer back on a connection.
    using streamWrite = std::function<void(const QByteArray& answer)>;

    // What became of a read on a connection.
    struct streamResult
    {
        enum class kind
        {
            data,    // size bytes of whole messages are in the buffer
            end,     // the peer closed the connection
            failed,  // the read failed: failure is what the call reported
            nothing, // no whole message yet: the library is to wait
            broken   // the stream cannot be cut into messages: close it
        };
        kind outcome = kind::nothing;
        qsizetype size = 0;
        ssize_t failure = 0;
    };

    // What the screen judged and let through, for tests: the messages the
    // gate saw and passed (keep-alives between messages are no messages), the bytes it let the library read (keep-alives
    // in place of refused datagrams included), and the bytes the library
    // got from SIP sockets.
    struct tally
    {
        std::atomic<qint64> screened = 0;
        std::atomic<qint64> passed = 0;
        std::atomic<qint64> passedBytes = 0;
        std::atomic<qint64> handedBytes = 0;
    };

    // slotFree: whether a new call would find a free call slot now.
    explicit sipReadScreen(std::function<bool()> slotFree);
    ~sipReadScreen();
    sipReadScreen(const sipReadScreen&) = delete;
    sipReadScreen& operator=(const sipReadScreen&) = delete;

    // The SIP ports of the transports, and the ports of the servers.
    void watch(const std::set<int>& localPorts, const std::set<int>& serverPorts);
    // Requests are taken from these servers only, a host name once it is
    // looked up; none: from nobody.
    void trust(const std::vector<sipServer>& servers);
    void clear();
    // The Call-IDs of the calls whose answers the gate refused since the last
    // call: they end, outside the library's read.
    std::vector<QByteArray> takeEndedCalls();
    const tally& counts() const { return m_tally; }

    bool isSipDatagramSocket(int fd) const;
    bool isSipStreamSocket(int fd);
    // A TLS session whose record layer read from fd, a SIP connection.
    void noteTlsSession(const void* session, int fd);
    // The SIP connection of a TLS session; -1 when it is none.
    int tlsSocket(const void* session);

    // A read of the SIP datagram socket fd: its next datagram as the gate
    // passed it, or a keep-alive in place of one it refused.
    ssize_t readDatagram(int fd, void* buffer, size_t length, sockaddr* source, socklen_t* sourceLength,
                         const datagramRead& read);
    // A read of the SIP connection fd, read at most length bytes.
    streamResult readStream(int fd, void* buffer, size_t length, const streamRead& read, const streamWrite& answer);

private:
    struct connection
    {
        dev_t device = 0;
        ino_t inode = 0;
        sockaddr_storage peer{};
        sipStreamFramer framer;
        // Bytes in the framer not yet out as messages.
        qsizetype framed = 0;
        // Screened bytes the library's buffer had no room for.
        QByteArray pending;
    };
    // An address requests are taken from; port 0: any of its ports.
    struct trustedSource
    {
        QHostAddress address;
        int port = 0;
    };

    bool isSipStream(const socketPorts& ports) const;
    connection* connectionOf(int fd);
    void forget(int fd);
    // The gate's verdict on one message, its refusal sent and noted;
    // the bytes the library is to read, or none.
    std::optional<QByteArray> judge(const QByteArray& message, bool fromServer,
                                    const std::function<void(const QByteArray&)>& answer);
    streamResult deliver(connection& c, void* buffer, size_t length);
    void noteRefusal(const sipRequestGate::verdict& verdict);
    bool fromServer(const sockaddr_storage& source) const;
    void addTrusted(const QList<QHostAddress>& addresses, int port);

    mutable std::mutex m_lock;
    std::function<bool()> m_slotFree;
    sipRequestGate m_gate;
    std::set<int> m_localPorts;
    std::set<int> m_serverPorts;
    std::vector<sipServer> m_servers;
    std::vector<trustedSource> m_trusted;
    // Holds the answers of the host name look-ups of the servers trusted now.
    std::unique_ptr<QObject> m_lookups;
    std::map<int, connection> m_connections;
    std::map<const void*, int> m_tlsSessions;
    std::vector<QByteArray> m_endedCalls;
    std::vector<char> m_datagram = std::vector<char>(65536);
    // Refusals by method and status, for the log.
    QMap<QString, int> m_refusals;
    tally m_tally;
};

} // namespace zuv::engine
