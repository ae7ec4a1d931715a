/*
 * Takes the place of four bctoolbox functions, so that bytes read from SIP sockets pass the
 * installed screen before the library gets them. Each replacement either calls the helpers' own
 * function, looked up when this object is loaded, or gives that call to the screen as a callback
 * and turns the outcome into the return value the library expects. A per-thread mark set around
 * TLS calls lets bctbx_recv tell ciphertext from plain SIP and link the session to its socket,
 * which bctbx_ssl_read looks up later. inForce() tells whether the replacements are the ones
 * found; install() switches the screening on and off.
 */
#include "sip/engine/linphonereadhooks.h"

#include "sip/engine/sipreadscreen.h"

#include <bctoolbox/crypto.h>
#include <bctoolbox/port.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include <dlfcn.h>
#include <sys/socket.h>

namespace zuv::engine {

namespace {

using recvFromCall = ssize_t (*)(bctbx_socket_t, void*, size_t, int, sockaddr*, socklen_t*);
using recvCall = ssize_t (*)(bctbx_socket_t, void*, size_t, int);
using sslReadCall = int32_t (*)(bctbx_ssl_context_t*, unsigned char*, size_t);
using sslHandshakeCall = int32_t (*)(bctbx_ssl_context_t*);

// inForce() checks these names one by one, so they must match the functions defined at the end.
const char* const hookedNames[] = {"bctbx_recvfrom", "bctbx_recv", "bctbx_ssl_read", "bctbx_ssl_handshake"};

// Each hook loads this once per call and works with that pointer to the end.
std::atomic<sipReadScreen*> installed = nullptr;

// The TLS session whose record layer runs on this thread now.
thread_local const void* tlsSession = nullptr;

// The helpers' own definition of a name: the next one after the engine's.
template <typename call>
call helpers(const char* name)
{
    // RTLD_NEXT searches the objects after the one holding this code, so it does not find the
    // replacement itself; the result is null when no later object has the name.
    return reinterpret_cast<call>(dlsym(RTLD_NEXT, name));
}

// The hooks call these four pointers without a test for null; inForce() is where a failed lookup
// shows.
const recvFromCall realRecvFrom = helpers<recvFromCall>("bctbx_recvfrom");
const recvCall realRecv = helpers<recvCall>("bctbx_recv");
const sslReadCall realSslRead = helpers<sslReadCall>("bctbx_ssl_read");
const sslHandshakeCall realSslHandshake = helpers<sslHandshakeCall>("bctbx_ssl_handshake");

// Marks the reads of the TLS record layer of session while it lives.
class tlsRecordLayer
{
public:
    // The outer mark is kept and put back, so nested calls work: with session A marked, a call for
    // B marks B and its end restores A.
    explicit tlsRecordLayer(const void* session)
        : m_outer(std::exchange(tlsSession, session))
    {
    }
    ~tlsRecordLayer() { tlsSession = m_outer; }
    tlsRecordLayer(const tlsRecordLayer&) = delete;
    tlsRecordLayer& operator=(const tlsRecordLayer&) = delete;

private:
    const void* m_outer;
};

// Where the engine's own code lies: the object that holds these definitions.
void* ownObject()
{
    // Addresses within one loaded object share its base address, which makes the base usable as
    // the object's identity.
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&ownObject), &info) != 0 ? info.dli_fbase : nullptr;
}

} // namespace

bool linphoneReadHooks::inForce()
{
    if (!realRecvFrom || !realRecv || !realSslRead || !realSslHandshake)
        return false;
    void* const own = ownObject();
    for (const char* name : hookedNames) {
        Dl_info info{};
        // The search starts from the default order, as for an ordinary reference. If even one name
        // is found in another object, its base differs from own and the answer is false. A null
        // own never matches either, so a failed ownObject() also gives false.
        void* const found = dlsym(RTLD_DEFAULT, name);
        if (!found || dladdr(found, &info) == 0 || info.dli_fbase != own)
            return false;
    }
    return true;
}

void linphoneReadHooks::install(sipReadScreen* screen)
{
    // A read already under way keeps the pointer it loaded, so the old screen must outlive such
    // reads.
    installed.store(screen);
}

} // namespace zuv::engine

using zuv::engine::installed;
using zuv::engine::sipReadScreen;

