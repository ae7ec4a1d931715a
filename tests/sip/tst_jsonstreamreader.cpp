// The reader of the headset bridges' message stream: objects split across
// reads or glued together arrive whole and in order, text inside strings
// never ends an object, and a broken stream is reported, not guessed at.
#include "sip/jsonstreamreader.h"

#include <QJsonDocument>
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

// Joined without any separator, so only the closing bracket tells where one object ends and the
// next begins.
QByteArray stream()
{
    return messages.join();
}

} // namespace

class tst_jsonstreamreader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitAtEveryByte()
    {
        const QByteArray all = stream();
        // Runs from 0 up to and including the full size, so both ends also feed the reader an
        // empty part. In between, cuts fall inside escapes and between the two bytes of the é.
        for (qsizetype cut = 0; cut <= all.size(); ++cut) {
            jsonStreamReader reader;
            QList<QJsonObject> read = reader.read(all.left(cut));
            read += reader.read(all.mid(cut));
            QVERIFY2(!reader.failed(), qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(reader.errorString())));
            QCOMPARE(read, expectedObjects());
        }
    }

    void oneByteAtATime()
    {
        jsonStreamReader reader;
        QList<QJsonObject> read;
        // Every state has to survive from one read to the next, as no read sees more than a single
        // byte.
        for (const char byte : stream())
            read += reader.read(QByteArray(1, byte));
        QCOMPARE(read, expectedObjects());
    }

    void blanksBetweenObjects()
    {
        jsonStreamReader reader;
        const QList<QJsonObject> read = reader.read(" \n" + messages.join("\r\n\t ") + "\n");
        QCOMPARE(read, expectedObjects());
    }

    void unfinishedObjectWaits()
    {
        jsonStreamReader reader;
        // Only the last brace is missing. That is no error, just an empty result until the brace
        // arrives.
        QVERIFY(reader.read(R"({"type":"callHold","callId":1)").isEmpty());
        QVERIFY(!reader.failed());
        QCOMPARE(reader.read("}").size(), 1);
    }

    // "before" is the number of whole objects ahead of the break, which must still be delivered.
    // In the bad value row that is 1: the first object counts, while the valid third one is lost
    // with the break.
    void brokenStream_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("before");

        QTest::newRow("junk before a message") << QByteArray(R"(x{"type":"a"})") << 0;
        QTest::newRow("bad value inside braces") << QByteArray(R"({"type":"a"}{"type":x}{"type":"b"})") << 1;
        QTest::newRow("array at the top") << QByteArray(R"({"type":"a"}[1])") << 1;
        QTest::newRow("brackets crossed") << QByteArray(R"({"a":[}])") << 0;
        QTest::newRow("stray closing brace") << QByteArray(R"({"type":"a"}}{"type":"b"})") << 1;
        // The string never closes, so after 2 MiB the reader has to give up instead of collecting
        // more.
        QTest::newRow("endless string") << QByteArray("{\"text\":\"") + QByteArray(2 * 1024 * 1024, 'a') << 0;
    }

    void brokenStream()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, before);

        jsonStreamReader reader;
        // A single read both returns the good objects and sets the failure, so a caller has to
        // check failed() even when it got objects.
        QCOMPARE(reader.read(input).size(), before);
        QVERIFY(reader.failed());
        QVERIFY(!reader.errorString().isEmpty());
        // Nothing after the break is trusted until the reader starts over.
        QVERIFY(reader.read(R"({"type":"c"})").isEmpty());
        // Clears the failure along with whatever was left of the broken input, so the next object
        // is read from a clean start.
        reader.reset();
        QVERIFY(!reader.failed());
        QCOMPARE(reader.read(R"({"type":"c"})").size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_jsonstreamreader)
#include "tst_jsonstreamreader.moc"
