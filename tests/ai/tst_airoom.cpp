// The pinned AI room against a loopback OpenAI service: made once per room
// list, with one contact; questions, answers and the waiting state; a clear
// while an answer is on its way; signing out and in again.
#include "modelserver.h"
#include "openaiturns.h"

#include "ai/ai.h"
#include "ai/airoom.h"
#include "base/list.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/logtail.h"

#include <QSignalSpy>
#include <QTest>

using zuv::aiRoom;
using zuv::chatMessage;

namespace {

struct rig
{
    rig()
    {
        qputenv("ZUV_OPENAI_API_URL", server.url("/v1").toUtf8());
        messaging.setOwnUserEntry(messaging.addContact("u1_user", "u1", "Own", "User"));
    }

    void setUp() { engine.setupClient(provisioned("sk-provisioned-0123456789"), "m"); }
    int listed(const zuv::list& list, const QString& id) const
    {
        int found = 0;
        for (int row = 0; row < list.count(); ++row)
            found += list.itemAt(row)->id() == id;
        return found;
    }
    int rooms() const { return listed(*const_cast<testMessagingContext&>(messaging).chats(), aiRoom::roomId); }
    int contacts() { return listed(messaging.contacts.directory(), aiRoom::contactId); }
    // The room's texts, oldest first.
    QStringList texts() const
    {
        QStringList shown;
        const zuv::list* messages = room.room()->messages();
        for (int row = messages->count() - 1; row >= 0; --row)
            shown << qobject_cast<const chatMessage*>(messages->itemAt(row))->text();
        return shown;
    }

    modelServer server;
    testMessagingContext messaging;
    zuv::ai engine;
    bool permitted = true;
    aiRoom room{engine, messaging, [this] { return permitted; }};
};

const QString unavailable = "Sorry, the AI assistant is currently unavailable. Please try again later.";

} // namespace

class tst_airoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createdOncePerListWithOneContact();
    void questionAndAnswer();
    void clearWithAnAnswerInFlight();
    void refusals();
};

void tst_airoom::initTestCase()
{
    qputenv("ZUV_SCRAMBLER_KEY", "TestsOwnKey01234");
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", QByteArray("tests' own passphrase, sixty-four bytes long, for the test only!").toHex());
}

void tst_airoom::createdOncePerListWithOneContact()
{
    rig r;
    r.permitted = false;
    r.room.createChat();
    QCOMPARE(r.rooms(), 0);
    QCOMPARE(r.room.room(), nullptr);

    r.permitted = true;
    r.room.createChat();
    r.room.createChat();
    QCOMPARE(r.rooms(), 1);
    QCOMPARE(r.contacts(), 1);
    zuv::chat* made = r.room.room();
    QVERIFY(made->isBot());
    QCOMPARE(made->name(), "AI Assistant");
    QCOMPARE(made->folder(), "Pinned");
    QCOMPARE(made->firstMemberItem()->id(), aiRoom::contactId);
    QVERIFY(made->firstMemberItem()->hidden());
    QCOMPARE(made->messages()->count(), 1);
    QVERIFY(r.texts().first().startsWith("Hi and welcome to the AI Assistant."));

    // Signing out empties the lists; signing in loads them again, with or
    // without the directory that still holds the contact.
    r.setUp();
    r.messaging.chatList.clear();
    QCOMPARE(r.room.room(), nullptr);
    r.room.createChat();
    QCOMPARE(r.rooms(), 1);
    QCOMPARE(r.contacts(), 1);
    r.messaging.chatList.clear();
    r.messaging.contacts.directory().clear();
    r.room.createChat();
    QCOMPARE(r.rooms(), 1);
    QCOMPARE(r.contacts(), 1);

    // One set of connections: one answer, one message.
    r.server.scriptJson(answer("once"));
    r.room.qmlSendMessage(r.room.room(), "q");
    QTRY_COMPARE(r.room.responsesCount(), 1);
    QCOMPARE(r.texts().size(), 3);
}

