#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>

namespace zuv {

// Catches the fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) of the
// process. The handler first runs the flush hook (the log's queued records),
// then, when a report folder is set, writes a report there: signal, fault
// address, thread, the pre-encoded context, backtrace addresses, the last
// breadcrumbs and a copy of /proc/self/maps. Then the signal takes its
// default action. Everything the handler touches is prepared beforehand, so
// it only reads memory and makes async-signal-safe system calls.
//
// Report file ("<32 hex digits>.crash", written as ".tmp" and renamed once
// whole), one field a line, the maps text last:
//   signal <n>  code <n>  address 0x<hex>  thread <tid>  time <unix seconds>
//   context <json>  frame 0x<hex> (innermost first)  breadcrumb <json>
//   maps  (then the maps text to the end)
class crashHandler
{
public:
    using flushHook = void (*)();

    // Installs the handlers and this thread's alternate stack; once per process.
    static void install();
    // An alternate stack for the calling thread, so that a stack overflow
    // there still reaches the handler.
    static void addAlternateStack();
    // Runs first in the handler; must be async-signal-safe.
    static void setFlushHook(flushHook hook);
    // Where reports go; empty: none is written.
    static void setReportFolder(const QString& folder);
    // A JSON object written into the report as it stands.
    static void setContext(const QByteArray& json);
    // Keeps one breadcrumb (a JSON object) among the last ones; longer ones
    // than breadcrumbBytes are dropped.
    static void addBreadcrumb(const QByteArray& json);
    // The breadcrumbs kept, oldest first.
    static QList<QByteArray> breadcrumbs();
    // Plain write(2) until done or failed; async-signal-safe, for flush hooks.
    static void writeAll(int fd, const char* bytes, size_t length);

    static constexpr int breadcrumbBytes = 1024;
    static constexpr auto reportSuffix = ".crash";
};

} // namespace zuv
