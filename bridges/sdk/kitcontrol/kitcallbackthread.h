#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zuv {

// The stand-in kit's own thread: the kit's callbacks run on it one after
// another, in the order they were posted, as a real kit calls back from a
// thread of its own rather than from the caller's.
class kitCallbackThread
{
public:
    kitCallbackThread() = default;
    ~kitCallbackThread();
    kitCallbackThread(const kitCallbackThread&) = delete;
    kitCallbackThread& operator=(const kitCallbackThread&) = delete;

    void start();
    // Drops what was not run yet and waits for the running callback.
    void stop();
    // Ignored while the thread is not running.
    void post(std::function<void()> callback);
    bool isCurrent() const;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace zuv
