/*
 * Turns a fatal signal into a crash report and then lets the signal end the process. Ordinary code
 * prepares what the handler needs: paths and context are published through atomic pointers, and
 * breadcrumbs go into a ring of slots guarded by sequence numbers. The handler reads these without
 * taking a lock, since the thread it interrupted might hold one. The first crashing thread claims
 * handlingThread, runs the flush hook, writes the report and raises the signal again. Until a
 * report folder is set, a crash only runs the hook and ends the process.
 */
#include "platform/crashhandler.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zuv {

namespace {

constexpr std::array<int, 5> fatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int keptBreadcrumbs = 100;
constexpr int maxFrames = 64;
constexpr size_t alternateStackBytes = 64 * 1024;
// How long the handler waits for another thread's crash handling to end it.
constexpr int otherCrashWaitMs = 10000;

// Text the handler reads while another thread may replace it: replaced
// texts stay alive (they are few and small), so a pointer once read stays valid.
struct fixedText
{
    QByteArray bytes;
};

// Guards the vector alone. The handler never takes it: it reaches the texts through the atomic
// pointers.
QMutex textsMutex;
std::vector<std::unique_ptr<fixedText>> texts;

// The returned address stays good when the vector grows, because growth moves the owning pointers
// and not the texts they own.
const fixedText* keep(const QByteArray& bytes)
{
    QMutexLocker lock(&textsMutex);
    texts.push_back(std::make_unique<fixedText>(fixedText{bytes}));
    return texts.back().get();
}

// One breadcrumb; seq is odd while a writer fills it.
struct breadcrumbSlot
{
    // Rises by two with each write, so a reader that finds the same even value before and after
    // its copy knows nothing was written in between.
    std::atomic<unsigned> seq{0};
    // Which breadcrumb of the process this is; a reader skips a slot that
    // has moved on to a newer one or not yet been filled.
    std::atomic<unsigned> number{~0u};
    std::atomic<int> length{0};
    char bytes[crashHandler::breadcrumbBytes];
};

std::atomic<crashHandler::flushHook> flushHookInUse{nullptr};
std::atomic<const fixedText*> temporaryPath{nullptr};
std::atomic<const fixedText*> finalPath{nullptr};
std::atomic<const fixedText*> context{nullptr};
// Breadcrumb n lives in slot n % 100: number 250 goes into slot 50 and replaces number 150.
std::array<breadcrumbSlot, keptBreadcrumbs> breadcrumbSlots;
std::atomic<unsigned> nextBreadcrumb{0};
std::atomic<pid_t> handlingThread{0};
std::atomic<bool> installed{false};

// Copies breadcrumb number; false when a writer was busy with its slot meanwhile.
bool readSlot(unsigned number, char* target, int* length)
{
    const breadcrumbSlot& slot = breadcrumbSlots[number % keptBreadcrumbs];
    // The sequence is read before and after the copy. An odd value or another number means the
    // slot is of no use now; a changed value afterwards means the copy may be a mix of two
    // breadcrumbs.
    const unsigned before = slot.seq.load(std::memory_order_acquire);
    if ((before & 1u) || slot.number.load(std::memory_order_relaxed) != number)
        return false;
    *length = slot.length.load(std::memory_order_relaxed);
    std::memcpy(target, slot.bytes, size_t(*length));
    // Keeps the copy from being ordered after the second read of seq, which would make that check
    // worthless.
    std::atomic_thread_fence(std::memory_order_acquire);
    return slot.seq.load(std::memory_order_relaxed) == before && slot.number.load(std::memory_order_relaxed) == number;
}

void writeText(int fd, const char* text)
{
    crashHandler::writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, unsigned long long value, unsigned base)
{
    // Filled from the end backwards, so no reversing is needed: 255 in base 16 gives "ff". The
    // loop runs at least once, so 0 is written as "0". A 64-bit value has at most 20 decimal
    // digits, which fits.
    char digits[24];
    int at = sizeof digits;
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0);
    crashHandler::writeAll(fd, digits + at, sizeof digits - size_t(at));
}

