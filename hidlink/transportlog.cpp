/*
 * Holds one process-wide sink pointer in an atomic, so the handler can be swapped while other
 * threads log. Each transport_log() call loads it once, so the pointer tested for null is also the
 * one called.
 */
#include "transportlog.h"

#include <atomic>

namespace {

std::atomic<os_platform_log_sink> transportSink{nullptr};

} // namespace

void set_logging_handler(os_platform_log_sink sink)
{
    transportSink.store(sink);
}

void transport_vlog_to(os_platform_log_sink sink, int level, const char* format, va_list arguments)
{
    if (!sink || !format)
        return;
    char text[1024];
    os_platform_vformat(text, sizeof text, format, arguments);
    sink(level, text);
}

void transport_log(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    transport_vlog_to(transportSink.load(), level, format, arguments);
    va_end(arguments);
}
