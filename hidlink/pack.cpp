// Packing and unpacking of values in a chosen byte order. Every primitive
// checks the mode and the room left before it touches the buffer, so a
// failed element changes nothing.
#include "pack.h"

#include <cstdlib>
#include <cstring>

namespace {

// The position is compared with the size first, because the unsigned subtraction would otherwise
// wrap to a huge room. Comparing the difference also avoids a sum that could overflow: with size
// 10 and position 8, a count of 2 passes and 3 does not.
bool canWrite(const pack_buffer* buffer, uint64_t count)
{
    return buffer && buffer->mode == PACK_WRITE && buffer->data && buffer->position <= buffer->size
           && buffer->size - buffer->position >= count;
}

bool canRead(const pack_buffer* buffer, uint64_t count)
{
    return buffer && buffer->mode == PACK_READ && buffer->data && buffer->position <= buffer->size
           && buffer->size - buffer->position >= count;
}

// Does no checks of its own, so callers must have passed canWrite for all the bytes.
void putUnsigned(pack_buffer* buffer, uint64_t value, unsigned bytes)
{
    uint8_t* at = buffer->data + buffer->position;
    for (unsigned i = 0; i < bytes; ++i) {
        // Big-endian starts with the highest byte: 0x1234 in 2 bytes uses shifts 8 and 0 and gives
        // 12 34; little-endian uses 0 and 8 and gives 34 12.
        const unsigned shift = 8 * (buffer->byte_order == PACK_BIG_ENDIAN ? bytes - 1 - i : i);
        at[i] = uint8_t(value >> shift);
    }
    buffer->position += bytes;
}

// The inverse of putUnsigned, with the same shifts and the same need for a check beforehand, here
// canRead.
uint64_t takeUnsigned(pack_buffer* buffer, unsigned bytes)
{
    const uint8_t* at = buffer->data + buffer->position;
    uint64_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        const unsigned shift = 8 * (buffer->byte_order == PACK_BIG_ENDIAN ? bytes - 1 - i : i);
        // The byte is widened before the shift; as a plain int it could not be moved into the
        // upper half of a 64-bit value.
        value |= uint64_t(at[i]) << shift;
    }
    buffer->position += bytes;
    return value;
}

// The fixed-width writers all end here. They return 0 for success and 1 for failure, as the rest
// of the interface does.
int writeUnsigned(pack_buffer* buffer, uint64_t value, unsigned bytes)
{
    if (!canWrite(buffer, bytes))
        return 1;
    putUnsigned(buffer, value, bytes);
    return 0;
}

uint16_t swapped(uint16_t unit)
{
    return uint16_t((unit >> 8) | (unit << 8));
}

