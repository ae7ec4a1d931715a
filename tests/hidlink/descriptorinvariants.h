#pragma once

// What must hold of every list the descriptor parser returns: known report
// types, reports no longer than a device may send, each field inside its
// report with its byte size, ranges that end after they begin.
#include "hidlink/hidrecords.h"

#include <cstdint>
#include <map>
#include <utility>

// The first fault found; null when there is none.
inline const char* descriptorFault(const report_description* reports)
{
    std::map<std::pair<uint8_t, uint32_t>, uint64_t> reportBits;
    for (const report_description* report = reports; report; report = report->next) {
        if (report->type != HID_REPORT_INPUT && report->type != HID_REPORT_OUTPUT && report->type != HID_REPORT_FEATURE)
            return "unknown report type";
        if (!report->usage_descriptions)
            return "report without fields";
        reportBits[{report->report_id, report->type}] += report->size;
    }
    for (const report_description* report = reports; report; report = report->next) {
        const uint64_t total = reportBits[{report->report_id, report->type}];
        if (total > 16384u * 8)
            return "report longer than a device may send";
        for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next) {
            const uint64_t bits = uint64_t(usage->report_count) * usage->report_size;
            if (usage->bit_offset + bits > total)
                return "field outside its report";
            if (usage->byte_size != (bits + 7) / 8)
                return "wrong byte size";
            if (usage->usage_maximum < usage->usage)
                return "range ends before it begins";
        }
    }
    return nullptr;
}
