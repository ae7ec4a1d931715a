#pragma once

#include <QtGlobal>

// A loopback TCP port that nothing listens on at the moment of the call,
// for a peer that must be given its port before the test's application
// object exists; 0 when none could be found. Another process may take it
// in between, so use it at once.
quint16 freeLoopbackPort();

// A loopback port free for both UDP and TCP at the moment of the call (SIP
// listens on both); 0 when none was found.
quint16 freeLoopbackSipPort();

// A loopback UDP port p with p + 2 free as well (an RTP port and the next
// stream's); 0 when none was found.
quint16 freeLoopbackRtpPort();
