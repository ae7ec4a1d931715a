// The report-descriptor parser. Items are read as USB HID defines them (a
// prefix byte, then 0, 1, 2 or 4 little-endian data bytes; long items are
// skipped); global and local state apply to the main items that follow,
// and each main item adds its fields to the report of its id and type
// within the current top-level collection.
#include "descriptorparser.h"
#include "transportlog.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t maxReportSize = 256;
constexpr uint32_t maxReportCount = 12288;
// Counted in bits: 16384 bytes make 131072. Under this bound byte_size reaches 16384 at most,
// which fits its 16-bit cast.
constexpr uint64_t maxReportBits = 16384 * 8;
constexpr int maxDepth = 32;
constexpr size_t maxPendingUsages = 12288;

struct descriptorItem {
    uint8_t tag; // the prefix without its size bits
    uint8_t size;
    uint32_t data;
};

// One usage or one completed range, waiting for the next main item. maximum is inclusive and
// equals usage for a single one, so maximum - usage + 1 counts the usages named.
struct pendingUsage {
    uint16_t page;
    uint16_t usage;
    uint32_t maximum;
};

// Widens by the size the item was stored in: 0x81 in one byte gives -127, in two bytes 129.
// Without it a negative logical minimum would read as a large positive number.
int32_t signExtended(uint32_t data, uint8_t size)
{
    if (size == 1)
        return static_cast<int8_t>(data & 0xFFu);
    if (size == 2)
        return static_cast<int16_t>(data & 0xFFFFu);
    return static_cast<int32_t>(data);
}

// One parse of one descriptor. The object owns the report list it builds until take() hands it
// over, so a refusal halfway frees the partial list in the destructor. The bytes are borrowed and
// must outlive the object.
class descriptorParser
{
public:
    descriptorParser(const uint8_t* bytes, size_t length)
        : m_bytes(bytes)
        , m_length(length)
    {
    }

    ~descriptorParser() { free_report_descriptions(m_reports); }

    bool parse()
    {
        size_t position = 0;
        descriptorItem item{};
        while (position < m_length) {
            if (!readItem(position, item) || !apply(item))
                return false;
        }
        if (m_depth != 0)
            return refuse("Report descriptor ends inside a collection.");
        return true;
    }

    report_description* take() { return std::exchange(m_reports, nullptr); }

private:
    bool refuse(const char* text)
    {
        transport_log(OS_LOG_ERROR, "%s", text);
        return false;
    }

    // Moves position past one item or refuses. position stays within m_length, so the subtractions
    // below cannot wrap. The two low prefix bits select the size: prefix 0x26 is tag 0x24 with two
    // data bytes, and FF 7F after it reads as 0x7FFF.
    bool readItem(size_t& position, descriptorItem& item)
    {
        const uint8_t prefix = m_bytes[position++];
        if (prefix == 0xFE) {
            // A long item: its data size, its tag, then the data.
            if (m_length - position < 2 || m_length - position - 2 < m_bytes[position])
                return refuse("Report descriptor truncated inside a long item.");
            position += 2 + m_bytes[position];
            // apply has no case for this tag, so the item passes without effect; a short item
            // cannot yield it, since prefix & 0xFC clears the bit that 0xFE has set.
            item = descriptorItem{0xFE, 0, 0};
            return true;
        }
        static const uint8_t sizes[] = {0, 1, 2, 4};
        item.tag = prefix & 0xFC;
        item.size = sizes[prefix & 3];
        if (m_length - position < item.size)
            return refuse("Report descriptor truncated inside an item.");
        item.data = 0;
        for (uint8_t i = 0; i < item.size; ++i)
            item.data |= uint32_t(m_bytes[position + i]) << (8 * i);
        position += item.size;
        return true;
    }

