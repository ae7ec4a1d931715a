#pragma once

namespace zuv::engine {

class sipReadScreen;

// The SIP library reads through the TLS library's helpers (bctoolbox):
// bctbx_recvfrom for datagrams, bctbx_recv for connections and
// bctbx_ssl_read for what TLS decrypted. The engine defines these names
// itself, ahead of the helpers' own in the symbol search order, and hands
// the reads of SIP sockets to the installed screen; every other read, and
// every read while no screen is installed, goes straight to the helpers'
// own. The record layer of TLS reads its socket inside bctbx_ssl_read and
// bctbx_ssl_handshake: those bytes are ciphertext and pass untouched, and
// tell the screen which session reads which connection.
class linphoneReadHooks
{
public:
    // Whether the library's reads come here: the names resolve to the
    // engine's definitions where the library looks them up, and the
    // helpers' own ones are found behind them.
    static bool inForce();
    // Reads of SIP sockets go through screen from now on; null: no engine
    // runs, and nothing is screened.
    static void install(sipReadScreen* screen);
};

} // namespace zuv::engine
