// The descriptor parser against the headset descriptors, every truncation
// of them, and their mutations from a fixed seed (flipped and random bytes,
// inserted and repeated items, extreme sizes, cuts), bounded in time:
// nothing crashes, a refusal leaves no list, and every field of a list that
// is returned lies inside its report.
#include "hidlink/descriptorparser.h"
#include "hidlink/transportlog.h"
#include "descriptorinvariants.h"
#include "headsetdescriptors.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Whichever limit is reached first ends the mutation run, so the number of cases varies with the
// speed of the machine.
constexpr int maxCases = 200000;
constexpr int budgetMs = 20000;

// Gives an empty text when the rules hold, otherwise the fault found. The list pointer starts as
// null so that a refusal which leaves it alone can be told from one that hands out a list.
QByteArray check(const QByteArray& bytes)
{
    report_description* reports = nullptr;
    const bool ok = parse_report_descriptor(size_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                            &reports);
    QByteArray why;
    if (!ok && reports)
        why = "refused with a list";
    else if (ok)
        why = descriptorFault(reports);
    // Reached on every path, so a list left behind by a refusal is released too.
    free_report_descriptions(reports);
    return why;
}

class mutator
{
public:
    explicit mutator(quint32 seed)
        : m_random(seed)
    {
    }

    // Gives 0 to bound - 1. A bound of 0, as from an empty descriptor, is raised to 1 and gives 0.
    int below(int bound) { return int(m_random.bounded(quint32(qMax(1, bound)))); }

    QByteArray mutate(QByteArray d)
    {
        // One to four edits, each made on the result of the one before. The position may equal the
        // size, which appends on insertion; the two cases that overwrite a byte clamp it, so with
        // 10 bytes position 10 becomes index 9.
        for (int round = below(4) + 1; round > 0; --round) {
            const int at = below(int(d.size()) + 1);
            switch (below(8)) {
            case 0: if (!d.isEmpty()) d[qMin(at, int(d.size()) - 1)] ^= char(1 << below(8)); break;
            case 1: if (!d.isEmpty()) d[qMin(at, int(d.size()) - 1)] = char(below(256)); break;
            case 2: d.insert(at, item()); break;
            case 3: d.truncate(at); break;
            // Copies up to 23 bytes from a random place and repeats them 1 to 40 times, so one
            // edit can add up to 920 bytes. On an empty descriptor the copy is empty and nothing
            // changes.
            case 4: d.insert(at, d.mid(below(int(d.size())), below(24)).repeated(below(40) + 1)); break;
            case 5: d.remove(at, below(6)); break;
            case 6: d.insert(at, QByteArray(below(8), char(below(2) ? 0xA1 : 0xC0))); break;
            default: d.insert(at, randomBytes()); break;
            }
        }
        return d;
    }

private:
    // An item with an extreme or random value.
    QByteArray item()
    {
        static const QList<QByteArray> items{
            bytesOf({0x77, 0xFF, 0xFF, 0xFF, 0xFF}), bytesOf({0x97, 0xFF, 0xFF, 0xFF, 0x7F}), bytesOf({0x75, 0x00}),
            bytesOf({0x95, 0x00}), bytesOf({0x85, 0xFF}), bytesOf({0x19, 0x00, 0x2A, 0xFF, 0xFF}),
            bytesOf({0x0B, 0xFF, 0xFF, 0xFF, 0xFF}), bytesOf({0x81, 0x00}), bytesOf({0x91, 0x02}), bytesOf({0xB1, 0x01}),
            bytesOf({0xFE, 0xFF, 0x00}), bytesOf({0xA4}), bytesOf({0xB4}), bytesOf({0x17, 0x00, 0x00, 0x00, 0x80}),
            bytesOf({0x76, 0x00, 0x01, 0x96, 0x00, 0x30}), bytesOf({0x09, 0x20}), bytesOf({0x29, 0x05}),
        };
        return items[below(int(items.size()))];
    }

    QByteArray randomBytes()
    {
        QByteArray bytes(below(16) + 1, '\0');
        for (char& byte : bytes)
            byte = char(below(256));
        return bytes;
    }

    // Every choice draws from this one generator, so a case depends on all draws before it: adding
    // or removing a draw changes the cases that follow, even with the same seed.
    QRandomGenerator m_random;
};

void ignoreLog(int, const char*) {}

} // namespace

class tst_hiddescriptorfuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { set_logging_handler(ignoreLog); }

    void truncations()
    {
        for (const headsetDescriptor& headset : headsetDescriptors()) {
            // The end is included, so the uncut descriptor is checked as well as the empty one.
            for (qsizetype length = 0; length <= headset.bytes.size(); ++length) {
                const QByteArray why = check(headset.bytes.left(length));
                QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("%1 cut at %2: %3")
                                                       .arg(headset.name).arg(length).arg(QString::fromLatin1(why))));
            }
        }
    }

    void mutations()
    {
        const QList<headsetDescriptor> corpus = headsetDescriptors();
        mutator random(69);
        QElapsedTimer clock;
        clock.start();
        int cases = 0;
        for (; cases < maxCases && clock.elapsed() < budgetMs; ++cases) {
            // The descriptor is passed by value, so the corpus stays intact and every case starts
            // from an original, not from the previous mutation.
            const QByteArray bytes = random.mutate(corpus[random.below(int(corpus.size()))].bytes);
            const QByteArray why = check(bytes);
            // The bytes go into the message in hex, so a failing case can be replayed without
            // running the ones before it.
            QVERIFY2(why.isEmpty(), qPrintable(QString::fromLatin1(why + ": " + bytes.toHex())));
        }
        qInfo("%d mutated descriptors", cases);
    }
};

QTEST_GUILESS_MAIN(tst_hiddescriptorfuzz)
#include "tst_hiddescriptorfuzz.moc"
