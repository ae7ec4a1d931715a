#pragma once

/* The device manager's work queue and the one platform thread that runs it.
 * A task may wait for a delay first (on a timer, then it queues again).
 * Stopping ends the thread: joined when stopped from another thread, left to
 * end by itself when it stops itself; either way it frees what it still
 * holds. */

#include "devicemanager.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum device_task_kind { TASK_SEND = 1, TASK_RECONNECT = 2, TASK_REMOVE = 3, TASK_EXCEPTION = 4 };

typedef struct device_task {
    uint32_t kind;
    uint32_t usage_id;
    uint8_t* data;
    uint8_t size;
    uint32_t delay_ms;
    platform_presend_callback presend;
    void* argument;
    uint32_t handle;
} device_task;

typedef void (*device_task_runner)(const device_task* task);

/* A task with a copy of the data; null when memory runs out. */
device_task* task_create(uint32_t kind, uint32_t handle, const uint8_t* data, uint8_t size);
void task_free(device_task* task);
/* Takes the task; false (and the task freed) while no queue runs. */
uint8_t task_queue_push(device_task* task);
/* Makes the queue and starts the platform thread unless they run. */
uint8_t task_queue_start(device_task_runner runner);
void task_queue_stop(void);
/* Stops unless needed() says otherwise, asked when no start can come in
 * between. */
void task_queue_stop_unless(uint8_t (*needed)(void));

#ifdef __cplusplus
}
#endif