// Counts 16-bit units up to the terminating zero, so a character made of a surrogate pair counts
// as 2.
size_t unitLength(const uint16_t* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// Units in a buffer of the given order, from units of the host's (little) order.
void putUnits(pack_buffer* buffer, const uint16_t* units, uint64_t count, bool sourceBigEndian)
{
    // Units are swapped only when source and buffer orders differ. A host unit 0x1234 lies in
    // memory as 34 12; for a big-endian buffer it is swapped and lands as 12 34.
    const bool swap = sourceBigEndian != (buffer->byte_order == PACK_BIG_ENDIAN);
    for (uint64_t i = 0; i < count; ++i) {
        const uint16_t unit = swap ? swapped(units[i]) : units[i];
        // Copied bytewise because the position can be odd, and a 16-bit store there would be
        // misaligned.
        memcpy(buffer->data + buffer->position, &unit, 2);
        buffer->position += 2;
    }
}

// A 16-bit count, then count elements of elementSize bytes: where they start.
bool takeCounted(pack_buffer* buffer, unsigned elementSize, uint16_t* count)
{
    if (!canRead(buffer, 2))
        return false;
    const uint64_t start = buffer->position;
    *count = uint16_t(takeUnsigned(buffer, 2));
    // If the elements are not all there, the position goes back before the count, so the caller
    // can try another reading from the same place. A count of 3 with 2-byte elements needs 6 bytes
    // after the count.
    if (!canRead(buffer, uint64_t(*count) * elementSize)) {
        buffer->position = start;
        return false;
    }
    return true;
}

// Takes exactly one argument for each known letter, even when the write then fails, so later
// letters still meet their own arguments. Other characters take none and count as success.
int packValue(pack_buffer* buffer, char format, va_list* values)
{
    switch (format) {
    // Integers narrower than int are promoted when passed through an ellipsis, so they are fetched
    // as int and cut back to their width.
    case 'a': case 'd': case 'i': return pack_write_u8(buffer, uint8_t(va_arg(*values, int)));
    case 'b': case 'e': return pack_write_u16(buffer, uint16_t(va_arg(*values, int)));
    case 'c': case 'f': return pack_write_u32(buffer, va_arg(*values, uint32_t));
    case 'g': case 'h': return pack_write_u64(buffer, va_arg(*values, uint64_t));
    case 'm': return pack_write_blob(buffer, va_arg(*values, const pack_blob*));
    case 'n': return pack_write_u16_array(buffer, va_arg(*values, const pack_u16_array*));
    case 's': return pack_write_text(buffer, va_arg(*values, const char*));
    case 'w': return pack_write_wide_text(buffer, va_arg(*values, const uint16_t*));
    default: return 0;
    }
}

// Mirrors packValue letter by letter, but each argument is a pointer to where the result goes. For
// m, n, s and w the reader allocates memory that the caller has to free.
int unpackValue(pack_buffer* buffer, char format, va_list* references)
{
    switch (format) {
    case 'a': case 'd': case 'i': return pack_read_u8(buffer, va_arg(*references, uint8_t*));
    case 'b': case 'e': return pack_read_u16(buffer, va_arg(*references, uint16_t*));
    case 'c': case 'f': return pack_read_u32(buffer, va_arg(*references, uint32_t*));
    case 'g': case 'h': return pack_read_u64(buffer, va_arg(*references, uint64_t*));
    case 'm': return pack_read_blob(buffer, va_arg(*references, pack_blob*));
    case 'n': return pack_read_u16_array(buffer, va_arg(*references, pack_u16_array*));
    case 's': return pack_read_text(buffer, va_arg(*references, char**));
    case 'w': return pack_read_wide_text(buffer, va_arg(*references, uint16_t**));
    default: return 0;
    }
}

// Every element of the format, each with its own argument; a failed one
// does not stop the rest.
int eachElement(pack_buffer* buffer, const char* format, va_list arguments, int (*element)(pack_buffer*, char, va_list*))
{
    if (!format)
        return 1;
    va_list copy;
    // The elements get a pointer to this copy, so each fetch moves the same list on. The caller's
    // own list is not advanced, and taking the address of the parameter would fail where va_list
    // is an array type.
    va_copy(copy, arguments);
    int failed = 0;
    // Failures are gathered with OR, so the result is nonzero if one or more elements failed, but
    // it does not tell which.
    for (const char* at = format; *at; ++at)
        failed |= element(buffer, *at, &copy);
    va_end(copy);
    return failed;
}

// The buffer borrows the blob's memory and starts at position 0. The blob's data has to outlive
// the buffer, and its size is the limit for reads or writes.
int initBuffer(pack_buffer* buffer, const pack_blob* blob, uint32_t byteOrder, uint32_t mode)
{
    if (!buffer || !blob || !blob->data)
        return 1;
    *buffer = pack_buffer{blob->data, blob->size, 0, byteOrder, mode};
    return 0;
}

} // namespace

int pack_init_read(pack_buffer* buffer, const pack_blob* blob, uint32_t byte_order)
{
    return initBuffer(buffer, blob, byte_order, PACK_READ);
}