void tst_airoom::questionAndAnswer()
{
    rig r;
    r.setUp();
    r.room.createChat();
    zuv::chat* room = r.room.room();
    r.room.qmlSendMessage(room, "show <b>me</b>");
    QCOMPARE(room->writtingContactItem()->id(), aiRoom::contactId);
    QTRY_COMPARE(r.server.parkedCount(), 1);
    QVERIFY(r.server.answerParked(replyWith(answer("```cpp\nint x;\n``` <img src=x> <b>done</b>"))));
    QTRY_COMPARE(r.room.responsesCount(), 1);
    QCOMPARE(room->writtingContactItem(), nullptr);
    const QStringList texts = r.texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts.at(1).contains("show &lt;b&gt;me&lt;/b&gt;"));
    QCOMPARE(texts.at(2), "cpp\nint x;\n &lt;img src=x&gt; <b>done</b>");
    // The room list reads the answer's words, not its markup.
    QVERIFY(room->lastMessageContent().contains("done"));
    QVERIFY(!room->lastMessageContent().contains("&lt;b&gt;"));
    QCOMPARE(room->allRowsCount(), 3);

    // Fences only: the waiting ends, nothing is added, nothing counts.
    r.server.scriptJson(answer("``````"));
    r.room.qmlSendMessage(room, "again");
    QTRY_COMPARE(room->writtingContactItem(), nullptr);
    QCOMPARE(r.texts().size(), 4);
    QCOMPARE(r.room.responsesCount(), 1);

    // A failure ends the waiting without a message.
    r.server.scriptJson(QJsonObject{{"error", "x"}}, 500);
    r.room.qmlSendMessage(room, "fail");
    QTRY_COMPARE(room->writtingContactItem(), nullptr);
    QCOMPARE(r.texts().size(), 5);
}

void tst_airoom::clearWithAnAnswerInFlight()
{
    rig r;
    r.setUp();
    r.room.createChat();
    zuv::chat* room = r.room.room();
    r.server.scriptJson(answer("one"));
    r.room.qmlSendMessage(room, "first");
    QTRY_COMPARE(r.room.responsesCount(), 1);

    r.room.qmlSendMessage(room, "second");
    QTRY_COMPARE(r.server.parkedCount(), 1);
    QSignalSpy counted(&r.room, &aiRoom::responsesCountChanged);
    r.room.clear();
    room->clear();
    QCOMPARE(r.room.responsesCount(), 0);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(room->writtingContactItem(), nullptr);
    // The late answer finds nobody, and the next question is answered.
    QVERIFY(r.server.answerParked(replyWith(answer("late"))));
    r.server.scriptJson(answer("fresh"));
    r.room.qmlSendMessage(room, "third");
    QTRY_COMPARE(r.room.responsesCount(), 1);
    QCOMPARE(r.texts().size(), 2);
    QCOMPARE(r.texts().last(), "fresh");
}

void tst_airoom::refusals()
{
    rig r;
    r.room.createChat();
    zuv::chat* room = r.room.room();
    // Another room: nothing.
    zuv::chat other(r.messaging);
    r.room.qmlSendMessage(&other, "hi");
    QCOMPARE(r.texts().size(), 1);
    // No client: the question and the notice, which does not count.
    r.room.qmlSendMessage(room, "hi");
    QCOMPARE(r.texts().mid(1), (QStringList{"hi", unavailable}));
    QCOMPARE(r.room.responsesCount(), 0);
    QCOMPARE(room->writtingContactItem(), nullptr);
    // No own user: a warning, nothing else.
    const logTail log;
    r.messaging.setOwnUser(nullptr);
    r.room.qmlSendMessage(room, "hi");
    QCOMPARE(r.texts().size(), 3);
    QTRY_VERIFY(log.text().contains("qmlSendMessage: own user is null"));
}

QTEST_GUILESS_MAIN(tst_airoom)
#include "tst_airoom.moc"
