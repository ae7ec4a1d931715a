#include "taskqueue.h"
#include "platform.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// One life of the platform thread: its queue and its stop flag. The thread
// frees it when it ends, so one that stopped itself never touches the next.
struct platformRun {
    os_platform_queue* queue;
    device_task_runner runner;
    std::atomic<bool> stop{false};
    // The thread ran its entry, which frees the run when it ends.
    std::atomic<bool> entered{false};
};

// A delayed output holds back the later sends to the same usage of the
// same device, so that the device is left with the last value set (a call
// ended within the off-hook's delay leaves the headset on hook). Once due,
// the task is back in the queue and the entry stays until it runs; the
// sends held back run right after it.
struct delayedTask {
    uint64_t id;
    os_platform_timer timer;
    device_task* task;
    bool due;
    std::vector<device_task*> heldBack;
};

// Starting and stopping, one at a time; the thread never takes it, so a
// stop may wait for the thread while holding it.
std::mutex lifecycleMutex;
// The current run and the delayed tasks.
std::mutex queueMutex;
platformRun* currentRun = nullptr;
// Never destroyed: a platform thread that stopped itself may still be
// ending while the process exits.
std::vector<delayedTask>& delayed = *new std::vector<delayedTask>;
uint64_t lastDelayedId = 0;

void freeHeldBack(const delayedTask& entry)
{
    for (device_task* task : entry.heldBack)
        task_free(task);
}

// A delayed request (one with a pre-send step) holds nothing back: its
// delay only spreads requests out.
bool holdsBack(const device_task* delayedSend, const device_task* task)
{
    return delayedSend->kind == TASK_SEND && !delayedSend->presend && task->kind == TASK_SEND
        && task->handle == delayedSend->handle && task->usage_id == delayedSend->usage_id;
}

void freeRun(platformRun* run)
{
    // Nothing pushes to this queue any more: what is left is freed unrun.
    for (int left = os_platform_queue_count(run->queue); left > 0; --left)
        task_free(static_cast<device_task*>(os_platform_pop_queue(run->queue)));
    os_platform_destroy_queue(&run->queue);
    delete run;
}

// Called with queueMutex held.
bool pushLocked(device_task* task)
{
    if (!currentRun || currentRun->stop.load())
        return false;
    os_platform_push_queue(task, currentRun->queue);
    return true;
}

// Timer callback: the delay is over, the task queues again. The entry is
// named by its id, since a stop may have freed it meanwhile.
void delayOver(void* argument)
{
    const auto id = uint64_t(reinterpret_cast<uintptr_t>(argument));
    std::lock_guard<std::mutex> lock(queueMutex);
    for (auto entry = delayed.begin(); entry != delayed.end(); ++entry) {
        if (entry->id != id)
            continue;
        device_task* task = entry->task;
        os_platform_delete_timer(entry->timer);
        task->delay_ms = 0;
        if (pushLocked(task)) {
            entry->due = true;
            return;
        }
        task_free(task);
        freeHeldBack(*entry);
        delayed.erase(entry);
        return;
    }
}

// Called with queueMutex held: keeps the task behind a delayed one it must
// not overtake.
bool heldBackLocked(device_task* task)
{
    for (delayedTask& entry : delayed) {
        if (entry.task != task && holdsBack(entry.task, task)) {
            entry.heldBack.push_back(task);
            return true;
        }
    }
    return false;
}

// The tasks that were held back behind this one, now that its delay is
// over and it is about to run; empty for a task that was never delayed.
std::vector<device_task*> releaseHeldBack(const device_task* task)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    for (auto entry = delayed.begin(); entry != delayed.end(); ++entry) {
        if (entry->due && entry->task == task) {
            std::vector<device_task*> heldBack = std::move(entry->heldBack);
            delayed.erase(entry);
            return heldBack;
        }
    }
    return {};
}

// Starts the task's delay; the tasks after it stay held back behind it.
void delay(device_task* task, std::vector<device_task*> heldBack = {})
{
    std::lock_guard<std::mutex> lock(queueMutex);
    const uint64_t id = ++lastDelayedId;
    const os_platform_timer timer =
        os_platform_create_timer(task->delay_ms, 0, delayOver, reinterpret_cast<void*>(uintptr_t(id)));
    if (!timer) {
        platform_log(OS_LOG_ERROR, "Failed to create timer, skipping delayed task of type %u", task->kind);
        task_free(task);
        for (device_task* next : heldBack)
            task_free(next);
        return;
    }
    delayed.push_back({id, timer, task, false, std::move(heldBack)});
}

