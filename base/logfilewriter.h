#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace zuv {

// Writes the log's lines to the day file from a thread of its own, in
// batches: a caller only copies its line into a ring of bytes. What is
// queued reaches the file at flush(), at destruction and, when the process
// crashes, from the crash handler (plain write(2) of the queued bytes).
class logFileWriter
{
public:
    logFileWriter();
    ~logFileWriter();

    // Lines queued from now on go to path (appended; created user-only by
    // the first of them); the ones queued before go to the previous file
    // first. The same path again lets go of a file that was removed.
    void setFile(const QByteArray& path);
    // Queues one whole line.
    void append(const QByteArray& line);
    // Returns once every line queued so far is in the file.
    void flush();

private:
    void run();
    // Writes what is queued (or, with extra, also that line after it);
    // false once the crash handler has taken over.
    bool writePending(const QByteArray& extra = QByteArray());
    // With m_writeMutex held.
    void openIfClosed();
    void copyIn(const QByteArray& line);
    static void flushOnCrash();

    const size_t m_capacity;
    std::unique_ptr<char[]> m_ring;
    // Bytes queued and bytes written since the start; positions in the ring
    // are these modulo the capacity.
    std::atomic<size_t> m_queued{0};
    std::atomic<size_t> m_written{0};
    std::atomic<int> m_fd{-1};
    QByteArray m_path;

    // Callers queue under this one; the writer thread sleeps on it.
    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    bool m_writerIdle = false;
    bool m_stopping = false;

    // One normal write at a time (writer thread, flush, a caller with a full ring).
    std::mutex m_writeMutex;
    // The thread in a normal write, and whether the crash handler took over:
    // each side announces itself before looking at the other.
    std::atomic<pid_t> m_writingThread{0};
    std::atomic<bool> m_crashed{false};

    std::thread m_thread;
};

} // namespace zuv