    // False stops the parse. Global values overwrite their field and stay in force for later main
    // items, while usages gather in m_pending and are used up by the next main item or collection.
    bool apply(const descriptorItem& item)
    {
        switch (item.tag) {
        case 0x04: m_page = uint16_t(item.data); return true;
        case 0x14: m_logicalMinimum = signExtended(item.data, item.size); return true;
        // Kept as an item, size included, since whether it is read as signed depends on the
        // logical minimum in force when the main item comes.
        case 0x24: m_logicalMaximum = item; return true;
        case 0x64: m_unit = item.data; return true;
        case 0x74: return storeBounded(m_reportSize, item.data, maxReportSize, "Report size %u is out of range.");
        case 0x94: return storeBounded(m_reportCount, item.data, maxReportCount, "Report count %u is out of range.");
        case 0x84: return reportId(item.data);
        case 0xA4:
        case 0xB4: transport_log(OS_LOG_WARN, "Ignoring USB HID push/pop type 0x%02x\n", item.tag); return true;
        case 0x08: return addUsage(item, item.data & 0xFFFFu);
        case 0x18: m_minimum = item; m_hasMinimum = true; return completeRange();
        case 0x28: m_maximum = item; m_hasMaximum = true; return completeRange();
        case 0xA0: return collection();
        case 0xC0: return endCollection();
        case 0x80:
        case 0x90:
        case 0xB0: return mainItem(item.tag, item.data);
        default: return true;
        }
    }

    bool storeBounded(uint32_t& target, uint32_t value, uint32_t maximum, const char* text)
    {
        if (value > maximum) {
            transport_log(OS_LOG_ERROR, text, value);
            return false;
        }
        target = value;
        return true;
    }

    bool reportId(uint32_t id)
    {
        // 0 is the stored default for reports without an id, and data of up to four bytes has to
        // fit the 8-bit field.
        if (id == 0 || id > 255) {
            transport_log(OS_LOG_ERROR, "Invalid report id %u.", id);
            return false;
        }
        m_reportId = uint8_t(id);
        return true;
    }

    // A 4-byte usage carries its own page in its high half.
    uint16_t pageOf(const descriptorItem& item) const { return item.size == 4 ? uint16_t(item.data >> 16) : m_page; }

    bool addUsage(const descriptorItem& item, uint32_t maximum)
    {
        if (m_pending.size() >= maxPendingUsages)
            return refuse("Too many usages before one main item.");
        m_pending.push_back(pendingUsage{pageOf(item), uint16_t(item.data & 0xFFFFu), maximum});
        return true;
    }

    // Usage Minimum and Maximum, in either order, make one range.
    bool completeRange()
    {
        // Waits for the other half. Both flags drop once the pair is whole, so a second pair
        // before the same main item makes a second range.
        if (!m_hasMinimum || !m_hasMaximum)
            return true;
        m_hasMinimum = m_hasMaximum = false;
        const uint32_t last = m_maximum.data & 0xFFFFu;
        if (last < (m_minimum.data & 0xFFFFu))
            return refuse("Usage range ends before it begins.");
        return addUsage(m_minimum, last);
    }

    // Settles an unfinished range before m_pending is looked at; a lone maximum is dropped.
    // m_pending itself stays for the caller to use and empty.
    void clearLocals()
    {
        // A lone Usage Minimum stands for itself.
        if (m_hasMinimum && m_pending.size() < maxPendingUsages)
            m_pending.push_back(pendingUsage{pageOf(m_minimum), uint16_t(m_minimum.data), m_minimum.data & 0xFFFFu});
        m_hasMinimum = m_hasMaximum = false;
    }

    bool collection()
    {
        clearLocals();
        if (m_depth >= maxDepth)
            return refuse("Collections nested too deeply.");
        // Only the outermost collection names the reports and starts a new group; its first usage
        // gives page and usage. lastReport() marks the end of the list here, so reportFor searches
        // just what is added after it.
        if (m_depth++ == 0) {
            m_collectionPage = m_pending.empty() ? m_page : m_pending.front().page;
            m_collectionUsage = m_pending.empty() ? 0 : m_pending.front().usage;
            m_collectionStart = lastReport();
        }
        m_pending.clear();
        return true;
    }

