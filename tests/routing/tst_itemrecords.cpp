// The items of messaging, the contact centre and routing read their platform
// records with the shared readers: a value of a wrong type, at the top of a
// record or in a part of it, leaves the rest of the record read and warns
// under the item's own class, naming the key and the type, never the value.
#include "calls/jsonrecord.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuehistory.h"
#include "contactcentre/webchathistory.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/messagetemplate.h"
#include "messaging/recording.h"
#include "messaging/smsmessage.h"
#include "messaging/voicemail.h"
#include "routing/cfc.h"
#include "routing/cfcsound.h"
#include "routing/soundfile.h"
#include "routing/tbrexception.h"
#include "routing/timebasedrouting.h"
#include "routing/ttslanguage.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QTest>

namespace {

// A fresh item of the kind, outside any feature.
QSharedPointer<zuv::listItem> makeItem(const QString& kind)
{
    // The table is static, so it is built on the first call and kept for later rows. Its keys are
    // class names without the namespace, as the test also builds the expected warning from them.
    // Voicemail and timeBasedRouting take a context, and get the none() one.
    static const QHash<QString, std::function<QSharedPointer<zuv::listItem>()>> makers{
        {"smsMessage", [] { return QSharedPointer<zuv::smsMessage>::create(); }},
        {"messageTemplate", [] { return QSharedPointer<zuv::messageTemplate>::create(); }},
        {"recording", [] { return QSharedPointer<zuv::recording>::create(); }},
        {"voicemail", [] { return QSharedPointer<zuv::voicemail>::create(zuv::messagingContext::none()); }},
        {"chat", [] { return QSharedPointer<zuv::chat>::create(); }},
        {"chatMessage", [] { return QSharedPointer<zuv::chatMessage>::create(); }},
        {"queue", [] { return QSharedPointer<zuv::queue>::create(); }},
        {"queueHistory", [] { return QSharedPointer<zuv::queueHistory>::create(); }},
        {"webchatHistory", [] { return QSharedPointer<zuv::webchatHistory>::create(); }},
        {"cfc", [] { return QSharedPointer<zuv::cfc>::create(); }},
        {"cfcSound", [] { return QSharedPointer<zuv::cfcSound>::create(); }},
        {"soundFile", [] { return QSharedPointer<zuv::soundFile>::create(); }},
        {"tbrException", [] { return QSharedPointer<zuv::tbrException>::create(); }},
        {"ttsLanguage", [] { return QSharedPointer<zuv::ttsLanguage>::create(); }},
        {"timeBasedRouting",
         [] { return QSharedPointer<zuv::timeBasedRouting>::create(zuv::routingContext::none()); }},
    };
    // A kind with no entry yields an empty std::function, and calling that throws
    // std::bad_function_call, so a new row needs its maker in the table first.
    return makers.value(kind)();
}

} // namespace

class tst_itemrecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void wrongTypeWarnsUnderTheItemsClass_data();
    void wrongTypeWarnsUnderTheItemsClass();
};

void tst_itemrecords::init()
{
    // QTest calls init() before each data row, so a row starts with no reports held over from an
    // earlier one.
    zuv::jsonRecord::forgetReports();
}

