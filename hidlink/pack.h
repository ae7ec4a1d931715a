#pragma once

/* Byte-level packing and unpacking driven by format strings, over a cursor
 * on a caller's buffer. Results: 0 success, 1 failure; a failed element
 * leaves the cursor where it was. Wide texts are 16-bit units. Format
 * characters: a d i one byte, b e 16-bit, c f 32-bit, g h 64-bit, m byte
 * array, n unit array, s 8-bit text, w wide text; others are skipped. */

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum pack_byte_order { PACK_LITTLE_ENDIAN = 0, PACK_BIG_ENDIAN = 1 };
enum pack_mode { PACK_READ = 0, PACK_WRITE = 1 };

typedef struct pack_buffer {
    uint8_t* data;
    uint64_t size;
    uint64_t position;
    uint32_t byte_order;
    uint32_t mode;
} pack_buffer;

typedef struct pack_blob {
    uint64_t size;
    uint8_t* data;
} pack_blob;

typedef struct pack_u16_array {
    uint64_t count;
    uint16_t* data;
    uint8_t reserved;
    uint8_t byte_order;
} pack_u16_array;

int pack_init_read(pack_buffer* buffer, const pack_blob* blob, uint32_t byte_order);
int pack_init_write(pack_buffer* buffer, const pack_blob* blob, uint32_t byte_order);

/* Values: integers by value, 'm' a pack_blob*, 'n' a pack_u16_array*, 's' a
 * terminated char*, 'w' a terminated uint16_t*. */
int pack_to_blob(pack_blob* blob, uint32_t byte_order, const char* format, ...);
int pack_to_buffer(pack_buffer* buffer, const char* format, ...);
int pack_to_buffer_v(pack_buffer* buffer, const char* format, va_list values);
/* References: uint8_t*, uint16_t*, uint32_t*, uint64_t*; 'm' a pack_blob*
 * and 'n' a pack_u16_array* that receive new data; 's' a char**, 'w' a
 * uint16_t** that receive a new terminated text. What is allocated is the
 * caller's, released with pack_free. */
int unpack_from_blob(const pack_blob* blob, uint32_t byte_order, const char* format, ...);
int unpack_from_buffer(pack_buffer* buffer, const char* format, ...);
int unpack_from_buffer_v(pack_buffer* buffer, const char* format, va_list references);
void pack_free(void* allocation);

int pack_write_u8(pack_buffer* buffer, uint8_t value);
int pack_write_u16(pack_buffer* buffer, uint16_t value);
int pack_write_u32(pack_buffer* buffer, uint32_t value);
int pack_write_u64(pack_buffer* buffer, uint64_t value);
int pack_write_bytes(pack_buffer* buffer, const uint8_t* bytes, uint64_t count);
int pack_write_blob(pack_buffer* buffer, const pack_blob* blob);
int pack_write_u16_array(pack_buffer* buffer, const pack_u16_array* array);
int pack_write_text(pack_buffer* buffer, const char* text);
int pack_write_wide_text(pack_buffer* buffer, const uint16_t* text);

int pack_read_u8(pack_buffer* buffer, uint8_t* value);
int pack_read_u16(pack_buffer* buffer, uint16_t* value);
int pack_read_u32(pack_buffer* buffer, uint32_t* value);
int pack_read_u64(pack_buffer* buffer, uint64_t* value);
int pack_read_blob(pack_buffer* buffer, pack_blob* blob);
int pack_read_u16_array(pack_buffer* buffer, pack_u16_array* array);
int pack_read_text(pack_buffer* buffer, char** text);
int pack_read_wide_text(pack_buffer* buffer, uint16_t** text);
/* The 'n' form, or else a 16-bit byte length and that many bytes taken as
 * units with their bytes swapped. */
int pack_read_u16_array_or_bytes(pack_buffer* buffer, pack_u16_array* array);

/* Zero-copy: references into the buffer. */
int pack_peek_blob(pack_buffer* buffer, const uint8_t** bytes, uint16_t* count);
int pack_peek_units(pack_buffer* buffer, const uint8_t** units, uint16_t* count);
int pack_peek_text(pack_buffer* buffer, const char** text, uint16_t* length);

void pack_reset(pack_buffer* buffer);
int pack_discard(pack_buffer* buffer, uint64_t count);
uint64_t pack_remaining(const pack_buffer* buffer);
uint8_t pack_host_is_little_endian(void);

#ifdef __cplusplus
}
#endif
