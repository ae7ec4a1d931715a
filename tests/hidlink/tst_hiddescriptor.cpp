// The report-descriptor parser on headset descriptors written from the HID
// usage tables, on the item rules that matter for them, and on malformed
// descriptors, which are refused with a message and no list.
#include "hidlink/descriptorparser.h"
#include "hidlink/transportlog.h"
#include "headsetdescriptors.h"
#include "logcapture.h"

#include <QTest>

namespace {

// Pads to four digits and does not cut longer values: 0x0B becomes 000B.
QString hex4(uint32_t value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

// Whatever is neither input nor output is shown as a feature report.
QString typeName(uint32_t type)
{
    return type == HID_REPORT_INPUT ? QStringLiteral("in") : type == HID_REPORT_OUTPUT ? QStringLiteral("out")
                                                                                          : QStringLiteral("feat");
}

// One line per report, then one per usage: page:usage[-maximum] flags
// count x size @bit offset logical range.
QStringList summary(const report_description* reports)
{
    // Follows both linked lists in their own order, so a comparison also checks the order of
    // reports and usages. A null list gives no lines.
    QStringList lines;
    for (const report_description* report = reports; report; report = report->next) {
        lines << QStringLiteral("report %1 %2 %3:%4 %5")
                     .arg(report->report_id)
                     .arg(typeName(report->type), hex4(report->usage_page), hex4(report->usage))
                     .arg(report->size);
        for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next) {
            // The maximum is shown only for a real range, as in 00B0-00BB; a single usage has both
            // ends equal.
            const QString range = usage->usage_maximum != usage->usage ? u'-' + hex4(usage->usage_maximum) : QString();
            // Each chained arg() fills the lowest marker still open, so the calls must stay in the
            // order of the markers.
            lines << QStringLiteral("  %1:%2%3 f%4 %5x%6 @%7 %8..%9")
                         .arg(hex4(usage->usage_page), hex4(usage->usage), range)
                         .arg(usage->flags, 2, 16, QChar(u'0'))
                         .arg(usage->report_count)
                         .arg(usage->report_size)
                         .arg(usage->bit_offset)
                         .arg(usage->logical_minimum)
                         .arg(usage->logical_maximum);
        }
    }
    return lines;
}

// Four one-bit fields and four bits of padding fill the 8 bits. Padding shows up as usage 0000
// with the constant flag, f01, and has to be listed, since it moves the offsets of what follows.
const QStringList telephonyReports{
    "report 1 in 000B:0005 8",
    "  000B:0020 f22 1x1 @0 0..1",
    "  000B:002F f06 1x1 @1 0..1",
    "  000B:0021 f06 1x1 @2 0..1",
    "  000B:0024 f06 1x1 @3 0..1",
    "  000B:0000 f01 4x1 @4 0..1",
    "report 2 out 000B:0005 8",
    "  0008:0017 f22 1x1 @0 0..1",
    "  0008:0009 f22 1x1 @1 0..1",
    "  0008:0018 f22 1x1 @2 0..1",
    "  0008:0020 f22 1x1 @3 0..1",
    "  0008:0000 f01 4x1 @4 0..1",
};

const QStringList vendorReports{
    "report 3 in FFA2:0003 8",
    "  FFA2:00B7 f06 1x1 @0 0..1",
    "  FFA2:009C f06 1x1 @1 0..1",
    "  FFA2:00B3 f06 1x1 @2 0..1",
    "  FFA2:00DD f06 1x1 @3 0..1",
    "  FFA2:0000 f01 4x1 @4 0..1",
    "report 4 out FFA2:0003 8",
    "  FFA2:00DC f22 1x1 @0 0..1",
    "  FFA2:00B5 f22 1x1 @1 0..1",
    "  FFA2:009E f22 1x1 @2 0..1",
    "  FFA2:0022 f22 1x1 @3 0..1",
    "  FFA2:0000 f01 4x1 @4 0..1",
    "report 5 feat FFA2:0003 8",
    "  FFA2:00B5 f22 1x1 @0 0..1",
    "  FFA2:008F f22 1x1 @1 0..1",
    "  FFA2:0000 f01 6x1 @2 0..1",
};

// One report ID used in both directions gives two entries. Three fields of 8 bits make the 24.
const QStringList appIdReports{
    "report 6 in FF1B:0001 24",
    "  FF1B:00C1 f02 3x8 @0 0..255",
    "report 6 out FF1B:0001 24",
    "  FF1B:00C1 f02 3x8 @0 0..255",
};

// 8 + 3 + 1 + 4 bits make 16. The first field is an array, f00: one byte selects one of the twelve
// usages 00B0 to 00BB, hence the logical range 0..11.
const QStringList keypadReports{
    "report 7 in 000B:0001 16",
    "  000B:00B0-00BB f00 1x8 @0 0..11",
    "  0009:0001-0003 f02 3x1 @8 0..1",
    "  000B:0020 f22 1x1 @11 0..1",
    "  0009:0000 f03 4x1 @12 0..1",
};

// A one-collection descriptor around the given items.
QByteArray inCollection(const QByteArray& items)
{
    // The opening items set page 000B and usage 0005, which is why the reports built here are
    // headed 000B:0005; the last byte closes the collection.
    return bytesOf({0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01}) + items + bytesOf({0xC0});
}

// Owns the parsed list and frees it when the test function ends, also after a failed check.
// Copying is deleted because two owners would free the same list.
struct parsed {
    bool ok = false;
    // Starts as null, so malformed() can tell that a refused descriptor leaves no list.
    report_description* reports = nullptr;
    parsed(const parsed&) = delete;
    parsed& operator=(const parsed&) = delete;
    explicit parsed(const QByteArray& bytes)
    {
        ok = parse_report_descriptor(size_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     &reports);
    }
    ~parsed() { free_report_descriptions(reports); }
};

} // namespace

