/*
 * Runs posted functions in order on one worker thread. The queue and the running flag share
 * m_mutex, and m_wake tells the worker that either changed.
 */
#include "kitcallbackthread.h"

namespace zuv {

kitCallbackThread::~kitCallbackThread()
{
    stop();
}

void kitCallbackThread::start()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        return;
    m_running = true;
    m_thread = std::thread(&kitCallbackThread::run, this);
}

void kitCallbackThread::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (!m_thread.joinable())
        return;
    // A callback that shuts the kit down cannot wait for itself.
    if (isCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

void kitCallbackThread::post(std::function<void()> callback)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_queue.push_back(std::move(callback));
    }
    m_wake.notify_one();
}

bool kitCallbackThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void kitCallbackThread::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_running || !m_queue.empty(); });
        // Tested before the queue, so a stop wins even when the wake-up came from a newly posted
        // callback.
        if (!m_running)
            return;
        std::function<void()> callback = std::move(m_queue.front());
        m_queue.pop_front();
        // The lock is released while the callback runs, so the callback may itself call post or
        // stop; both take m_mutex and would deadlock otherwise.
        lock.unlock();
        callback();
        lock.lock();
    }
}

} // namespace zuv