void writeField(int fd, const char* name, unsigned long long value, bool hex)
{
    writeText(fd, name);
    writeText(fd, hex ? " 0x" : " ");
    writeNumber(fd, value, hex ? 16 : 10);
    writeText(fd, "\n");
}

void writeFrames(int fd)
{
    void* frames[maxFrames];
    // The innermost addresses are the handler's own; those of the interrupted code follow. Deeper
    // stacks are cut at maxFrames.
    const int count = ::backtrace(frames, maxFrames);
    for (int i = 0; i < count; ++i)
        writeField(fd, "frame", reinterpret_cast<unsigned long long>(frames[i]), true);
}

void writeBreadcrumbs(int fd)
{
    // With 250 breadcrumbs added so far this walks 150 to 249; with 40 it walks 0 to 39. One added
    // during the walk is not picked up.
    const unsigned end = nextBreadcrumb.load(std::memory_order_acquire);
    const unsigned begin = end > keptBreadcrumbs ? end - keptBreadcrumbs : 0;
    char copy[crashHandler::breadcrumbBytes];
    for (unsigned i = begin; i < end; ++i) {
        int length = 0;
        if (!readSlot(i, copy, &length))
            continue;
        writeText(fd, "breadcrumb ");
        crashHandler::writeAll(fd, copy, size_t(length));
        writeText(fd, "\n");
    }
}

