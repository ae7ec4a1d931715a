// The reader of the headset bridges' message stream, which the bridges and
// the program's client share: objects split across reads or glued together
// arrive whole and in order, text inside strings never ends an object, a
// bad or over-long message is reported in its place and those around it
// are still read; and mutations of the stream from a fixed seed, bounded in
// time, read the same whatever the reads' sizes.
#include "base/jsonstreamreader.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

using namespace zuv;

namespace {

// Messages whose strings hold what a naive splitter stumbles over.
const QList<QByteArray> messages = {
    R"({"callId":105,"type":"callAccepted"})",
    R"({"text":"a}{b","type":"log"})",
    "{\"name\":\"said \\\"}{\\\" and {\",\"type\":\"headsetConnected\"}",
    "{\"text\":\"ends in a backslash \\\\\",\"type\":\"log\"}",
    R"({"deep":{"list":[1,{"b":"]"}]},"type":"x"})",
    "{\"name\":\"Evolve2 \xc3\xa9 \\u00fc\",\"type\":\"headsetAvailable\"}",
    R"({"type":"pong"})",
};

QList<QJsonObject> expectedObjects()
{
    QList<QJsonObject> objects;
    for (const QByteArray& message : messages)
        objects.append(QJsonDocument::fromJson(message).object());
    return objects;
}

QList<QJsonObject> objectsOf(const QList<jsonStreamReader::message>& read)
{
    QList<QJsonObject> objects;
    for (const jsonStreamReader::message& message : read) {
        if (message.error.isEmpty())
            objects.append(message.object);
    }
    return objects;
}

// Reads bytes in pieces of chunk bytes (all at once for 0); each message
// as its "type", each error as "!" and its text.
QStringList readInPieces(const QByteArray& bytes, qsizetype chunk)
{
    jsonStreamReader reader;
    QStringList read;
    const qsizetype step = chunk > 0 ? chunk : qMax<qsizetype>(1, bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        for (const jsonStreamReader::message& message : reader.read(bytes.mid(at, step)))
            read.append(message.error.isEmpty() ? message.object.value(QLatin1String("type")).toString()
                                                : QLatin1Char('!') + message.error);
    }
    return read;
}

class mutator
{
public:
    explicit mutator(quint32 seed)
        : m_random(seed)
    {
    }

    int below(qsizetype bound) { return int(m_random.bounded(quint32(qMax<qsizetype>(1, bound)))); }

    QByteArray mutate(QByteArray bytes)
    {
        static const QList<QByteArray> pieces{"{", "}", "[", "]", "\"", "\\", "}{", ":", ",", "\\\"", " ", "\xff"};
        for (int round = below(4) + 1; round > 0; --round) {
            const int at = below(bytes.size() + 1);
            switch (below(5)) {
            case 0: if (!bytes.isEmpty()) bytes[qMin<qsizetype>(at, bytes.size() - 1)] = char(below(256)); break;
            case 1: bytes.insert(at, pieces[below(pieces.size())]); break;
            case 2: bytes.remove(at, below(6) + 1); break;
            case 3: bytes.insert(at, bytes.mid(below(bytes.size()), below(40)).repeated(below(8) + 1)); break;
            default: bytes.truncate(at); break;
            }
        }
        return bytes;
    }

private:
    QRandomGenerator m_random;
};

} // namespace

