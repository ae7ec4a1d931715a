// A hidraw node's report descriptor may hold several top-level collections;
// the parser tags each report with its collection's page and usage, so one
// run of reports with the same tag is one collection.
#include "hidcollection.h"
#include "descriptorparser.h"
#include "hidrawops.h"
#include "transportlog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

namespace {

// The division rounds up, so a report of 9 bits takes 2 data bytes and counts as 3 with the id
// byte.
uint16_t reportBytes(const report_description* report)
{
    // The id byte comes first, also for unnumbered reports.
    return uint16_t(1 + (report->size + 7) / 8);
}

// Returns a pointer so that measure can both compare and raise the field; a type outside the three
// gives null, which measure skips.
uint16_t* lengthOf(hid_collection* collection, uint32_t type)
{
    switch (type) {
    case HID_REPORT_INPUT: return &collection->input_report_length;
    case HID_REPORT_OUTPUT: return &collection->output_report_length;
    case HID_REPORT_FEATURE: return &collection->feature_report_length;
    default: return nullptr;
    }
}

// Leaves the largest report of each type in the length fields, which must start at zero. It walks
// to the null end of the descriptions, not to hid_collection_reports_end, so it has to run before
// the collection is chained to a next one.
void measure(hid_collection* collection)
{
    for (const report_description* report = collection->report_descriptions; report; report = report->next) {
        uint16_t* length = lengthOf(collection, report->type);
        if (length && reportBytes(report) > *length)
            *length = reportBytes(report);
    }
}

// Gives null only for an empty list.
report_description* lastOf(report_description* reports)
{
    while (reports && reports->next)
        reports = reports->next;
    return reports;
}

// Takes the reports over only on success; after a null return they are still the caller's to free.
// The list must hold at least one report, since page and usage are read from the first, and must
// end at the collection's own last report for measure. The path is duplicated, and a null path
// stays null.
hid_collection* newCollection(const char* path, report_description* reports, uint8_t numbered)
{
    auto* collection = static_cast<hid_collection*>(calloc(1, sizeof(hid_collection)));
    char* pathCopy = path ? strdup(path) : nullptr;
    if (!collection || (path && !pathCopy)) {
        transport_log(OS_LOG_ERROR, "Failed memory allocation for the collection!");
        free(collection);
        free(pathCopy);
        return nullptr;
    }
    collection->path = pathCopy;
    collection->numbered_reports = numbered;
    collection->usage_page = reports->usage_page;
    collection->usage = reports->usage;
    collection->report_descriptions = reports;
    measure(collection);
    return collection;
}

report_description* copyReport(const report_description* report)
{
    auto* copy = static_cast<report_description*>(malloc(sizeof(report_description)));
    if (!copy)
        return nullptr;
    *copy = *report;
    // The structure copy also took over the source's links. Both are cleared before anything can
    // fail, so that freeing a half-built copy cannot reach the source's nodes.
    copy->next = nullptr;
    copy->usage_descriptions = nullptr;
    usage_description** tail = &copy->usage_descriptions;
    for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next) {
        auto* usageCopy = static_cast<usage_description*>(malloc(sizeof(usage_description)));
        if (!usageCopy) {
            free_report_descriptions(copy);
            return nullptr;
        }
        *usageCopy = *usage;
        usageCopy->next = nullptr;
        *tail = usageCopy;
        // Moving the tail on keeps the usages in their source order.
        tail = &usageCopy->next;
    }
    return copy;
}

// Builds a separate collection from the source's own reports alone. The lengths are measured anew,
// and the output buffer is never taken from the source: it is a fresh zeroed one, or null when not
// for I/O or without output reports.
hid_collection* copyCollection(const hid_collection* source, uint8_t forIo)
{
    report_description* reports = nullptr;
    report_description** tail = &reports;
    // In a chained list the last report links on to the next collection's first, so a walk to null
    // would copy foreign reports too.
    const report_description* end = hid_collection_reports_end(source);
    for (const report_description* report = source->report_descriptions; report != end; report = report->next) {
        if (!(*tail = copyReport(report))) {
            free_report_descriptions(reports);
            return nullptr;
        }
        tail = &(*tail)->next;
    }
    // A source without reports gives null as well, because newCollection reads the first one.
    if (!reports)
        return nullptr;
    hid_collection* copy = newCollection(source->path, reports, source->numbered_reports);
    if (!copy) {
        free_report_descriptions(reports);
        return nullptr;
    }
    if (forIo && copy->output_report_length > 0) {
        copy->output_report = static_cast<uint8_t*>(calloc(copy->output_report_length, 1));
        if (!copy->output_report) {
            transport_log(OS_LOG_ERROR, "Failed memory allocation for the output report!");
            // The copy owns the reports by now, so this frees them with it; freeing them
            // separately would be a double free.
            hid_collections_free(copy);
            return nullptr;
        }
    }
    return copy;
}

