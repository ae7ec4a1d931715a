#pragma once

/* Text duplication, hexadecimal rendering and small array helpers. */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

char* text_duplicate(const char* text);
wchar_t* wide_text_duplicate(const wchar_t* text);

/* Four upper-case digits per unit (two per byte), each group followed by the
 * separator, the last one by the terminator; only whole groups that fit the
 * output are written. Result: the groups written. */
size_t hex_from_units(const uint16_t* units, size_t count, char* out, size_t out_size, char separator);
size_t hex_from_bytes(const uint8_t* bytes, size_t count, char* out, size_t out_size, char separator);
/* The same, space-separated, in a new text the caller frees with free(). */
char* hex_units_text(const uint16_t* units, size_t count);
char* hex_bytes_text(const uint8_t* bytes, size_t count);

uint32_t max_u32(uint32_t a, uint32_t b);
uint32_t min_u32(uint32_t a, uint32_t b);
uint8_t contains_u32(uint32_t value, const uint32_t* array, size_t count);
/* An empty array matches every value. */
uint8_t contains_u16(uint16_t value, const uint16_t* array, size_t count);

#ifdef __cplusplus
}
#endif
