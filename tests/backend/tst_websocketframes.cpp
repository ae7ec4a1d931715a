/*
 * Feeds raw websocket frame texts to frameParser::parse and checks the frame type, the decoded
 * events, the close code and the reported problems. A table of short frames drives one test
 * function, while a separate test builds long frames to probe the length limit. The last two tests
 * compare eventCatalogue with itself and with the signal table of zuv::websocket. They matter to
 * the parsing tests too, because a parsed event carries a catalogue index and the helpers turn
 * that index into a signal name.
 */
#include "backend/eventcatalogue.h"
#include "backend/frameparser.h"
#include "backend/websocket.h"

#include <QJsonDocument>
#include <QMetaMethod>
#include <QSet>
#include <QTest>

using zuv::eventCatalogue;
using zuv::frameParser;

// QTest::addColumn and QFETCH pass values through the meta-type system, so the enum is declared to
// it here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(frameParser::frameType)

namespace {

// "signal payload", e.g. "cdrEvent {"n":1}".
QStringList describe(const QList<frameParser::event>& events)
{
    QStringList result;
    for (const frameParser::event& event : events) {
        // The index must be a valid catalogue row, since at() does not accept one out of range.
        // Compact JSON keeps the expected strings free of line breaks and indentation.
        result << QString::fromLatin1(eventCatalogue::entries().at(event.catalogueIndex).signalName) + ' '
                      + QString::fromUtf8(QJsonDocument(event.payload).toJson(QJsonDocument::Compact));
    }
    return result;
}

QStringList descriptions(const QList<frameParser::problem>& problems)
{
    QStringList result;
    for (const frameParser::problem& problem : problems)
        result << problem.description;
    return result;
}

// An events frame of exactly that many characters holding one "Cdr" event.
QString cdrFrameOfLength(qsizetype length)
{
    // The message is a JSON string inside a JSON array, so its inner quotes carry a backslash. The
    // head has 21 characters and the tail 6, which leaves length - 27 for the padding: a length of
    // 100 gets 73 x's. A length below 27 would still give 27 characters.
    const QString head = QString::fromUtf8(R"(a["[\"Cdr\",{\"p\":\")");
    const QString tail = QString::fromUtf8("\\\"}]\"]");
    return head + QString(length - head.size() - tail.size(), u'x') + tail;
}

} // namespace

class tst_websocketframes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frames_data();
    void frames();
    void frameLengthLimit();
    void catalogueNamesAreExactAndDistinct();
    void eventSignalTableFollowsTheCatalogue();
};

