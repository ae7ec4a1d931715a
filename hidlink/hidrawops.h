#pragma once

/* The system calls of the hidraw transport: device nodes and the sysfs tree
 * that describes them. Tests replace them to drive a simulated headset; the
 * defaults are the real calls. */

#include <poll.h>
#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HIDRAW_SYSFS_CLASS "/sys/class/hidraw"
#define HIDRAW_DEVICE_FOLDER "/dev"

typedef void (*hidraw_entry_callback)(const char* name, void* context);

typedef struct hidraw_ops {
    int (*open)(const char* path, int flags);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* buffer, size_t size);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeout_ms);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    /* calls entry for every name in the folder except "." and ".."; 0, or
     * -1 with errno */
    int (*list_directory)(const char* path, hidraw_entry_callback entry, void* context);
    /* reads at most size - 1 bytes of a file and terminates them; the bytes
     * read, or -1 with errno */
    ssize_t (*read_file)(const char* path, char* buffer, size_t size);
} hidraw_ops;

/* The calls in use: the machine's, or the simulator's when
 * ZUV_HIDLINK_SIMULATOR names a folder (hidrawsimulator.h). */
const hidraw_ops* hidraw_current_ops(void);
/* The machine's own calls, whatever is in use. */
const hidraw_ops* hidraw_system_ops(void);
/* Replaces them; null restores the default. Only while no device is open. */
void hidraw_set_ops(const hidraw_ops* ops);

/* Logs "message, for path -> errno(n): text" through the transport's sink. */
void hidraw_log_error(int level, const char* message, const char* path, int error);

#ifdef __cplusplus
}
#endif
