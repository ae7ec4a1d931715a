#pragma once

/* A HID transport as the device manager reaches it: the device records that
 * enumeration returns, the handle of an opened device, the callbacks of its
 * receive thread, and the table of operations. The USB table ("USB") works
 * on Linux hidraw nodes; the same functions are exported for other users.
 * Whatever these functions allocate is freed by the matching free function. */

#include "hidlinkexport.h"
#include "hidrecords.h"
#include "platform.h"
#include "transportlog.h"

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Length of the device's texts, terminator included. */
#define HID_DEVICE_TEXT_LENGTH 64

/* Codes of the exception callback: the device went away, or reading failed
 * for another reason. */
#define HID_EXCEPTION_DEVICE_LOST (-2)
#define HID_EXCEPTION_READ_FAILED (-1)

/* One top-level collection of a hidraw node. A node may hold several; they
 * then share its path. */
typedef struct hid_collection {
    /* set by the usage setters, cleared once the output report is queued */
    uint8_t output_pending;
    uint16_t usage_page;
    uint16_t usage;
    char* path;
    /* 1 when the node's reports carry a report id byte */
    uint8_t numbered_reports;
    /* the longest report of each type in bytes, report id byte included;
     * 0 when the collection has none of that type */
    uint16_t input_report_length;
    uint16_t output_report_length;
    uint16_t feature_report_length;
    /* the pending output report (id byte first), only while opened for I/O */
    uint8_t* output_report;
    /* this collection's reports; the list goes on into the next collection's */
    report_description* report_descriptions;
    struct hid_collection* next;
} hid_collection;

/* One headset: every interface with the same serial string. */
typedef struct hid_device {
    /* the node of the first interface found */
    char* path;
    uint16_t vendor_id;
    uint16_t product_id;
    uint16_t version;
    wchar_t manufacturer[HID_DEVICE_TEXT_LENGTH];
    wchar_t product[HID_DEVICE_TEXT_LENGTH];
    wchar_t serial[HID_DEVICE_TEXT_LENGTH];
    hid_collection* collections;
    struct hid_device* next;
} hid_device;

/* One value of a report: a button's state (one byte, 0 or 1) or a field's
 * bytes, least significant first. */
typedef struct usage_value {
    uint16_t usage_page;
    uint16_t usage;
    uint8_t* data;
    uint16_t length;
    struct usage_value* next;
} usage_value;

/* An opened device, owned by the transport until close_device. */
typedef struct hid_handle hid_handle;

/* Called on the device's receive thread: the values of one input report
 * (the list is freed when the callback returns), or the end of reading with
 * one of the exception codes above. */
typedef void (*hid_data_callback)(hid_handle* handle, usage_value* values);
typedef void (*hid_exception_callback)(hid_handle* handle, int32_t code);

typedef struct hid_transport {
    const char* name;
    void (*set_logging_handler)(os_platform_log_sink sink);
    hid_device* (*get_device_list)(uint16_t vendor_id, uint16_t product_id, const wchar_t* serial,
                                   const uint16_t* usage_pages, uint8_t page_count, const uint16_t* usages,
                                   uint8_t usage_count);
    void (*free_hid_device_list)(hid_device* list);
    hid_handle* (*open_device)(hid_device* device, hid_data_callback data_callback,
                               hid_exception_callback exception_callback);
    void (*close_device)(hid_handle* handle);
    report_description* (*examine_device_description)(hid_handle* handle);
    uint8_t (*write_device)(hid_handle* handle, uint32_t* bytes_queued);
    uint8_t (*set_usage)(hid_handle* handle, uint16_t usage_page, uint16_t usage);
    uint8_t (*unset_usage)(hid_handle* handle, uint16_t usage_page, uint16_t usage);
    uint8_t (*set_usage_value)(hid_handle* handle, uint16_t usage_page, uint16_t usage, uint32_t value);
    uint8_t (*set_usage_value_array)(hid_handle* handle, uint16_t usage_page, uint16_t usage, const uint8_t* data,
                                     uint16_t length);
    usage_value* (*get_feature_report)(hid_handle* handle, uint8_t report_id);
    void (*free_usage_value_list)(usage_value* list);
} hid_transport;

/* The USB HID transport on hidraw. */
extern const hid_transport usb_hid_transport;

/* set_logging_handler comes from transportlog.h. */

/* The same operations as exports, and those the table does not carry.
 * vendor_id and product_id 0 and a null serial match any device; an empty
 * page or usage list passes every collection. */
HIDLINK_EXPORT hid_device* get_device_list(uint16_t vendor_id, uint16_t product_id, const wchar_t* serial,
                                           const uint16_t* usage_pages, uint8_t page_count, const uint16_t* usages,
                                           uint8_t usage_count);
HIDLINK_EXPORT void free_hid_device_list(hid_device* list);
HIDLINK_EXPORT void free_hid_device(hid_device* device);
HIDLINK_EXPORT hid_handle* open_device(hid_device* device, hid_data_callback data_callback,
                                       hid_exception_callback exception_callback);
HIDLINK_EXPORT void close_device(hid_handle* handle);
HIDLINK_EXPORT report_description* examine_device_description(hid_handle* handle);
/* type: HID_REPORT_INPUT, HID_REPORT_OUTPUT or HID_REPORT_FEATURE */
HIDLINK_EXPORT uint8_t get_report_count(hid_handle* handle, uint32_t type, uint16_t usage_page, uint16_t usage,
                                        uint16_t* count);
HIDLINK_EXPORT uint8_t get_report_id(hid_handle* handle, uint32_t type, uint16_t usage_page, uint16_t usage,
                                     uint16_t* report_id);
HIDLINK_EXPORT uint8_t set_usage(hid_handle* handle, uint16_t usage_page, uint16_t usage);
HIDLINK_EXPORT uint8_t unset_usage(hid_handle* handle, uint16_t usage_page, uint16_t usage);
HIDLINK_EXPORT uint8_t set_usage_value(hid_handle* handle, uint16_t usage_page, uint16_t usage, uint32_t value);
HIDLINK_EXPORT uint8_t set_usage_value_array(hid_handle* handle, uint16_t usage_page, uint16_t usage,
                                             const uint8_t* data, uint16_t length);
HIDLINK_EXPORT uint8_t write_device(hid_handle* handle, uint32_t* bytes_queued);
/* report: the report id byte first (0 when the reports are unnumbered) */
HIDLINK_EXPORT uint8_t write_device_raw(hid_handle* handle, const uint8_t* report, int32_t length,
                                        uint32_t* bytes_queued);
HIDLINK_EXPORT usage_value* get_feature_report(hid_handle* handle, uint8_t report_id);
HIDLINK_EXPORT void free_usage_value_list(usage_value* list);
HIDLINK_EXPORT void print_hid_device(const hid_device* device);

#ifdef __cplusplus
}
#endif