    bool endCollection()
    {
        clearLocals();
        if (m_depth == 0)
            return refuse("End of a collection that was not begun.");
        // Usages declared after the last main item describe no field. clearLocals has run first,
        // so a lone Usage Minimum counts here too.
        if (!m_pending.empty())
            return refuse("Finished parsing collection but we have unattached usage sections. Aborting.");
        if (--m_depth == 0) {
            // Main items outside any collection get reports of their own.
            m_collectionPage = 0;
            m_collectionUsage = 0;
            m_collectionStart = lastReport();
        }
        return true;
    }

    int32_t logicalMaximum() const
    {
        // Positive extents are unsigned: a one-byte maximum of 0xFF is 255.
        return m_logicalMinimum >= 0 ? static_cast<int32_t>(m_logicalMaximum.data)
                                     : signExtended(m_logicalMaximum.data, m_logicalMaximum.size);
    }

    report_description* lastReport() const
    {
        report_description* last = m_reports;
        while (last && last->next)
            last = last->next;
        return last;
    }

    // The report of this id and type in the current top-level collection; a
    // new one at the end of the list when there is none yet.
    report_description* reportFor(uint32_t type)
    {
        report_description* first = m_collectionStart ? m_collectionStart->next : m_reports;
        for (report_description* report = first; report; report = report->next) {
            if (report->report_id == m_reportId && report->type == type)
                return report;
        }
        // Zeroed memory gives an empty usage list, size 0 and a null next. It must come from the C
        // allocator, because free_report_descriptions releases it with free.
        auto* report = static_cast<report_description*>(calloc(1, sizeof(report_description)));
        if (!report) {
            refuse("Failed to allocate report description");
            return nullptr;
        }
        report->report_id = m_reportId;
        report->type = type;
        report->usage_page = m_collectionPage;
        report->usage = m_collectionUsage;
        if (report_description* last = lastReport())
            last->next = report;
        else
            m_reports = report;
        return report;
    }

    // Fills one description from the state in force now; the caller links it. report_count is this
    // description's share of the fields, not the main item's whole count, and byte_size rounds its
    // bits up: 3 fields of 1 bit take 1 byte.
    usage_description* describe(const pendingUsage& usage, uint32_t flags, uint32_t count, uint64_t bitOffset)
    {
        auto* description = static_cast<usage_description*>(calloc(1, sizeof(usage_description)));
        if (!description) {
            refuse("Failed to allocate usage description");
            return nullptr;
        }
        description->usage_page = usage.page;
        description->usage = usage.usage;
        description->usage_maximum = usage.maximum;
        description->flags = flags;
        description->logical_minimum = m_logicalMinimum;
        description->logical_maximum = logicalMaximum();
        description->report_count = uint16_t(count);
        description->report_size = uint16_t(m_reportSize);
        description->units = m_unit;
        description->byte_size = uint16_t((uint64_t(m_reportSize) * count + 7) / 8);
        description->bit_offset = uint32_t(bitOffset);
        return description;
    }

    // The usage descriptions of one main item's fields, starting at offset:
    // an array's usages share its whole field; variable fields take one
    // usage each in order, a range as many as it names, the last usage the
    // rest; usages beyond the fields are dropped.
    bool describeFields(uint32_t flags, uint64_t offset, usage_description** tail)
    {
        // A main item without usages, such as padding, still gets one description, with usage 0 on
        // the current page.
        if (m_pending.empty())
            m_pending.push_back(pendingUsage{m_page, 0, 0});
        const bool array = !(flags & HID_FLAG_VARIABLE);
        uint32_t used = 0;
        for (size_t i = 0; i < m_pending.size() && used < m_reportCount; ++i) {
            const pendingUsage& usage = m_pending[i];
            const uint32_t span = usage.maximum - usage.usage + 1;
            const bool last = i + 1 == m_pending.size();
            // With size 1, count 8 and the usages 1 to 3, then 5: the range takes 3 fields at
            // offset + 0, and usage 5, being the last, the other 5 at offset + 3. An array leaves
            // used at 0, so each of its usages gets the full count at the same offset.
            const uint32_t count = array ? m_reportCount : last ? m_reportCount - used : std::min(span, m_reportCount - used);
            usage_description* description = describe(usage, flags, count, offset + uint64_t(used) * m_reportSize);
            if (!description)
                return false;
            *tail = description;
            tail = &description->next;
            used += array ? 0 : count;
        }
        return true;
    }