// The module map as the kernel has it now; read here rather than kept, so
// that libraries loaded after start-up are in it too.
void writeMaps(int fd)
{
    writeText(fd, "maps\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(maps, buffer, sizeof buffer)) > 0)
        crashHandler::writeAll(fd, buffer, size_t(got));
    ::close(maps);
}

void writeReport(int signalNumber, const siginfo_t* info)
{
    const fixedText* temporary = temporaryPath.load();
    const fixedText* target = finalPath.load();
    if (!temporary || !target)
        return;
    // Mode 0600 lets only the owner read the report. Truncation clears what an earlier, unfinished
    // attempt under the same name may have left.
    const int fd = ::open(temporary->bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeField(fd, "signal", unsigned(signalNumber), false);
    // A negative code is written as its unsigned 32-bit value: SI_TKILL, which raise() and abort()
    // give, is -6 and appears as 4294967290.
    writeField(fd, "code", unsigned(info ? info->si_code : 0), false);
    writeField(fd, "address", info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0, true);
    writeField(fd, "thread", unsigned(::gettid()), false);
    writeField(fd, "time", unsigned(::time(nullptr)), false);
    if (const fixedText* text = context.load()) {
        writeText(fd, "context ");
        crashHandler::writeAll(fd, text->bytes.constData(), size_t(text->bytes.size()));
        writeText(fd, "\n");
    }
    writeFrames(fd);
    writeBreadcrumbs(fd);
    writeMaps(fd);
    ::close(fd);
    ::rename(temporary->bytes.constData(), target->bytes.constData());
}

void endWithDefaultAction(int signalNumber)
{
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    // Delivered when the handler returns; a fault also recurs by itself.
    ::raise(signalNumber);
}

void handleSignal(int signalNumber, siginfo_t* info, void*)
{
    const pid_t self = ::gettid();
    pid_t none = 0;
    // Zero means nobody is handling a crash, as no thread has the id 0. When the exchange fails,
    // it puts the holder's id into none, which tells a second signal on this thread from a crash
    // on another one.
    if (!handlingThread.compare_exchange_strong(none, self)) {
        // Another thread is writing its report and ends the process; a fault
        // inside this handler ends it at once.
        if (none != self) {
            // One millisecond a round, so about ten seconds in all before this thread stops
            // waiting and ends the process itself.
            const timespec pause{0, 1000000};
            for (int i = 0; i < otherCrashWaitMs; ++i)
                ::nanosleep(&pause, nullptr);
        }
        endWithDefaultAction(signalNumber);
        return;
    }
    // Runs before the report, so the hook has done its work even if writing the report fails.
    if (const crashHandler::flushHook hook = flushHookInUse.load())
        hook();
    writeReport(signalNumber, info);
    endWithDefaultAction(signalNumber);
}

} // namespace

void crashHandler::install()
{
    if (installed.exchange(true))
        return;
    // The first backtrace loads the unwinder, which allocates: not in the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    // The kernel keeps an alternate stack for each thread, so this covers the installing thread
    // only; other threads call addAlternateStack themselves.
    addAlternateStack();
    struct sigaction action = {};
    action.sa_sigaction = &handleSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Blocks all five while one is handled, so the raise at the end stays pending until the
    // handler returns.
    for (const int signalNumber : fatalSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : fatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void crashHandler::addAlternateStack()
{
    // Lives as long as the thread, which may be as long as the process.
    thread_local std::unique_ptr<char[]> memory;
    // A second call on the same thread keeps the stack already registered.
    if (memory)
        return;
    memory = std::make_unique<char[]>(alternateStackBytes);
    stack_t stack = {};
    stack.ss_sp = memory.get();
    stack.ss_size = alternateStackBytes;
    ::sigaltstack(&stack, nullptr);
}

void crashHandler::setFlushHook(flushHook hook)
{
    flushHookInUse = hook;
}

void crashHandler::setReportFolder(const QString& folder)
{
    if (folder.isEmpty()) {
        // The handler needs both paths, so clearing either is enough to stop new reports.
        finalPath = nullptr;
        temporaryPath = nullptr;
        return;
    }
    // Two 64-bit random numbers, each padded to 16 digits so that the name has 32 whatever their
    // values: 0x1f becomes fourteen zeros and "1f".
    const QByteArray id = QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0')
                          + QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    const QByteArray base = QFile::encodeName(folder) + '/' + id + reportSuffix;
    temporaryPath = keep(base + ".tmp");
    finalPath = keep(base);
}

void crashHandler::setContext(const QByteArray& json)
{
    context = keep(json);
}

void crashHandler::addBreadcrumb(const QByteArray& json)
{
    // Checked before a number is taken, so a dropped breadcrumb uses up no slot.
    if (json.isEmpty() || json.size() > breadcrumbBytes)
        return;
    const unsigned number = nextBreadcrumb.fetch_add(1, std::memory_order_acq_rel);
    breadcrumbSlot& slot = breadcrumbSlots[number % keptBreadcrumbs];
    const unsigned seq = slot.seq.load(std::memory_order_relaxed);
    // Marks the slot as being filled: a seq of 4 becomes 5 here and 6 at the end.
    slot.seq.store(seq | 1u, std::memory_order_relaxed);
    // Makes the odd seq visible before any of the new bytes, so a reader cannot take half-written
    // text for the old breadcrumb.
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(slot.bytes, json.constData(), size_t(json.size()));
    slot.length.store(int(json.size()), std::memory_order_relaxed);
    slot.number.store(number, std::memory_order_relaxed);
    // The release order pairs with the reader's acquire: whoever sees the new even value also sees
    // the bytes, length and number stored before it.
    slot.seq.store((seq | 1u) + 1u, std::memory_order_release);
}

void crashHandler::writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        // One write may take fewer bytes than offered, so the loop goes on from where it stopped.
        // Zero or an error ends it without a word, which keeps a full disk from holding up the
        // handler.
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= size_t(written);
    }
}

QList<QByteArray> crashHandler::breadcrumbs()
{
    QList<QByteArray> result;
    const unsigned end = nextBreadcrumb.load(std::memory_order_acquire);
    const unsigned begin = end > keptBreadcrumbs ? end - keptBreadcrumbs : 0;
    char copy[breadcrumbBytes];
    for (unsigned i = begin; i < end; ++i) {
        int length = 0;
        // Slots being rewritten at this moment are left out, so the list can be shorter than the
        // number kept.
        if (readSlot(i, copy, &length))
            result << QByteArray(copy, length);
    }
    return result;
}

} // namespace zuv