class tst_hiddescriptor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { set_logging_handler(logCapture::sink); }
    // Runs before each data row, so the records a test reads come from its own parse.
    void init() { logCapture::taken(); }

    void headsets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QList<headsetDescriptor> headsets = headsetDescriptors();
        // Paired by index with headsetDescriptors(), so both lists must keep the same order and
        // length. The second headset has three collections, and its reports are expected in the
        // order of the collections.
        const QList<QStringList> expected{telephonyReports, telephonyReports + vendorReports + appIdReports,
                                          appIdReports, keypadReports};
        for (qsizetype i = 0; i < headsets.size(); ++i)
            QTest::newRow(headsets[i].name) << headsets[i].bytes << expected[i];
    }

    void headsets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const parsed result(bytes);
        QVERIFY(result.ok);
        QCOMPARE(summary(result.reports), expected);
        // A well-formed descriptor is parsed without a single record, not even a warning.
        QCOMPARE(logCapture::taken(), QByteArrayList());
    }

    // Count 3 and size 8 behind one usage: one description of three bytes.
    void byteSizeOfAField()
    {
        const parsed result(appIdCollection());
        QVERIFY(result.ok);
        QCOMPARE(result.reports->usage_descriptions->byte_size, 3);
    }

    // Item data is little-endian: 0x10 0x27 0x00 0x00 is 0x2710, so 10000. A one-byte 0x80 read as
    // signed is -128.
    void logicalExtents_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // A one-byte minimum of 0x80 is negative; a 4-byte maximum reads all four bytes.
        QTest::newRow("signed, 4-byte maximum") << bytesOf({0x15, 0x80, 0x27, 0x10, 0x27, 0x00, 0x00}) << -128 << 10000;
        // The minimum decides how the maximum is read: after -1 the byte 0xFF is -1, after 0 the
        // same byte is 255.
        QTest::newRow("signed maximum") << bytesOf({0x15, 0xFF, 0x25, 0xFF}) << -1 << -1;
        // Both extents positive: the field is unsigned.
        QTest::newRow("unsigned maximum") << bytesOf({0x15, 0x00, 0x25, 0xFF}) << 0 << 255;
    }

    void logicalExtents()
    {
        QFETCH(QByteArray, items);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        // The extents come first, as they must be set when the final input item creates the field:
        // one field of 16 bits with usage 0x20.
        const parsed result(inCollection(items + bytesOf({0x75, 0x10, 0x95, 0x01, 0x09, 0x20, 0x81, 0x02})));
        QVERIFY(result.ok);
        QCOMPARE(result.reports->usage_descriptions->logical_minimum, minimum);
        QCOMPARE(result.reports->usage_descriptions->logical_maximum, maximum);
    }

    // Push and Pop are not followed: a warning, and the state stays.
    void pushIsIgnored()
    {
        const parsed result(bytesOf({0xA4}) + telephonyCollection());
        QVERIFY(result.ok);
        QCOMPARE(summary(result.reports), telephonyReports);
        // The leading 2 is the level of a warning; the refusals in malformed() are looked for with
        // 3.
        QVERIFY(logCapture::has("2 Ignoring USB HID push/pop type 0xa4"));
    }

    // More usages than fields: the rest are dropped; fewer: the last takes the rest.
    void usagesAndFields()
    {
        // Two fields for three usages: 0020 and 0021 get one each and 0024 is dropped. The padding
        // then starts at bit 2 and not at bit 3.
        const parsed more(inCollection(bytesOf({0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x02, 0x09, 0x20, 0x09, 0x21,
                                                0x09, 0x24, 0x81, 0x02, 0x95, 0x06, 0x81, 0x01})));
        QVERIFY(more.ok);
        QCOMPARE(summary(more.reports), QStringList({"report 0 in 000B:0005 8", "  000B:0020 f02 1x1 @0 0..1",
                                                     "  000B:0021 f02 1x1 @1 0..1", "  000B:0000 f01 6x1 @2 0..1"}));
        // Eight fields for two usages: 0020 takes bit 0, and 0021 takes the other seven from bit
        // 1.
        const parsed fewer(inCollection(bytesOf({0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x09, 0x20, 0x09, 0x21,
                                                 0x81, 0x02})));
        QVERIFY(fewer.ok);
        QCOMPARE(summary(fewer.reports), QStringList({"report 0 in 000B:0005 8", "  000B:0020 f02 1x1 @0 0..1",
                                                      "  000B:0021 f02 7x1 @1 0..1"}));
    }

    void emptyDescriptorLeavesTheListAlone()
    {
        // The address of a local object stands for a list that is already there; it shows that the
        // parser writes neither null nor a new list.
        report_description sentinel{};
        report_description* reports = &sentinel;
        QVERIFY(parse_report_descriptor(0, nullptr, &reports));
        QCOMPARE(reports, &sentinel);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("message");
        // 40 collections opened and 40 closed, so the descriptor is balanced and only its depth
        // can be refused.
        QByteArray deep;
        for (int i = 0; i < 40; ++i)
            deep += bytesOf({0xA1, 0x00});
        deep += QByteArray(40, char(0xC0));
        QByteArray huge;
        // Whole copies of a valid descriptor until the size is reached, then cut to exactly 65536
        // bytes below. The size is what must be reported, not the item at the cut.
        while (huge.size() < 65536)
            huge += telephonyCollection();
        QTest::newRow("truncated item") << telephonyCollection().left(3) << QByteArray("truncated inside an item");
        // The long item announces five bytes of data, but only one follows.
        QTest::newRow("truncated long item") << bytesOf({0xFE, 0x05, 0x00, 0x01}) << QByteArray("inside a long item");
        QTest::newRow("collection not closed") << telephonyCollection().chopped(1) << QByteArray("ends inside a collection");
        QTest::newRow("end without collection") << bytesOf({0xC0}) << QByteArray("was not begun");
        QTest::newRow("nested too deep") << deep << QByteArray("nested too deeply");
        // Two bytes, low one first: 0x1000 is 4096.
        QTest::newRow("report size") << inCollection(bytesOf({0x76, 0x00, 0x10})) << QByteArray("Report size 4096 is out of range");
        QTest::newRow("report count") << inCollection(bytesOf({0x96, 0xFF, 0xFF})) << QByteArray("Report count 65535 is out of range");
        // Size 256 and count 12288 each pass their own limit, but together they make 3145728 bits.
        QTest::newRow("report too long")
            << inCollection(bytesOf({0x76, 0x00, 0x01, 0x96, 0x00, 0x30, 0x09, 0x20, 0x81, 0x02}))
            << QByteArray("longer than a device may send");
        QTest::newRow("report id 0") << inCollection(bytesOf({0x85, 0x00})) << QByteArray("Invalid report id 0");
        // 0x012C is 300, more than the single byte a report ID takes in a report.
        QTest::newRow("report id 300") << inCollection(bytesOf({0x86, 0x2C, 0x01})) << QByteArray("Invalid report id 300");
        QTest::newRow("range reversed") << inCollection(bytesOf({0x19, 0x10, 0x29, 0x05})) << QByteArray("ends before it begins");
        // The usage is followed by no input, output or feature item that could take it before the
        // collection closes.
        QTest::newRow("usage left at the end")
            << inCollection(bytesOf({0x09, 0x20}))
            << QByteArray("Finished parsing collection but we have unattached usage sections. Aborting.");
        QTest::newRow("64 KiB") << huge.left(65536) << QByteArray("Report descriptor of 65536 bytes refused");
    }

    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, message);
        const parsed result(bytes);
        QVERIFY(!result.ok);
        QCOMPARE(result.reports, nullptr);
        const QByteArrayList records = logCapture::taken();
        // One error record with the expected text is enough; others may stand beside it. On
        // failure the records are printed, one per line.
        QVERIFY2(std::any_of(records.cbegin(), records.cend(),
                             [&message](const QByteArray& record) {
                                 return record.startsWith("3 ") && record.contains(message);
                             }),
                 records.join('\n').constData());
    }
};

QTEST_GUILESS_MAIN(tst_hiddescriptor)
#include "tst_hiddescriptor.moc"
