// libFuzzer entry for the event channel's frame parser: whatever the wire
// carries, the parser returns, reports only catalogue events, and keeps its
// log excerpts short.
#include "backend/eventcatalogue.h"
#include "backend/frameparser.h"

#include <cstddef>
#include <cstdint>

using zuv::frameParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const frameParser::frame frame = frameParser::parse(text);

    if (frame.type != frameParser::frameType::events && !frame.events.isEmpty())
        __builtin_trap();
    if (frame.type != frameParser::frameType::close && frame.closeCode != -1)
        __builtin_trap();
    for (const frameParser::event& event : frame.events) {
        if (event.catalogueIndex < 0 || event.catalogueIndex >= zuv::eventCatalogue::entries().size())
            __builtin_trap();
    }
    if (frame.problems.size() > 3)
        __builtin_trap();
    for (const frameParser::problem& problem : frame.problems) {
        if (problem.description.isEmpty() || problem.data.size() > frameParser::maxExcerptLength + 40)
            __builtin_trap();
    }
    return 0;
}
