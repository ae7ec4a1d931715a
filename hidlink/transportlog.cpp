#include "transportlog.h"

#include <atomic>

namespace {

std::atomic<os_platform_log_sink> transportSink{nullptr};

} // namespace

void set_logging_handler(os_platform_log_sink sink)
{
    transportSink.store(sink);
}

void transport_log(int level, const char* format, ...)
{
    const os_platform_log_sink sink = transportSink.load();
    if (!sink || !format)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    os_platform_vformat(text, sizeof text, format, arguments);
    va_end(arguments);
    sink(level, text);
}
