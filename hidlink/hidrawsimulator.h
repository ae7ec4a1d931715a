#pragma once

/* Simulated headsets in place of the machine's, for demos and end-to-end
 * tests of programs that load the library: with ZUV_HIDLINK_SIMULATOR
 * naming a folder when the transport's calls are first used, enumeration
 * reads <folder>/sys/class/hidraw as it would /sys/class/hidraw, and a
 * node <folder>/dev/hidrawN is a SOCK_SEQPACKET socket served by a
 * simulator program (tests/hidlink/simheadset). Everything above the
 * system calls stays the same.
 *
 * The node's socket speaks one exchange per message. open() connects and
 * sends an open request; the answer carries the node's data socket as a
 * passed descriptor: input reports are read from it and output reports
 * written to it as on hidraw. The connection stays as the open file's
 * control line: each ioctl() on the data socket goes over it as a request
 * with the argument's bytes and comes back as an answer with the result,
 * errno and the argument's bytes. Closing the file closes both. */

#include "hidrawops.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HIDRAW_SIMULATOR_VARIABLE "ZUV_HIDLINK_SIMULATOR"

enum { HIDRAW_SIMULATOR_OPEN = 0x4F50454E, HIDRAW_SIMULATOR_IOCTL = 0x494F4354 };

typedef struct hidraw_simulator_request {
    uint32_t operation; /* HIDRAW_SIMULATOR_OPEN or HIDRAW_SIMULATOR_IOCTL */
    int32_t flags;      /* open: its flags */
    uint64_t ioctl;     /* ioctl: the request; _IOC_SIZE of it argument bytes follow */
} hidraw_simulator_request;

typedef struct hidraw_simulator_answer {
    int32_t result; /* open: 0, or -1; ioctl: its result */
    int32_t error;  /* errno when result is -1; an ioctl's argument bytes follow */
} hidraw_simulator_answer;

/* The largest argument an ioctl request can name. */
#define HIDRAW_SIMULATOR_MAX_ARGUMENT 16383

/* The simulated calls for the folder in ZUV_HIDLINK_SIMULATOR, or null when
 * it is not set (or longer than a socket path allows, which is logged). */
const hidraw_ops* hidraw_simulator_ops(void);

#ifdef __cplusplus
}
#endif