report_description* readDescriptor(int fd, const char* path)
{
    const hidraw_ops* ops = hidraw_current_ops();
    int size = 0;
    if (ops->ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) {
        hidraw_log_error(OS_LOG_WARN, "Failed to get the report descriptor size", path, errno);
        return nullptr;
    }
    // Checked before the size is converted to unsigned and used as the length of the descriptor.
    if (size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE) {
        transport_log(OS_LOG_WARN, "Report descriptor of %d bytes refused, for %s", size, path);
        return nullptr;
    }
    hidraw_report_descriptor descriptor{};
    // The kernel reads this field to know how many bytes to hand over, so it must be set before
    // the call.
    descriptor.size = uint32_t(size);
    if (ops->ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) {
        hidraw_log_error(OS_LOG_WARN, "Failed to get the report descriptor", path, errno);
        return nullptr;
    }
    report_description* reports = nullptr;
    // A parse that succeeds without giving a report counts as a failure too, so callers get either
    // null or at least one report.
    if (!parse_report_descriptor(descriptor.size, descriptor.value, &reports) || !reports) {
        transport_log(OS_LOG_WARN, "Failed to create report descriptions! (%s)", path);
        free_report_descriptions(reports);
        return nullptr;
    }
    return reports;
}

} // namespace

void hid_log_open_failure(const char* path, int error)
{
    if (error == EACCES || error == EPERM)
        transport_log(OS_LOG_ERROR,
                      "No permission to open the headset node %s: install the headset udev rules "
                      "(packaging/70-hidlink-headsets.rules, see the README) and replug the headset",
                      path);
    else
        hidraw_log_error(OS_LOG_WARN, "Failed to open device interface", path, error);
}

hid_collection* hid_collections_from_node(const char* path)
{
    const hidraw_ops* ops = hidraw_current_ops();
    const int fd = ops->open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        hid_log_open_failure(path, errno);
        return nullptr;
    }
    report_description* reports = readDescriptor(fd, path);
    // The descriptor is only needed for the two queries, so it is closed whether they worked or
    // not.
    ops->close(fd);
    return reports ? hid_collections_from_reports(path, reports) : nullptr;
}

hid_collection* hid_collections_from_reports(const char* path, report_description* reports)
{
    // Worked out over the whole node before the split: one nonzero id in any collection marks all
    // of them as numbered.
    uint8_t numbered = 0;
    for (const report_description* report = reports; report; report = report->next)
        numbered |= report->report_id != 0 ? 1 : 0;
    hid_collection* list = nullptr;
    while (reports) {
        report_description* last = reports;
        // Only neighbours are joined: reports tagged A, A, B, A give three collections, the last A
        // apart from the first two.
        while (last->next && last->next->usage_page == reports->usage_page && last->next->usage == reports->usage)
            last = last->next;
        report_description* rest = last->next;
        // Cut before newCollection, so that its measuring stops at this run;
        // hid_collections_append links the descriptions again.
        last->next = nullptr;
        hid_collection* collection = newCollection(path, reports, numbered);
        if (!collection) {
            // At this point the reports are in three separate pieces: this run, the unsplit rest,
            // and those already owned by the list.
            free_report_descriptions(reports);
            free_report_descriptions(rest);
            hid_collections_free(list);
            return nullptr;
        }
        hid_collections_append(&list, collection);
        reports = rest;
    }
    return list;
}

// All or nothing: one failed copy frees those made before it. An empty list also gives null.
hid_collection* hid_collections_copy(const hid_collection* list, uint8_t for_io)
{
    hid_collection* copies = nullptr;
    for (const hid_collection* collection = list; collection; collection = collection->next) {
        hid_collection* copy = copyCollection(collection, for_io);
        if (!copy) {
            hid_collections_free(copies);
            return nullptr;
        }
        hid_collections_append(&copies, copy);
    }
    return copies;
}

// Keeps two chains in step. With A holding r1, r2 and B holding r3, appending B gives A, B and
// also r1, r2, r3, so A's reports end at r3. Unless the list is empty, its last collection must
// have a description to link from.
void hid_collections_append(hid_collection** list, hid_collection* more)
{
    if (!*list) {
        *list = more;
        return;
    }
    hid_collection* last = *list;
    while (last->next)
        last = last->next;
    last->next = more;
    if (more)
        lastOf(last->report_descriptions)->next = more->report_descriptions;
}

hid_collection* hid_collections_take_first(hid_collection** list)
{
    hid_collection* first = *list;
    if (!first)
        return nullptr;
    if (first->next) {
        // Read while first is still linked, as the start of the next collection is the only mark
        // of where first's reports end.
        report_description* end = first->next->report_descriptions;
        for (report_description* report = first->report_descriptions; report; report = report->next) {
            if (report->next == end) {
                report->next = nullptr;
                break;
            }
        }
    }
    *list = first->next;
    first->next = nullptr;
    return first;
}

void hid_collections_free(hid_collection* list)
{
    // Taking collections off one by one cuts their descriptions apart, so each report is freed
    // once, with its owner.
    while (hid_collection* collection = hid_collections_take_first(&list)) {
        free_report_descriptions(collection->report_descriptions);
        free(collection->output_report);
        free(collection->path);
        free(collection);
    }
}

const report_description* hid_collection_reports_end(const hid_collection* collection)
{
    return collection->next ? collection->next->report_descriptions : nullptr;
}

// Type and id must both match, since an input and an output report can share an id. The search
// stops at the collection's end, so a report of a later collection on the same node is not found
// here.
const report_description* hid_collection_report(const hid_collection* collection, uint32_t type, uint8_t report_id)
{
    const report_description* end = hid_collection_reports_end(collection);
    for (const report_description* report = collection->report_descriptions; report != end; report = report->next) {
        if (report->type == type && report->report_id == report_id)
            return report;
    }
    return nullptr;
}