int pack_init_write(pack_buffer* buffer, const pack_blob* blob, uint32_t byte_order)
{
    return initBuffer(buffer, blob, byte_order, PACK_WRITE);
}

int pack_to_buffer_v(pack_buffer* buffer, const char* format, va_list values)
{
    return eachElement(buffer, format, values, packValue);
}

// Starts and ends the argument list around the va_list version; va_end has to run before the
// return, hence the stored result.
int pack_to_buffer(pack_buffer* buffer, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    const int failed = pack_to_buffer_v(buffer, format, values);
    va_end(values);
    return failed;
}

// On entry blob->size is the room available, on return the number of bytes written. The size is
// updated even if an element failed, so a blob reused for another pack needs its full size set
// again.
int pack_to_blob(pack_blob* blob, uint32_t byte_order, const char* format, ...)
{
    pack_buffer buffer;
    if (pack_init_write(&buffer, blob, byte_order) != 0)
        return 1;
    va_list values;
    va_start(values, format);
    const int failed = pack_to_buffer_v(&buffer, format, values);
    va_end(values);
    blob->size = buffer.position;
    return failed;
}

int unpack_from_buffer_v(pack_buffer* buffer, const char* format, va_list references)
{
    return eachElement(buffer, format, references, unpackValue);
}

int unpack_from_buffer(pack_buffer* buffer, const char* format, ...)
{
    va_list references;
    va_start(references, format);
    const int failed = unpack_from_buffer_v(buffer, format, references);
    va_end(references);
    return failed;
}

int unpack_from_blob(const pack_blob* blob, uint32_t byte_order, const char* format, ...)
{
    pack_buffer buffer;
    if (pack_init_read(&buffer, blob, byte_order) != 0)
        return 1;
    va_list references;
    va_start(references, format);
    const int failed = unpack_from_buffer_v(&buffer, format, references);
    va_end(references);
    return failed;
}

// Releases what the read functions return. They allocate with calloc, so free is the matching
// call, and null is allowed.
void pack_free(void* allocation)
{
    free(allocation);
}

int pack_write_u8(pack_buffer* buffer, uint8_t value) { return writeUnsigned(buffer, value, 1); }
int pack_write_u16(pack_buffer* buffer, uint16_t value) { return writeUnsigned(buffer, value, 2); }
int pack_write_u32(pack_buffer* buffer, uint32_t value) { return writeUnsigned(buffer, value, 4); }
int pack_write_u64(pack_buffer* buffer, uint64_t value) { return writeUnsigned(buffer, value, 8); }

int pack_write_bytes(pack_buffer* buffer, const uint8_t* bytes, uint64_t count)
{
    // A null pointer is accepted with count 0, which is how an empty blob arrives from
    // pack_write_blob; the copy is then skipped, as memcpy must not be given null.
    if ((count && !bytes) || !canWrite(buffer, count))
        return 1;
    if (count)
        memcpy(buffer->data + buffer->position, bytes, count);
    buffer->position += count;
    return 0;
}

int pack_write_blob(pack_buffer* buffer, const pack_blob* blob)
{
    // The count field has 16 bits, so larger blobs are refused. Room for count and content is
    // checked together, 7 bytes for a blob of 5, so that no count is left behind without its
    // content. The limit test comes first and keeps the sum from overflowing.
    if (!blob || blob->size > 0xFFFF || (blob->size && !blob->data) || !canWrite(buffer, blob->size + 2))
        return 1;
    putUnsigned(buffer, blob->size, 2);
    return pack_write_bytes(buffer, blob->data, blob->size);
}

int pack_write_u16_array(pack_buffer* buffer, const pack_u16_array* array)
{
    if (!array || array->count > 0xFFFF || (array->count && !array->data)
        || !canWrite(buffer, array->count * 2 + 2))
        return 1;
    putUnsigned(buffer, array->count, 2);
    // The array states its own byte order, so its units can need a swap even for a little-endian
    // buffer.
    putUnits(buffer, array->data, array->count, array->byte_order == PACK_BIG_ENDIAN);
    return 0;
}