// QTest pairs this with frames() by name and runs that function once per row. The close code
// column holds -1 wherever no numeric code is expected, and the problems column is compared in
// order.
void tst_websocketframes::frames_data()
{
    using type = frameParser::frameType;
    QTest::addColumn<QString>("text");
    QTest::addColumn<type>("expectedType");
    QTest::addColumn<QStringList>("expectedEvents");
    QTest::addColumn<int>("expectedCloseCode");
    QTest::addColumn<QStringList>("expectedProblems");
    const QStringList none;

    QTest::newRow("open") << "o" << type::open << none << -1 << none;
    QTest::newRow("heartbeat") << "h" << type::heartbeat << none << -1 << none;
    QTest::newRow("upper-case open") << "O" << type::invalid << none << -1 << QStringList{"unknown websocket frame"};
    QTest::newRow("open with a space") << "o " << type::invalid << none << -1 << QStringList{"unknown websocket frame"};
    QTest::newRow("empty") << "" << type::invalid << none << -1 << QStringList{"empty websocket frame"};
    QTest::newRow("empty array") << "a[]" << type::events << none << -1 << none;
    // The middle message has a name but no payload. It costs one problem, and the messages on both
    // sides of it must still come out, in order.
    QTest::newRow("malformed middle message")
        << R"(a["[\"Cdr\",{\"n\":1}]","[\"Cdr\"]","[\"Queue\",{\"n\":3}]"])" << type::events
        << QStringList{R"(cdrEvent {"n":1})", R"(queueEvent {"n":3})"} << -1 << QStringList{"malformed websocket frame"};
    // Six messages fail here for different reasons, among them a name that is a number and an
    // array of three elements. The outer array is sound, so the frame stays an events frame, and
    // the repeated problem is reported once.
    QTest::newRow("many malformed messages, one problem")
        << R"(a[1,null,{},"x","[1,{}]","[\"Cdr\",{},{}]"])" << type::events << none << -1
        << QStringList{"malformed websocket frame"};
    // The closing bracket of the outer array is absent. Unlike a bad message inside a good array,
    // this makes the whole frame invalid and yields no events.
    QTest::newRow("not JSON") << R"(a["[\"Cdr\",{}]")" << type::invalid << none << -1
                              << QStringList{"malformed websocket frame"};
    QTest::newRow("not an array") << R"(a{"Cdr":{}})" << type::invalid << none << -1
                                  << QStringList{"malformed websocket frame"};
    QTest::newRow("case and trailing space do not match")
        << R"(a["[\"userupdate\",{}]","[\"UserUpdate \",{}]","[\"QUEUE.CDR.HANDLED\",{}]"])" << type::events << none
        << -1 << QStringList{"unknown websocket event"};
    // "Queu" is a prefix of known names and "Queue" is itself a prefix of "QueueCdr", so a lookup
    // by prefix would either accept the first or pick the wrong row for the others.
    QTest::newRow("prefixes never match longer names")
        << R"(a["[\"queue.cdr.handled\",{}]","[\"QueueCdr\",{}]","[\"Queue\",{}]","[\"Queu\",{}]"])" << type::events
        << QStringList{"queueCdrHandledEvent {}", "queueCdrEvent {}", "queueEvent {}"} << -1
        << QStringList{"unknown websocket event"};
    QTest::newRow("signal names follow the table")
        << R"(a["[\"ChatMessageDelete\",{}]","[\"WebChatMessageDelete\",{}]","[\"NextSchedule\",{}]","[\"ticket.added\",{}]"])"
        << type::events
        << QStringList{"chatMessageRemoveEvent {}", "webchatMessageDeletedEvent {}", "userScheduleNextEvent {}",
                       "ticketCreatedEvent {}"}
        << -1 << none;
    QTest::newRow("payload not an object is dropped")
        << R"(a["[\"UserCalls\",\"garbled\"]","[\"Cdr\",null]","[\"Cdr\",{\"ok\":true}]"])" << type::events
        << QStringList{R"(cdrEvent {"ok":true})"} << -1 << QStringList{"websocket event payload is not an object"};
    // Six messages give three problems, in the order in which each kind first appears: 7 is
    // malformed, "Nope" is unknown, and 3 is not an object. The later 8 and "Nope2" add nothing,
    // and the good "Cdr" between them still arrives.
    QTest::newRow("every kind of fault, each once")
        << R"(a[7,"[\"Nope\",{}]","[\"Cdr\",3]","[\"Cdr\",{}]",8,"[\"Nope2\",{}]"])" << type::events
        << QStringList{"cdrEvent {}"} << -1
        << QStringList{"malformed websocket frame", "unknown websocket event",
                       "websocket event payload is not an object"};
    QTest::newRow("close 401") << R"(c[401,"Unauthorized"])" << type::close << none << 401 << none;
    QTest::newRow("close 3000") << R"(c[3000,"Go away!"])" << type::close << none << 3000 << none;
    // A pair whose code is a string still counts as a close, with code -1 and no problem, whereas
    // an array of one element is invalid.
    QTest::newRow("close code not a number") << R"(c["401","x"])" << type::close << none << -1 << none;
    QTest::newRow("close not a pair") << "c[401]" << type::invalid << none << -1
                                      << QStringList{"malformed websocket frame"};
    QTest::newRow("bare c") << "c" << type::invalid << none << -1 << QStringList{"malformed websocket frame"};
}

