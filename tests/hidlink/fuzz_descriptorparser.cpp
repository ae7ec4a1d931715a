// libFuzzer entry for the report-descriptor parser: whatever a device hands
// over, the parser returns, a refusal leaves no list, and every list it
// returns keeps its fields inside their reports.
#include "hidlink/descriptorparser.h"
#include "descriptorinvariants.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    report_description* reports = nullptr;
    const bool parsed = parse_report_descriptor(size, data, &reports);
    if (!parsed && reports)
        __builtin_trap();
    if (parsed && descriptorFault(reports))
        __builtin_trap();
    free_report_descriptions(reports);
    return 0;
}