int pack_write_text(pack_buffer* buffer, const char* text)
{
    if (!text)
        return 1;
    const uint64_t length = strlen(text) % 0x10000;
    if (!canWrite(buffer, length + 2))
        return 1;
    // The count is in bytes and the terminator is not written; pack_read_text adds one again.
    putUnsigned(buffer, length, 2);
    return pack_write_bytes(buffer, reinterpret_cast<const uint8_t*>(text), length);
}

int pack_write_wide_text(pack_buffer* buffer, const uint16_t* text)
{
    if (!text)
        return 1;
    const uint64_t length = unitLength(text) % 0x10000;
    if (!canWrite(buffer, length * 2 + 2))
        return 1;
    // The count is in units, not bytes, so the room needed is twice the count plus 2.
    putUnsigned(buffer, length, 2);
    putUnits(buffer, text, length, false);
    return 0;
}

// The fixed-width readers leave both the target and the position untouched when they fail.
int pack_read_u8(pack_buffer* buffer, uint8_t* value)
{
    if (!value || !canRead(buffer, 1))
        return 1;
    *value = uint8_t(takeUnsigned(buffer, 1));
    return 0;
}

int pack_read_u16(pack_buffer* buffer, uint16_t* value)
{
    if (!value || !canRead(buffer, 2))
        return 1;
    *value = uint16_t(takeUnsigned(buffer, 2));
    return 0;
}

int pack_read_u32(pack_buffer* buffer, uint32_t* value)
{
    if (!value || !canRead(buffer, 4))
        return 1;
    *value = uint32_t(takeUnsigned(buffer, 4));
    return 0;
}

int pack_read_u64(pack_buffer* buffer, uint64_t* value)
{
    if (!value || !canRead(buffer, 8))
        return 1;
    *value = takeUnsigned(buffer, 8);
    return 0;
}

int pack_read_blob(pack_buffer* buffer, pack_blob* blob)
{
    const uint8_t* bytes = nullptr;
    uint16_t count = 0;
    if (!blob || pack_peek_blob(buffer, &bytes, &count) != 0)
        return 1;
    // The caller owns this copy. An empty blob still gets a one-byte allocation, so its data
    // pointer is not null and can't be mistaken for lack of memory.
    blob->data = static_cast<uint8_t*>(calloc(count ? count : 1, 1));
    if (!blob->data)
        return 1;
    memcpy(blob->data, bytes, count);
    blob->size = count;
    return 0;
}

int pack_read_u16_array(pack_buffer* buffer, pack_u16_array* array)
{
    uint16_t count = 0;
    if (!array || !takeCounted(buffer, 2, &count))
        return 1;
    auto* units = static_cast<uint16_t*>(calloc(count ? count : 1, 2));
    if (!units) {
        // Only the count has been consumed so far, so stepping back 2 bytes puts the buffer where
        // it was before the call.
        buffer->position -= 2;
        return 1;
    }
    // Reading unit by unit turns the buffer's order into the host's, which is why the result is
    // marked little-endian.
    for (uint16_t i = 0; i < count; ++i)
        units[i] = uint16_t(takeUnsigned(buffer, 2));
    *array = pack_u16_array{count, units, 0, PACK_LITTLE_ENDIAN};
    return 0;
}

int pack_read_text(pack_buffer* buffer, char** text)
{
    const char* bytes = nullptr;
    uint16_t length = 0;
    if (!text || pack_peek_text(buffer, &bytes, &length) != 0)
        return 1;
    *text = static_cast<char*>(calloc(length + 1u, 1));
    if (!*text)
        return 1;
    memcpy(*text, bytes, length);
    return 0;
}