void tst_websocketframes::frames()
{
    QFETCH(QString, text);
    QFETCH(frameParser::frameType, expectedType);
    QFETCH(QStringList, expectedEvents);
    QFETCH(int, expectedCloseCode);
    QFETCH(QStringList, expectedProblems);

    const frameParser::frame frame = frameParser::parse(text);
    QCOMPARE(frame.type, expectedType);
    QCOMPARE(describe(frame.events), expectedEvents);
    QCOMPARE(frame.closeCode, expectedCloseCode);
    QCOMPARE(descriptions(frame.problems), expectedProblems);
}

void tst_websocketframes::frameLengthLimit()
{
    // A frame of exactly maxFrameLength characters must pass, so the limit is inclusive.
    const frameParser::frame largest = frameParser::parse(cdrFrameOfLength(frameParser::maxFrameLength));
    QCOMPARE(largest.events.size(), 1);
    QVERIFY(largest.problems.isEmpty());

    const frameParser::frame tooLarge = frameParser::parse(cdrFrameOfLength(10 * 1024 * 1024));
    QCOMPARE(tooLarge.type, frameParser::frameType::invalid);
    QVERIFY(tooLarge.events.isEmpty());
    QCOMPARE(descriptions(tooLarge.problems), QStringList{"websocket frame too large"});
    // The log gets an excerpt, not the frame.
    QVERIFY(tooLarge.problems.first().data.size() < 2 * frameParser::maxExcerptLength);
    // The excerpt must also state the full length of the refused frame, here 10485760.
    QVERIFY(tooLarge.problems.first().data.contains(QString::number(10 * 1024 * 1024)));
}

void tst_websocketframes::catalogueNamesAreExactAndDistinct()
{
    const QList<eventCatalogue::entry>& catalogue = eventCatalogue::entries();
    QCOMPARE(catalogue.size(), 52);
    QSet<QByteArray> signalNames;
    for (int i = 0; i < catalogue.size(); ++i) {
        // Looking up a row's own event name must lead back to that row. Two rows sharing a name
        // could not both pass, so this loop also proves the event names distinct.
        QCOMPARE(eventCatalogue::indexOf(QString::fromLatin1(catalogue.at(i).eventName)), i);
        signalNames.insert(catalogue.at(i).signalName);
    }
    QCOMPARE(signalNames.size(), catalogue.size());
    // A signal name is not an event name, so looking one up finds nothing. The spelling is part of
    // the expected value and must match the catalogue letter for letter.
    QCOMPARE(eventCatalogue::indexOf("chatWrittingStatusEvent"), -1);
    QCOMPARE(QByteArray(catalogue.at(eventCatalogue::indexOf("ChatRoomWriteStatus")).signalName),
             QByteArray("chatWrittingStatusEvent"));
}

// Row i of the front object's table is the signal that the catalogue names
// for row i, so an event raises the signal that subscribers connect to by name.
void tst_websocketframes::eventSignalTableFollowsTheCatalogue()
{
    const QList<eventCatalogue::entry>& catalogue = eventCatalogue::entries();
    const QList<zuv::websocket::eventSignal>& table = zuv::websocket::eventSignals();
    QCOMPARE(table.size(), catalogue.size());
    for (int i = 0; i < catalogue.size(); ++i) {
        // fromSignal() gives an invalid method when the pointer is not a signal, and the check
        // then prints the catalogue name of the failing row.
        const QMetaMethod method = QMetaMethod::fromSignal(table.at(i));
        QVERIFY2(method.isValid(), catalogue.at(i).signalName);
        QCOMPARE(method.name(), QByteArray(catalogue.at(i).signalName));
        // Qt normalises signatures, so a parameter taken by const reference also reads as plain
        // QJsonObject here.
        QCOMPARE(method.methodSignature(), QByteArray(catalogue.at(i).signalName) + "(QJsonObject)");
    }
}

QTEST_GUILESS_MAIN(tst_websocketframes)
#include "tst_websocketframes.moc"
