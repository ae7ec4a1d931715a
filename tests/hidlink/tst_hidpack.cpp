// Packing and unpacking in both byte orders, report fields at odd bit
// offsets, and the hexadecimal and array helpers.
#include "hidlink/pack.h"
#include "hidlink/reportfields.h"
#include "hidlink/texthelpers.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

// Copies exactly blob.size bytes, so zero bytes inside the blob are kept and the result stays
// valid after the blob's memory is freed.
QByteArray bytesOf(const pack_blob& blob)
{
    return QByteArray(reinterpret_cast<const char*>(blob.data), qsizetype(blob.size));
}

} // namespace

class tst_hidpack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packsBigEndian()
    {
        uint8_t storage[16] = {};
        pack_blob blob{sizeof storage, storage};
        // The letters give b two bytes (01 02), c four bytes (00 00 03 04) and s a 16-bit length
        // followed by the characters (00 02 61 62), ten bytes in all. blob.size goes in as the
        // room, 16, and comes back as the length used, 10.
        QCOMPARE(pack_to_blob(&blob, PACK_BIG_ENDIAN, "bcs", 0x0102, 0x0304u, "ab"), 0);
        QCOMPARE(blob.size, 10u);
        QCOMPARE(bytesOf(blob), QByteArray::fromHex("01020000030400026162"));
    }

    void unpacksWideText()
    {
        // Length 2, then the units 0x0041 and 0x0042, low byte first. The stored text has no
        // terminator, but the comparison below reads up to a zero unit, so the unpacker has to add
        // one.
        uint8_t storage[] = {0x02, 0x00, 0x41, 0x00, 0x42, 0x00};
        const pack_blob blob{sizeof storage, storage};
        uint16_t* text = nullptr;
        QCOMPARE(unpack_from_blob(&blob, PACK_LITTLE_ENDIAN, "w", &text), 0);
        QVERIFY(text);
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)), QStringLiteral("AB"));
        pack_free(text);
    }

    // Too large or too little room: nothing is written, the cursor stays.
    void refusesWithoutWriting()
    {
        // 65536 is one more than a 16-bit length can express, while the 70000 bytes of storage
        // would hold the array. The refusal therefore comes from the length and not from a lack of
        // room.
        QByteArray large(65536, 'x');
        pack_blob array{uint64_t(large.size()), reinterpret_cast<uint8_t*>(large.data())};
        QByteArray storage(70000, '\0');
        pack_buffer buffer{};
        const pack_blob target{uint64_t(storage.size()), reinterpret_cast<uint8_t*>(storage.data())};
        QCOMPARE(pack_init_write(&buffer, &target, PACK_LITTLE_ENDIAN), 0);
        QCOMPARE(pack_to_buffer(&buffer, "m", &array), 1);
        QCOMPARE(buffer.position, 0u);
        // All bytes are still zero: not even the length in front of the array was written.
        QCOMPARE(storage.count('\0'), storage.size());

        uint8_t small[3] = {};
        const pack_blob tight{sizeof small, small};
        QCOMPARE(pack_init_write(&buffer, &tight, PACK_LITTLE_ENDIAN), 0);
        // The 32-bit value fails, the byte after it still fits.
        QCOMPARE(pack_to_buffer(&buffer, "ca", 0x11223344u, 0x55), 1);
        // The failed value left the cursor at 0, so the byte 0x55 landed there and moved it to 1.
        // The call still returned 1: a later success does not hide an earlier failure.
        QCOMPARE(buffer.position, 1u);
        QCOMPARE(small[0], 0x55);
        uint8_t value = 0;
        QCOMPARE(pack_read_u8(&buffer, &value), 1); // a write buffer is not read
    }

    void roundTrip_data()
    {
        QTest::addColumn<uint32_t>("order");
        QTest::newRow("little-endian") << uint32_t(PACK_LITTLE_ENDIAN);
        QTest::newRow("big-endian") << uint32_t(PACK_BIG_ENDIAN);
    }

    void roundTrip()
    {
        QFETCH(uint32_t, order);
        uint8_t storage[128] = {};
        pack_blob blob{sizeof storage, storage};
        uint8_t bytes[] = {9, 8, 7};
        const pack_blob array{sizeof bytes, bytes};
        uint16_t units[] = {0x1234, 0xABCD};
        const pack_u16_array unitArray{2, units, 0, PACK_LITTLE_ENDIAN};
        const uint16_t wide[] = {0x00E9, 0x20AC, 0};
        // Variadic arguments are not converted to a parameter type. Each has to be passed with the
        // type its letter makes the callee read, hence the cast on the 64-bit value.
        QCOMPARE(pack_to_blob(&blob, order, "adbcgmnsw", 0xFE, 0x7F, 0xBEEF, 0xDEADBEEFu, uint64_t(0x0102030405060708u),
                              &array, &unitArray, "text", wide),
                 0);

        uint8_t a = 0, d = 0;
        uint16_t b = 0;
        uint32_t c = 0;
        uint64_t g = 0;
        pack_blob m{};
        pack_u16_array n{};
        char* s = nullptr;
        uint16_t* w = nullptr;
        // The blob carries no type marks, so unpacking needs the same letters in the same sequence
        // and the same byte order. Packing has set blob.size to the length used, so the reader
        // sees no unused storage.
        QCOMPARE(unpack_from_blob(&blob, order, "adbcgmnsw", &a, &d, &b, &c, &g, &m, &n, &s, &w), 0);
        QCOMPARE(a, 0xFE);
        QCOMPARE(d, 0x7F);
        QCOMPARE(b, 0xBEEF);
        QCOMPARE(c, 0xDEADBEEFu);
        QCOMPARE(g, uint64_t(0x0102030405060708u));
        QCOMPARE(bytesOf(m), QByteArray("\x09\x08\x07"));
        QCOMPARE(n.count, 2u);
        QCOMPARE(n.data[0], 0x1234);
        QCOMPARE(n.data[1], 0xABCD);
        QCOMPARE(QByteArray(s), QByteArray("text"));
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(w)), QStringLiteral("é€"));
        // The arrays and texts were allocated by the unpacker and belong to the caller, who gives
        // each back with pack_free.
        pack_free(m.data);
        pack_free(n.data);
        pack_free(s);
        pack_free(w);
    }

    // A read that runs past the end takes nothing and allocates nothing.
    void truncatedReads()
    {
        // The length says 5, but only the two bytes 'a' and 'b' follow it.
        uint8_t storage[] = {0x05, 0x00, 'a', 'b'};
        pack_blob blob{sizeof storage, storage};
        pack_buffer buffer{};
        QCOMPARE(pack_init_read(&buffer, &blob, PACK_LITTLE_ENDIAN), 0);
        char* text = nullptr;
        QCOMPARE(pack_read_text(&buffer, &text), 1);
        QCOMPARE(text, nullptr);
        QCOMPARE(buffer.position, 0u);
        uint32_t value = 0;
        // The failed read put the cursor back in front of the length, so all four bytes can still
        // be taken as one 32-bit value, which leaves nothing.
        QCOMPARE(pack_read_u32(&buffer, &value), 0);
        QCOMPARE(pack_remaining(&buffer), 0u);
    }

    // The unit-array read that falls back to a byte length and swapped units.
    void unitsFromBytes()
    {
        // Taken as a count of units, 4 would need eight bytes, but four are left. So it is read as
        // four bytes, which make two units, and 12 34 becomes 0x1234, high byte first, although
        // the buffer is little-endian.
        uint8_t storage[] = {0x04, 0x00, 0x12, 0x34, 0xAB, 0xCD};
        pack_blob blob{sizeof storage, storage};
        pack_buffer buffer{};
        QCOMPARE(pack_init_read(&buffer, &blob, PACK_LITTLE_ENDIAN), 0);
        pack_u16_array array{};
        QCOMPARE(pack_read_u16_array_or_bytes(&buffer, &array), 0);
        QCOMPARE(array.count, 2u);
        QCOMPARE(array.data[0], 0x1234);
        QCOMPARE(array.data[1], 0xABCD);
        pack_free(array.data);
    }

    void discard()
    {
        uint8_t storage[8] = {};
        pack_blob blob{sizeof storage, storage};
        pack_buffer buffer{};
        QCOMPARE(pack_init_write(&buffer, &blob, PACK_LITTLE_ENDIAN), 0);
        QCOMPARE(pack_to_buffer(&buffer, "aaa", 1, 2, 3), 0);
        // Three bytes were written, so discarding four is refused and leaves the cursor as it was.
        // Discarding two then moves it from 3 to 1, and the last byte, 3, slides to the front.
        QCOMPARE(pack_discard(&buffer, 4), 1);
        QCOMPARE(pack_discard(&buffer, 2), 0);
        QCOMPARE(buffer.position, 1u);
        QCOMPARE(storage[0], 3);
    }

    // Fields of every width at every offset within a few bytes, over a
    // noisy report: the field reads back and no other bit changes.
    void fieldsAtOddOffsets()
    {
        // The fixed seed makes a failing run repeatable.
        QRandomGenerator random(69);
        for (uint32_t width = 1; width <= 64; ++width) {
            // The largest case, 64 bits at offset 18, ends after bit 81 and so stays within the 96
            // bits of the report. Fields that start inside a byte and span up to nine bytes are
            // covered.
            for (uint32_t offset = 0; offset < 19; ++offset) {
                uint8_t report[12];
                for (uint8_t& byte : report)
                    byte = uint8_t(random.generate());
                uint8_t before[sizeof report];
                memcpy(before, report, sizeof report);
                // Shifting a 64-bit value by 64 is undefined in C++, so the full width gets its
                // mask separately. Width 3, for example, gives 8 - 1 = 7.
                const uint64_t value = random.generate64() & (width == 64 ? ~0ull : (1ull << width) - 1);
                QVERIFY(report_field_write(report, sizeof report, offset, width, value));
                uint64_t back = 0;
                QVERIFY(report_field_read(report, sizeof report, offset, width, &back));
                QCOMPARE(back, value);
                // Bits are counted from the lowest bit of the first byte: bit 10 is bit 2 of byte
                // 1. Each bit outside the field has to equal the copy taken before the write.
                for (uint32_t bit = 0; bit < 8 * sizeof report; ++bit) {
                    if (bit < offset || bit >= offset + width)
                        QCOMPARE((report[bit / 8] >> (bit % 8)) & 1, (before[bit / 8] >> (bit % 8)) & 1);
                }
            }
        }
    }

    void fieldsOutsideTheReport()
    {
        uint8_t report[2] = {0xAA, 0x55};
        uint64_t value = 0;
        // The report has bits 0 to 15. Eight bits from 9 would end at bit 16, a width of 65
        // exceeds the 64-bit value, and bit 16 is the first one past the end.
        QVERIFY(!report_field_write(report, sizeof report, 9, 8, 0));
        QVERIFY(!report_field_write(report, sizeof report, 0, 65, 0));
        QVERIFY(!report_field_read(report, sizeof report, 16, 1, &value));
        QCOMPARE(report[0], 0xAA);
        QCOMPARE(report[1], 0x55);
    }

    void hexRendering()
    {
        const uint16_t units[] = {0x00AB, 0x1234, 0xFFFF};
        char out[11];
        // Two whole groups fit in 11 bytes, with the terminator after the second.
        QCOMPARE(hex_from_units(units, 3, out, sizeof out, ' '), 2u);
        // "00AB 1234" takes nine characters and its terminator the tenth. A third group would need
        // five more, so it is left out whole and not cut.
        QCOMPARE(QByteArray(out), QByteArray("00AB 1234"));
        char* text = hex_bytes_text(reinterpret_cast<const uint8_t*>("\x01\xfe"), 2);
        QCOMPARE(QByteArray(text), QByteArray("01 FE"));
        // The hexadecimal texts are released with free(), unlike the unpacked values, which go
        // back through pack_free.
        free(text);
        text = hex_units_text(units, 0);
        QCOMPARE(QByteArray(text), QByteArray());
        free(text);
    }

    void membership()
    {
        const uint16_t pages[] = {0x0B, 0xFFA2};
        QVERIFY(contains_u16(0xFFA2, pages, 2));
        QVERIFY(!contains_u16(0x0C, pages, 2));
        QVERIFY(contains_u16(0x0C, nullptr, 0)); // no filter matches all
        const uint32_t values[] = {7};
        QVERIFY(contains_u32(7, values, 1));
        // With a count of 0 contains_u32 finds nothing, whereas contains_u16 above treats a null,
        // empty list as a match for everything.
        QVERIFY(!contains_u32(7, values, 0));
        QCOMPARE(max_u32(3, 9), 9u);
        QCOMPARE(min_u32(3, 9), 3u);
    }
};

QTEST_GUILESS_MAIN(tst_hidpack)
#include "tst_hidpack.moc"