int pack_read_wide_text(pack_buffer* buffer, uint16_t** text)
{
    uint16_t count = 0;
    if (!text || !takeCounted(buffer, 2, &count))
        return 1;
    *text = static_cast<uint16_t*>(calloc(count + 1u, 2));
    if (!*text) {
        buffer->position -= 2;
        return 1;
    }
    // The extra unit allocated beyond the count stays zero and ends the text.
    for (uint16_t i = 0; i < count; ++i)
        (*text)[i] = uint16_t(takeUnsigned(buffer, 2));
    return 0;
}

// Tries the count as a number of units first. If that many units don't fit, the position is back
// at the count, which is then taken as a number of bytes. A count of 4 followed by just 4 bytes
// fails as units, which need 8, and gives 2 units instead.
int pack_read_u16_array_or_bytes(pack_buffer* buffer, pack_u16_array* array)
{
    if (pack_read_u16_array(buffer, array) == 0)
        return 0;
    const uint8_t* bytes = nullptr;
    uint16_t length = 0;
    if (!array || pack_peek_blob(buffer, &bytes, &length) != 0)
        return 1;
    // An odd last byte is consumed with the rest but does not appear in the result.
    const uint16_t count = length / 2;
    auto* units = static_cast<uint16_t*>(calloc(count ? count : 1, 2));
    if (!units) {
        // The peek has already passed count and content, so both are given back.
        buffer->position -= 2u + length;
        return 1;
    }
    for (uint16_t i = 0; i < count; ++i)
        units[i] = uint16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    *array = pack_u16_array{count, units, 0, PACK_LITTLE_ENDIAN};
    return 0;
}

// Hands out a pointer into the buffer instead of a copy, and still moves past the bytes. The
// pointer must not be freed, and pack_discard changes what it points at.
int pack_peek_blob(pack_buffer* buffer, const uint8_t** bytes, uint16_t* count)
{
    if (!bytes || !count || !takeCounted(buffer, 1, count))
        return 1;
    *bytes = buffer->data + buffer->position;
    buffer->position += *count;
    return 0;
}

// The units stay as they lie in the buffer, in its byte order and perhaps at an odd address, hence
// the byte pointer.
int pack_peek_units(pack_buffer* buffer, const uint8_t** units, uint16_t* count)
{
    if (!units || !count || !takeCounted(buffer, 2, count))
        return 1;
    *units = buffer->data + buffer->position;
    buffer->position += uint64_t(*count) * 2;
    return 0;
}

// The text has no terminator in the buffer, so it must be used together with its length.
int pack_peek_text(pack_buffer* buffer, const char** text, uint16_t* length)
{
    const uint8_t* bytes = nullptr;
    if (!text || pack_peek_blob(buffer, &bytes, length) != 0)
        return 1;
    *text = reinterpret_cast<const char*>(bytes);
    return 0;
}

// Goes back to the start without clearing data, so the same bytes can be read again or
// overwritten.
void pack_reset(pack_buffer* buffer)
{
    if (buffer)
        buffer->position = 0;
}

int pack_discard(pack_buffer* buffer, uint64_t count)
{
    if (!buffer || !buffer->data || count > buffer->size || count > buffer->position)
        return 1;
    // Moves the bytes up to the position to the front. While writing, position 10 and count 4 put
    // bytes 4 to 9 at 0 to 5 and the position at 6. The ranges can overlap, so memmove is needed.
    memmove(buffer->data, buffer->data + count, buffer->position - count);
    if (buffer->mode == PACK_WRITE)
        buffer->position -= count;
    return 0;
}

uint64_t pack_remaining(const pack_buffer* buffer)
{
    // A null buffer or a position past the end gives 0 instead of a wrapped difference.
    return buffer && buffer->position <= buffer->size ? buffer->size - buffer->position : 0;
}

uint8_t pack_host_is_little_endian(void)
{
    // A constant, not a test; putUnits and the little-endian mark on arrays read rely on the same
    // assumption, so a port to another byte order has to change them together.
    return 1;
}