class tst_jsonstreamreader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitAtEveryByte()
    {
        const QByteArray all = messages.join();
        for (qsizetype cut = 0; cut <= all.size(); ++cut) {
            jsonStreamReader reader;
            QList<jsonStreamReader::message> read = reader.read(all.left(cut));
            read += reader.read(all.mid(cut));
            QCOMPARE(read.size(), messages.size());
            QCOMPARE(objectsOf(read), expectedObjects());
        }
    }

    void oneByteAtATime()
    {
        jsonStreamReader reader;
        QList<jsonStreamReader::message> read;
        for (const char byte : messages.join())
            read += reader.read(QByteArray(1, byte));
        QCOMPARE(read.size(), messages.size());
        QCOMPARE(objectsOf(read), expectedObjects());
    }

    void blanksBetweenObjects()
    {
        jsonStreamReader reader;
        const QList<jsonStreamReader::message> read = reader.read(" \n" + messages.join("\r\n\t ") + "\n");
        QCOMPARE(read.size(), messages.size());
        QCOMPARE(objectsOf(read), expectedObjects());
    }

    void unfinishedObjectWaits()
    {
        jsonStreamReader reader;
        QVERIFY(reader.read(R"({"type":"callHold","callId":1)").isEmpty());
        QCOMPARE(objectsOf(reader.read("}")).size(), 1);
        // A new connection starts clean.
        QVERIFY(reader.read(R"({"type":"callHold")").isEmpty());
        reader.reset();
        QCOMPARE(objectsOf(reader.read(R"({"type":"c"})")).size(), 1);
    }

    // A bad message is reported in its place; the reader goes on after its
    // end, read at once or in small pieces.
    void badMessages_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("expected");

        const QByteArray b = R"({"type":"b"})";
        const QByteArray longText(2 * jsonStreamReader::maximumMessageBytes, 'a');
        QTest::newRow("junk before a message") << QByteArray(R"(x{"type":"a"})") << QStringList{"!expected", "a"};
        QTest::newRow("bad value inside braces")
            << QByteArray(R"({"type":"a"}{"type":x})") + b << QStringList{"a", "!not JSON", "b"};
        QTest::newRow("array at the top") << QByteArray(R"({"type":"a"}[1,{"type":"c"}])") + b
                                          << QStringList{"a", "!not a JSON object", "b"};
        QTest::newRow("brackets crossed") << QByteArray(R"({"a":[}])") + b << QStringList{"!not JSON", "b"};
        QTest::newRow("stray closing brace")
            << QByteArray(R"({"type":"a"}})") + b << QStringList{"a", "!expected", "b"};
        QTest::newRow("over-long message")
            << QByteArray(R"({"text":"{)") + longText + QByteArray(R"(}"})") + b << QStringList{"!message longer", "b"};
        QTest::newRow("over-long nested message")
            << QByteArray(R"({"list":[)") + QByteArray("{},").repeated(jsonStreamReader::maximumMessageBytes) + "{}]}" + b
            << QStringList{"!message longer", "b"};
        QTest::newRow("message at the limit")
            << QByteArray(R"({"type":"a","text":")") + longText.left(jsonStreamReader::maximumMessageBytes - 24) + "\"}"
            << QStringList{"a"};
        QTest::newRow("endless string")
            << QByteArray("{\"text\":\"") + longText + b << QStringList{"!message longer"};
    }

    void badMessages()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, expected);

        for (const qsizetype chunk : {qsizetype(0), qsizetype(7), qsizetype(4096)}) {
            const QStringList read = readInPieces(input, chunk);
            QCOMPARE(read.size(), expected.size());
            for (qsizetype i = 0; i < read.size(); ++i)
                QVERIFY2(read.at(i).startsWith(expected.at(i)),
                         qPrintable(QStringLiteral("pieces of %1: %2").arg(chunk).arg(read.join(QLatin1Char('|')))));
        }
    }

    // Whatever the bytes, the reader does not crash, and the objects it
    // reads do not depend on how the bytes were cut into reads.
    void mutations()
    {
        constexpr int maxCases = 100000;
        constexpr int budgetMs = 5000;
        mutator random(70);
        QElapsedTimer clock;
        clock.start();
        int cases = 0;
        for (; cases < maxCases && clock.elapsed() < budgetMs; ++cases) {
            QByteArray bytes;
            for (int count = random.below(4) + 1; count > 0; --count)
                bytes += messages[random.below(messages.size())];
            bytes = random.mutate(bytes);
            jsonStreamReader whole;
            const QList<QJsonObject> once = objectsOf(whole.read(bytes));
            jsonStreamReader pieces;
            QList<QJsonObject> inPieces;
            for (qsizetype at = 0; at < bytes.size();) {
                const qsizetype step = random.below(16) + 1;
                inPieces += objectsOf(pieces.read(bytes.mid(at, step)));
                at += step;
            }
            QVERIFY2(once == inPieces, bytes.toHex().constData());
        }
        qInfo("%d mutated streams", cases);
    }
};

QTEST_GUILESS_MAIN(tst_jsonstreamreader)
#include "tst_jsonstreamreader.moc"
