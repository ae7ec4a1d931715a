// FIFO queues of pointers: a semaphore-mode queue blocks its consumer until
// an item arrives (no cap on the count, so no wake-up is lost); an
// event-mode queue sets an event that a consumer polls for.
#include "platform.h"

#include <cstdlib>

namespace {

// The queue owns the node, while the item stays the caller's and is not freed here.
struct queueNode {
    void* item;
    queueNode* next;
};

} // namespace

// The mutex guards head, tail and count. An empty queue has both head and tail null, and at most
// one of event and semaphore is set.
struct os_platform_queue {
    queueNode* head;
    queueNode* tail;
    int count;
    os_platform_mutex* mutex;
    os_platform_event* event;
    os_platform_semaphore* semaphore;
};

namespace {

// Also takes a half-built queue: calloc left its missing members null, and the destroy calls
// accept that. It does not lock, so no other thread may still be using the queue.
void freeQueue(os_platform_queue* queue)
{
    while (queue->head) {
        queueNode* next = queue->head->next;
        free(queue->head);
        queue->head = next;
    }
    os_platform_destroy_event(queue->event);
    os_platform_destroy_semaphore(queue->semaphore);
    os_platform_destroy_mutex(queue->mutex);
    free(queue);
}

// The line number is the caller's, telling which creation step failed.
os_platform_queue* refuseQueue(os_platform_queue* queue, int line, const char* what)
{
    os_platform_log(OS_LOG_ERROR, "os_platform_create_queue:%d: %s", line, what);
    freeQueue(queue);
    return nullptr;
}

} // namespace

os_platform_queue* os_platform_create_queue(uint8_t use_event, uint8_t use_semaphore)
{
    if (use_event && use_semaphore) {
        os_platform_log(OS_LOG_ERROR, "Cannot use event and semaphore");
        return nullptr;
    }
    auto* queue = static_cast<os_platform_queue*>(calloc(1, sizeof(os_platform_queue)));
    if (!queue)
        return nullptr;
    if (use_semaphore && !(queue->semaphore = os_platform_create_semaphore(0, 0)))
        return refuseQueue(queue, __LINE__, "Failed to create semaphore");
    if (use_event && !(queue->event = os_platform_create_event()))
        return refuseQueue(queue, __LINE__, "Failed to create event!");
    if (!(queue->mutex = os_platform_create_mutex()))
        return refuseQueue(queue, __LINE__, "Failed to create mutex!");
    return queue;
}

void os_platform_push_queue(void* item, os_platform_queue* queue)
{
    if (!queue)
        return;
    // Allocated before locking, so the mutex is held only while linking.
    auto* node = static_cast<queueNode*>(calloc(1, sizeof(queueNode)));
    if (!node) {
        os_platform_log(OS_LOG_ERROR, "%s: Out of memory", "os_platform_push_queue");
        return;
    }
    node->item = item;
    if (os_platform_lock_mutex(queue->mutex, OS_PLATFORM_WAIT_FOREVER) != 0) {
        free(node);
        return;
    }
    // In an empty queue tail is null and the node becomes head as well as tail.
    if (queue->tail)
        queue->tail->next = node;
    else
        queue->head = node;
    queue->tail = node;
    ++queue->count;
    os_platform_unlock_mutex(queue->mutex);
    // Signalled after linking, so a woken consumer can find the item. If another consumer takes it
    // before this line, the event stays set on an empty queue; the next pop returns null and
    // resets it.
    if (queue->event)
        os_platform_set_event(queue->event);
    if (queue->semaphore && os_platform_give_semaphore(queue->semaphore) != 0)
        os_platform_log(OS_LOG_ERROR, "%s: Failed to give semaphore", "os_platform_push_queue");
}

void* os_platform_pop_queue(os_platform_queue* queue)
{
    if (!queue)
        return nullptr;
    // Taken before the mutex: waiting with the mutex held would keep the push that ends the wait
    // from linking its item.
    if (queue->semaphore && os_platform_take_semaphore(queue->semaphore, OS_PLATFORM_WAIT_FOREVER) != 0) {
        os_platform_log(OS_LOG_ERROR, "%s: Failed to take semaphore", "os_platform_pop_queue");
        return nullptr;
    }
    if (os_platform_lock_mutex(queue->mutex, OS_PLATFORM_WAIT_FOREVER) != 0)
        return nullptr;
    void* item = nullptr;
    // The list can be empty even after a successful take, because os_platform_remove_from_queue
    // leaves the semaphore's count alone. The result is then null.
    if (queueNode* node = queue->head) {
        item = node->item;
        queue->head = node->next;
        // Otherwise the next push would write through a tail that points to the freed node.
        if (!queue->head)
            queue->tail = nullptr;
        --queue->count;
        free(node);
    }
    // Reset under the mutex, so that a push cannot be lost between the two.
    if (queue->event && !queue->head)
        os_platform_reset_event(queue->event);
    os_platform_unlock_mutex(queue->mutex);
    return item;
}

int os_platform_queue_count(os_platform_queue* queue)
{
    if (!queue || os_platform_lock_mutex(queue->mutex, OS_PLATFORM_WAIT_FOREVER) != 0)
        return -1;
    // A snapshot: other threads may change the count as soon as the mutex is released.
    const int count = queue->count;
    os_platform_unlock_mutex(queue->mutex);
    return count;
}

os_platform_event* os_platform_queue_event(os_platform_queue* queue)
{
    return queue ? queue->event : nullptr;
}

// Unlinks every node holding the item, not just the first. Walking by the address of the link
// makes the head no special case. Removing A from A, B, A leaves head and tail at B and count 1.
void os_platform_remove_from_queue(void* item, os_platform_queue* queue)
{
    if (!queue || os_platform_lock_mutex(queue->mutex, OS_PLATFORM_WAIT_FOREVER) != 0)
        return;
    queueNode** link = &queue->head;
    // Rebuilt during the walk as the last node kept, so it stays null if none remain.
    queue->tail = nullptr;
    while (*link) {
        queueNode* node = *link;
        if (node->item == item) {
            *link = node->next;
            --queue->count;
            free(node);
        } else {
            queue->tail = node;
            link = &node->next;
        }
    }
    os_platform_unlock_mutex(queue->mutex);
}

// Clears the caller's pointer, so a second call through it does nothing. Items still queued are
// not freed.
void os_platform_destroy_queue(os_platform_queue** queue)
{
    if (!queue || !*queue)
        return;
    freeQueue(*queue);
    *queue = nullptr;
}