void tst_itemrecords::wrongTypeWarnsUnderTheItemsClass_data()
{
    // The kind serves twice: it picks the maker and it names the class in the expected log line.
    // The warning column holds the key and the JSON type of the rejected value.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("warning");

    // An array is the wrong type for the keys it is put under, and its text is what the test later
    // looks for in the log to show that the value was not written out.
    const QJsonArray secret{"Ada Lind"};
    QTest::newRow("SMS sender") << "smsMessage" << QJsonObject{{"id", "x1"}, {"sender", secret}} << "x1"
                                << QByteArray("sender: array");
    // The id is a number here and must come out as the text "7", so a numeric id is accepted while
    // the name beside it is rejected.
    QTest::newRow("template name") << "messageTemplate" << QJsonObject{{"id", 7}, {"name", QJsonObject{}}} << "7"
                                   << QByteArray("name: object");
    QTest::newRow("recording duration") << "recording" << QJsonObject{{"id", "x1"}, {"duration", "long"}} << "x1"
                                        << QByteArray("duration: string");
    QTest::newRow("voicemail time") << "voicemail" << QJsonObject{{"id", "x1"}, {"datetime", 12}} << "x1"
                                    << QByteArray("datetime: number");
    QTest::newRow("chat unread count") << "chat" << QJsonObject{{"id", "x1"}, {"unread_count", true}} << "x1"
                                       << QByteArray("unread_count: boolean");
    // The bad value sits in an object inside the users array. The warning names the inner key,
    // pbx_user_id, without the path to it, and still comes under the chat's class.
    QTest::newRow("chat member")
        << "chat" << QJsonObject{{"id", "x1"}, {"users", QJsonArray{QJsonObject{{"pbx_user_id", secret}}}}} << "x1"
        << QByteArray("pbx_user_id: array");
    QTest::newRow("chat message time") << "chatMessage" << QJsonObject{{"id", "x1"}, {"created", "yesterday"}}
                                       << "x1" << QByteArray("created: string");
    QTest::newRow("queue service level") << "queue" << QJsonObject{{"id", "x1"}, {"service_level", "high"}} << "x1"
                                         << QByteArray("service_level: string");
    QTest::newRow("queue transcription flag")
        << "queue" << QJsonObject{{"id", "x1"}, {"transcription", QJsonObject{{"enabled", secret}}}} << "x1"
        << QByteArray("enabled: array");
    QTest::newRow("queue call wait") << "queueHistory" << QJsonObject{{"id", "x1"}, {"wait_time", secret}} << "x1"
                                     << QByteArray("wait_time: array");
    QTest::newRow("queue call handled")
        << "queueHistory" << QJsonObject{{"id", "x1"}, {"handled", QJsonObject{{"added", 12}}}} << "x1"
        << QByteArray("added: number");
    // A web chat takes its id from session_id and puts a prefix before it, so "x1" becomes
    // "webchat_x1".
    QTest::newRow("web chat language") << "webchatHistory" << QJsonObject{{"session_id", "x1"}, {"language", secret}}
                                       << "webchat_x1" << QByteArray("language: array");
    QTest::newRow("switch state") << "cfc" << QJsonObject{{"id", "x1"}, {"state", "on"}} << "x1"
                                  << QByteArray("state: string");
    QTest::newRow("switch permission")
        << "cfc" << QJsonObject{{"id", "x1"}, {"permissions", QJsonObject{{"open", secret}}}} << "x1"
        << QByteArray("open: array");
    QTest::newRow("switch sound time") << "cfcSound" << QJsonObject{{"id", "x1"}, {"updated", true}} << "x1"
                                       << QByteArray("updated: boolean");
    QTest::newRow("sound file name") << "soundFile" << QJsonObject{{"id", "x1"}, {"name", secret}} << "x1"
                                     << QByteArray("name: array");
    QTest::newRow("exception destination")
        << "tbrException" << QJsonObject{{"id", "x1"}, {"destination", QJsonObject{{"extension", secret}}}} << "x1"
        << QByteArray("extension: array");
    QTest::newRow("voice gender") << "ttsLanguage" << QJsonObject{{"id", "x1"}, {"gender", true}} << "x1"
                                  << QByteArray("gender: boolean");
    // The fault lies in an entry of linked_queues, yet the warning is expected under
    // timeBasedRouting, the item whose record was read.
    QTest::newRow("opening hours of a queue")
        << "timeBasedRouting" << QJsonObject{{"id", "x1"}, {"linked_queues", QJsonArray{QJsonObject{{"next_open", 5}}}}}
        << "x1" << QByteArray("next_open: number");
}

void tst_itemrecords::wrongTypeWarnsUnderTheItemsClass()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, record);
    QFETCH(QByteArray, warning);

    // The log tail has to exist before the record is parsed, so that the text read from it below
    // covers the warning.
    logTail log;
    const QSharedPointer<zuv::listItem> item = makeItem(kind);
    // Parsing must still report success: one unreadable value does not reject the record, and the
    // id compared next shows that the rest was read.
    QVERIFY(item->parseFromJSON(record));
    QTEST(item->id(), "id");
    const QByteArray text = log.text();
    // The fields of a log line are parted by the ASCII unit separator. For the first row the text
    // sought is "class zuv::smsMessage", separator, " unreadable value", separator, " sender:
    // array". The space after each escape also ends it, since a hex digit placed there would be
    // taken as part of the escape.
    const QByteArray line = "class zuv::" + kind.toLatin1() + "\x1f unreadable value\x1f " + warning;
    QVERIFY2(text.contains(line), text.constData());
    // The whole captured log is searched, not just the matched line, so the value may not show up
    // in another message either.
    QVERIFY2(!text.contains("Ada"), text.constData());
}

QTEST_MAIN(tst_itemrecords)
#include "tst_itemrecords.moc"
