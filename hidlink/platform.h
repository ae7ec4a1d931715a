/*
 * Declares a C interface of mostly opaque handles, so callers hold pointers whose layouts stay in
 * the implementation files. A queue is built from the other primitives: a mutex guards its list,
 * and either a semaphore blocks the consumer or an event lets it poll. Mutex and queue failures
 * are reported through the log, which drops records until os_platform_init has run, so that call
 * comes first.
 */
#pragma once

/* The platform layer: memory, recursive timed mutexes, semaphores, queues,
 * events, timers, threads, time and the process-wide log, on POSIX. Results
 * of the int operations: 0, -1 for a timeout, -2 for an error. */

#include "hidlinkexport.h"

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Compared for equality before a deadline is computed, so the longest finite timeout is 0xFFFFFFFE
   ms, about 49.7 days. */
#define OS_PLATFORM_WAIT_FOREVER 0xFFFFFFFFu

enum os_platform_log_level { OS_LOG_DEBUG = 0, OS_LOG_INFO = 1, OS_LOG_WARN = 2, OS_LOG_ERROR = 3 };

/* Called with the log's mutex held. The text is a stack buffer of the logging call, so a sink that
   keeps it must copy it; it carries no time prefix. */
typedef void (*os_platform_log_sink)(int level, const char* text);
typedef void (*os_platform_callback)(void* argument);

typedef struct os_platform_mutex os_platform_mutex;
typedef struct os_platform_semaphore os_platform_semaphore;
typedef struct os_platform_event os_platform_event;
typedef struct os_platform_queue os_platform_queue;
typedef struct os_platform_thread os_platform_thread;
typedef uintptr_t os_platform_timer;

void* os_platform_calloc(size_t count, size_t size);
void os_platform_free(void* pointer);

os_platform_mutex* os_platform_create_mutex(void);
void os_platform_destroy_mutex(os_platform_mutex* mutex);
/* A timeout of 0 still takes a free mutex. The owner may lock again, and owes one unlock for each
   successful lock. */
int os_platform_lock_mutex(os_platform_mutex* mutex, uint32_t timeout_ms);
int os_platform_unlock_mutex(os_platform_mutex* mutex);

/* maximum 0 means no cap */
os_platform_semaphore* os_platform_create_semaphore(uint32_t initial, uint32_t maximum);
void os_platform_destroy_semaphore(os_platform_semaphore* semaphore);
int os_platform_give_semaphore(os_platform_semaphore* semaphore);
int os_platform_take_semaphore(os_platform_semaphore* semaphore, uint32_t timeout_ms);

/* A manual-reset event on an eventfd, so it can be polled beside a device. */
os_platform_event* os_platform_create_event(void);
void os_platform_destroy_event(os_platform_event* event);
int os_platform_set_event(os_platform_event* event);
int os_platform_reset_event(os_platform_event* event);
int os_platform_event_fd(const os_platform_event* event);
/* Without wait_all the result is the index of the first set event in array order, so 0 then means
   events[0]. With wait_all, events may become set at different moments. */
int os_platform_wait_events(os_platform_event* const* events, uint32_t count, uint8_t wait_all,
                            uint32_t timeout_ms);

/* The two flags exclude each other. With neither, popping an empty queue returns null at once. */
os_platform_queue* os_platform_create_queue(uint8_t use_event, uint8_t use_semaphore);
void os_platform_push_queue(void* item, os_platform_queue* queue);
/* Null also reports a failure or an empty queue, so a pushed null item cannot be told from either. */
void* os_platform_pop_queue(os_platform_queue* queue);
int os_platform_queue_count(os_platform_queue* queue);
os_platform_event* os_platform_queue_event(os_platform_queue* queue);
void os_platform_remove_from_queue(void* item, os_platform_queue* queue);
void os_platform_destroy_queue(os_platform_queue** queue);

os_platform_timer os_platform_create_timer(uint32_t delay_ms, uint8_t periodic, os_platform_callback callback,
                                           void* argument);
void os_platform_delete_timer(os_platform_timer timer);

os_platform_thread* os_platform_start_thread(os_platform_callback function, void* argument);
int os_platform_join_thread(os_platform_thread* thread);

uint8_t os_platform_start_platform_thread(os_platform_callback entry, void* argument);
void os_platform_join_platform_thread(void);
uint8_t os_platform_platform_thread_exists(void);

int64_t os_platform_performance_counter(void);
/* An end of 0 counts as not yet taken and gives -1. Fractions are dropped: 1,500,000 ns is 1 ms. */
int64_t os_platform_elapsed_ms(int64_t start, int64_t end);
int64_t os_platform_elapsed_us(int64_t start, int64_t end);

void os_platform_seed_random(void);
/* From the calling thread's own generator. */
int os_platform_random(void);

/* Returns the untruncated length, so a result of size or more means the text was cut. */
int os_platform_format(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int os_platform_vformat(char* buffer, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

void os_platform_init(void);
void os_platform_deinit(void);
void os_platform_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
HIDLINK_EXPORT void os_platform_logging_handler(os_platform_log_sink sink);

#ifdef __cplusplus
}
#endif
