#include "base/logfilewriter.h"

#include "platform/crashhandler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuv {

namespace {

constexpr size_t ringBytes = 4 * 1024 * 1024;
// Longer lines (whole reply bodies) are written at once instead of queued.
constexpr size_t longestQueuedLine = ringBytes / 4;
// How long the writer thread lets lines gather before it writes them, unless
// the ring fills up first: one wake-up per record would cost more than the write.
constexpr auto gatherTime = std::chrono::milliseconds(2);
constexpr size_t eagerFill = ringBytes / 4;
// How long the crash handler lets a write in progress on another thread finish.
constexpr int crashWaitMs = 2000;

std::atomic<logFileWriter*> instanceForCrash{nullptr};

// Writes the ring's bytes [from, to) (positions since the start) to fd.
void writeRange(int fd, const char* ring, size_t capacity, size_t from, size_t to)
{
    if (fd < 0 || from >= to)
        return;
    const size_t start = from % capacity;
    const size_t length = to - from;
    const size_t first = std::min(length, capacity - start);
    crashHandler::writeAll(fd, ring + start, first);
    crashHandler::writeAll(fd, ring, length - first);
}

} // namespace

logFileWriter::logFileWriter()
    : m_capacity(ringBytes)
    // Left unfilled: only what the lines reach becomes resident.
    , m_ring(std::make_unique_for_overwrite<char[]>(ringBytes))
{
    instanceForCrash = this;
    crashHandler::setFlushHook(&logFileWriter::flushOnCrash);
    crashHandler::install();
    m_thread = std::thread([this] { run(); });
}

logFileWriter::~logFileWriter()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    m_thread.join();
    writePending();
    instanceForCrash = nullptr;
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void logFileWriter::setFile(const QByteArray& path)
{
    std::lock_guard queueLock(m_queueMutex);
    writePending();
    std::lock_guard writeLock(m_writeMutex);
    const int old = m_fd.exchange(-1);
    if (old >= 0)
        ::close(old);
    m_path = path;
}

void logFileWriter::append(const QByteArray& line)
{
    const size_t length = size_t(line.size());
    std::lock_guard lock(m_queueMutex);
    // Opened before the line is queued: the crash handler writes to it.
    if (m_fd.load(std::memory_order_relaxed) < 0 && !m_path.isEmpty()) {
        std::lock_guard writeLock(m_writeMutex);
        openIfClosed();
    }
    if (length > longestQueuedLine) {
        writePending(line);
        return;
    }
    while (m_capacity - (m_queued.load() - m_written.load()) < length) {
        // Full: the caller writes, rather than wait for the writer thread.
        if (!writePending())
            return;
    }
    copyIn(line);
    if (m_writerIdle || m_queued.load() - m_written.load() > eagerFill) {
        m_writerIdle = false;
        m_wake.notify_one();
    }
}

void logFileWriter::flush()
{
    writePending();
}

void logFileWriter::run()
{
    crashHandler::addAlternateStack();
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        if (m_queued.load() == m_written.load()) {
            if (m_stopping)
                return;
            m_writerIdle = true;
            m_wake.wait(lock);
            continue;
        }
        if (!m_stopping)
            m_wake.wait_for(lock, gatherTime);
        lock.unlock();
        if (!writePending())
            return;
        lock.lock();
    }
}

bool logFileWriter::writePending(const QByteArray& extra)
{
    std::lock_guard lock(m_writeMutex);
    m_writingThread.store(::gettid());
    if (m_crashed.load()) {
        m_writingThread.store(0);
        return false;
    }
    const size_t from = m_written.load();
    const size_t to = m_queued.load(std::memory_order_acquire);
    // A file that could not be opened is tried again while there is something to write.
    if (from < to || !extra.isEmpty())
        openIfClosed();
    const int fd = m_fd.load();
    writeRange(fd, m_ring.get(), m_capacity, from, to);
    if (fd >= 0)
        crashHandler::writeAll(fd, extra.constData(), size_t(extra.size()));
    // Lines the file could not take are dropped: the ring must not stall.
    m_written.store(to, std::memory_order_release);
    m_writingThread.store(0);
    return true;
}

// Records tell who called whom: only the user reads them, also in a day file
// an older version created.
void logFileWriter::openIfClosed()
{
    if (m_fd.load() >= 0 || m_path.isEmpty())
        return;
    const int fd = ::open(m_path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    m_fd.store(fd);
}

void logFileWriter::copyIn(const QByteArray& line)
{
    const size_t queued = m_queued.load(std::memory_order_relaxed);
    const size_t start = queued % m_capacity;
    const size_t length = size_t(line.size());
    const size_t first = std::min(length, m_capacity - start);
    std::memcpy(m_ring.get() + start, line.constData(), first);
    std::memcpy(m_ring.get(), line.constData() + first, length - first);
    m_queued.store(queued + length, std::memory_order_release);
}

// Async-signal-safe: no locks, only atomics, nanosleep(2) and write(2).
void logFileWriter::flushOnCrash()
{
    logFileWriter* self = instanceForCrash.load();
    if (!self)
        return;
    self->m_crashed.store(true);
    const pid_t crashing = ::gettid();
    const timespec pause{0, 1000000};
    for (int i = 0; i < crashWaitMs; ++i) {
        const pid_t writing = self->m_writingThread.load();
        if (writing == 0 || writing == crashing)
            break;
        ::nanosleep(&pause, nullptr);
    }
    writeRange(self->m_fd.load(), self->m_ring.get(), self->m_capacity, self->m_written.load(),
               self->m_queued.load(std::memory_order_acquire));
}

} // namespace zuv