extern "C" {

__attribute__((visibility("default"))) ssize_t bctbx_recvfrom(bctbx_socket_t socket, void* buffer, size_t length,
                                                              int flags, struct sockaddr* address,
                                                              socklen_t* address_len)
{
    sipReadScreen* const screen = installed.load();
    if (!screen || !screen->isSipDatagramSocket(socket))
        return zuv::engine::realRecvFrom(socket, buffer, length, flags, address, address_len);
    // The screen decides when to read, into which buffer and with how much room; the caller's
    // flags are passed on unchanged.
    return screen->readDatagram(socket, buffer, length, address, address_len,
                                [&](void* to, size_t room, sockaddr* source, socklen_t* sourceLength) {
                                    return zuv::engine::realRecvFrom(socket, to, room, flags, source, sourceLength);
                                });
}

__attribute__((visibility("default"))) ssize_t bctbx_recv(bctbx_socket_t socket, void* buffer, size_t length,
                                                          int flags)
{
    sipReadScreen* const screen = installed.load();
    if (!screen || !screen->isSipStreamSocket(socket))
        return zuv::engine::realRecv(socket, buffer, length, flags);
    // Ciphertext for the record layer of a TLS session: its plaintext is screened.
    if (const void* session = zuv::engine::tlsSession) {
        // Records which socket the session reads, for the lookup in bctbx_ssl_read.
        screen->noteTlsSession(session, socket);
        return zuv::engine::realRecv(socket, buffer, length, flags);
    }
    const sipReadScreen::streamResult result = screen->readStream(
        socket, buffer, length, [&](void* to, size_t room) { return zuv::engine::realRecv(socket, to, room, flags); },
        [socket](const QByteArray& answer) {
            // MSG_DONTWAIT keeps a full send buffer from blocking this read, and MSG_NOSIGNAL
            // keeps a closed peer from raising SIGPIPE.
            send(socket, answer.constData(), static_cast<size_t>(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        });
    switch (result.outcome) {
    case sipReadScreen::streamResult::kind::data:
        return result.size;
    case sipReadScreen::streamResult::kind::end:
        return 0;
    case sipReadScreen::streamResult::kind::failed:
        return result.failure;
    case sipReadScreen::streamResult::kind::nothing:
        // Looks like a non-blocking read without data, so the library can try again; 0 would mean
        // that the peer closed the connection.
        errno = EAGAIN;
        return -1;
    case sipReadScreen::streamResult::kind::broken:
        break;
    }
    // Ends both directions but leaves the descriptor open, as closing it is up to the library.
    shutdown(socket, SHUT_RDWR);
    errno = ECONNRESET;
    return -1;
}

__attribute__((visibility("default"))) int32_t bctbx_ssl_read(bctbx_ssl_context_t* ssl_ctx, unsigned char* buf,
                                                             size_t buf_length)
{
    sipReadScreen* const screen = installed.load();
    if (!screen)
        return zuv::engine::realSslRead(ssl_ctx, buf, buf_length);
    // Must stand before the real reads below: they call bctbx_recv on this thread, which looks for
    // the mark.
    const zuv::engine::tlsRecordLayer recordLayer(ssl_ctx);
    const int socket = screen->tlsSocket(ssl_ctx);
    if (socket < 0) {
        // Not a SIP session (the media's DTLS), unless it turned out to be
        // one in this read: then its bytes are not handed over unscreened.
        const int32_t size = zuv::engine::realSslRead(ssl_ctx, buf, buf_length);
        // The lookup is repeated because bctbx_recv may have noted the session during the read.
        // Example: the first lookup gives -1, the read returns 300 bytes, the second gives socket
        // 12; the caller gets a reset instead of the 300 bytes. Errors and zero pass as they are.
        return size > 0 && screen->tlsSocket(ssl_ctx) >= 0 ? BCTBX_ERROR_NET_CONN_RESET : size;
    }
    const sipReadScreen::streamResult result = screen->readStream(
        socket, buf, buf_length,
        [&](void* to, size_t room) -> ssize_t {
            const int32_t size = zuv::engine::realSslRead(ssl_ctx, static_cast<unsigned char*>(to), room);
            // The callback reports an orderly end as 0, the way recv does; the end case below
            // turns it back into the TLS code.
            return size == BCTBX_ERROR_SSL_PEER_CLOSE_NOTIFY ? 0 : size;
        },
        [ssl_ctx](const QByteArray& answer) {
            // The answer goes through the session, since plain bytes on the socket would break the
            // TLS stream.
            bctbx_ssl_write(ssl_ctx, reinterpret_cast<const unsigned char*>(answer.constData()),
                            static_cast<size_t>(answer.size()));
        });
    switch (result.outcome) {
    case sipReadScreen::streamResult::kind::data:
        return static_cast<int32_t>(result.size);
    case sipReadScreen::streamResult::kind::end:
        return BCTBX_ERROR_SSL_PEER_CLOSE_NOTIFY;
    case sipReadScreen::streamResult::kind::failed:
        return static_cast<int32_t>(result.failure);
    case sipReadScreen::streamResult::kind::nothing:
        // The TLS counterpart of EAGAIN: no plaintext for now, the session goes on.
        return BCTBX_ERROR_NET_WANT_READ;
    case sipReadScreen::streamResult::kind::broken:
        break;
    }
    return BCTBX_ERROR_NET_CONN_RESET;
}

__attribute__((visibility("default"))) int32_t bctbx_ssl_handshake(bctbx_ssl_context_t* ssl_ctx)
{
    // Nothing is screened in a handshake, but the mark lets bctbx_recv note the session's socket
    // before the first bctbx_ssl_read. Without a screen the mark has no effect.
    const zuv::engine::tlsRecordLayer recordLayer(ssl_ctx);
    return zuv::engine::realSslHandshake(ssl_ctx);
}

} // extern "C"