    bool mainItem(uint32_t type, uint32_t flags)
    {
        clearLocals();
        const uint64_t bits = uint64_t(m_reportSize) * m_reportCount;
        // Size or count 0 leaves nothing to place, but the usages must still go, or they would
        // attach to the next main item.
        if (bits == 0) {
            m_pending.clear();
            return true;
        }
        // Counted per id and type over the whole descriptor, not per collection: a second
        // top-level collection that reuses an id and type gets its own report, but its fields
        // start after those of the first.
        uint64_t& offset = m_reportBits[{m_reportId, type}];
        if (offset + bits > maxReportBits)
            return refuse("Report is longer than a device may send.");
        report_description* report = reportFor(type);
        if (!report)
            return false;
        usage_description** tail = &report->usage_descriptions;
        while (*tail)
            tail = &(*tail)->next;
        // On failure the descriptions made so far are already linked to their report, so the
        // destructor frees them.
        if (!describeFields(flags, offset, tail))
            return false;
        report->size += bits;
        offset += bits;
        m_pending.clear();
        return true;
    }

    const uint8_t* m_bytes;
    size_t m_length;
    report_description* m_reports = nullptr;
    // The last report before the current top-level collection began.
    report_description* m_collectionStart = nullptr;
    std::map<std::pair<uint8_t, uint32_t>, uint64_t> m_reportBits;
    std::vector<pendingUsage> m_pending;
    descriptorItem m_minimum{};
    descriptorItem m_maximum{};
    bool m_hasMinimum = false;
    bool m_hasMaximum = false;
    descriptorItem m_logicalMaximum{};
    int32_t m_logicalMinimum = 0;
    uint16_t m_page = 0;
    uint32_t m_unit = 0;
    uint32_t m_reportSize = 0;
    uint32_t m_reportCount = 0;
    uint8_t m_reportId = 0;
    int m_depth = 0;
    uint16_t m_collectionPage = 0;
    uint16_t m_collectionUsage = 0;
};

} // namespace

// Each report's usages go before the report itself, and next is read before its node is freed.
// Null is an empty list.
void free_report_descriptions(report_description* list)
{
    while (list) {
        report_description* next = list->next;
        while (list->usage_descriptions) {
            usage_description* following = list->usage_descriptions->next;
            free(list->usage_descriptions);
            list->usage_descriptions = following;
        }
        free(list);
        list = next;
    }
}

uint8_t parse_report_descriptor(size_t length, const uint8_t* bytes, report_description** out)
{
    if (!out)
        return 0;
    if (length == 0)
        return 1;
    *out = nullptr;
    if (!bytes || length > HID_MAX_DESCRIPTOR_LENGTH) {
        transport_log(OS_LOG_ERROR, "Report descriptor of %zu bytes refused.", length);
        return 0;
    }
    // The vector and the map can throw. The exception has to stop here, since the function is
    // declared with C linkage; unwinding destroys the parser and with it the partial list.
    try {
        descriptorParser parser(bytes, length);
        if (!parser.parse())
            return 0;
        *out = parser.take();
        return 1;
    } catch (const std::bad_alloc&) {
        transport_log(OS_LOG_ERROR, "Failed to allocate usage description");
        return 0;
    }
}