void runTask(const platformRun* run, device_task* task)
{
    if (task->presend)
        task->presend(task->argument);
    run->runner(task);
    task_free(task);
}

// A task the thread took: it waits (for its own delay, or behind another
// delayed send), or it runs, followed by what it held back.
void takeTask(const platformRun* run, device_task* task)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (heldBackLocked(task))
            return;
    }
    if (task->delay_ms) {
        delay(task);
        return;
    }
    std::vector<device_task*> heldBack = releaseHeldBack(task);
    runTask(run, task);
    for (auto next = heldBack.begin(); next != heldBack.end(); ++next) {
        if (run->stop.load()) {
            task_free(*next);
        } else if ((*next)->delay_ms) {
            delay(*next, {next + 1, heldBack.end()});
            return;
        } else {
            runTask(run, *next);
        }
    }
}

void platformThreadEntry(void* argument)
{
    auto* run = static_cast<platformRun*>(argument);
    run->entered.store(true);
    os_platform_seed_random();
    for (;;) {
        auto* task = static_cast<device_task*>(os_platform_pop_queue(run->queue));
        if (run->stop.load()) {
            task_free(task);
            break;
        }
        if (task)
            takeTask(run, task);
    }
    freeRun(run);
}

} // namespace

device_task* task_create(uint32_t kind, uint32_t handle, const uint8_t* data, uint8_t size)
{
    auto* task = static_cast<device_task*>(calloc(1, sizeof(device_task)));
    if (!task)
        return nullptr;
    task->kind = kind;
    task->handle = handle;
    if (data && size) {
        task->data = static_cast<uint8_t*>(malloc(size));
        if (!task->data) {
            free(task);
            return nullptr;
        }
        memcpy(task->data, data, size);
        task->size = size;
    }
    return task;
}

void task_free(device_task* task)
{
    if (!task)
        return;
    free(task->data);
    free(task);
}

uint8_t task_queue_push(device_task* task)
{
    if (!task)
        return 0;
    std::lock_guard<std::mutex> lock(queueMutex);
    if (pushLocked(task))
        return 1;
    task_free(task);
    return 0;
}

uint8_t task_queue_start(device_task_runner runner)
{
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (currentRun)
            return 1;
    }
    auto* run = new (std::nothrow) platformRun;
    if (!run || !(run->queue = os_platform_create_queue(0, 1))) {
        delete run;
        platform_log(OS_LOG_ERROR, "Failed to create platform queue.");
        return 0;
    }
    run->runner = runner;
    // Published before the thread starts, so that it can be stopped even if
    // the start is given up on.
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        currentRun = run;
    }
    if (os_platform_start_platform_thread(platformThreadEntry, run))
        return 1;
    platform_log(OS_LOG_ERROR, "Failed to create platform thread.");
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        currentRun = nullptr;
        run->stop.store(true);
        os_platform_push_queue(nullptr, run->queue);
    }
    os_platform_join_platform_thread();
    // A thread that started too late ended without running the entry.
    if (!run->entered.load())
        freeRun(run);
    return 0;
}

void task_queue_stop(void)
{
    task_queue_stop_unless(nullptr);
}

void task_queue_stop_unless(uint8_t (*needed)(void))
{
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    if (needed && needed())
        return;
    std::vector<delayedTask> waiting;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        platformRun* run = currentRun;
        if (!run)
            return;
        currentRun = nullptr;
        run->stop.store(true);
        // The wake-up: the semaphore has no cap, so it is never refused.
        os_platform_push_queue(nullptr, run->queue);
        waiting.swap(delayed);
    }
    for (const delayedTask& entry : waiting) {
        freeHeldBack(entry);
        // A due task is back in the queue, which frees it.
        if (entry.due)
            continue;
        os_platform_delete_timer(entry.timer);
        task_free(entry.task);
    }
    // Skipped on the platform thread itself, which then ends on its own.
    os_platform_join_platform_thread();
}
