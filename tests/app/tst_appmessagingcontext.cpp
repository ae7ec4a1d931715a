// What the chat items reach through the composition root: the services and
// the model hub's rooms and selection; the room and message as ZUVChat and
// ZUVChatMessage in QML.
#include "app/appmessagingcontext.h"
#include "app/models.h"
#include "backend/services.h"
#include "calls/calls.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTest>

#include "tests/support/callscontextdouble.h"

#include <memory>

// Checks that the messaging context hands out the very objects which the services and the model
// hub hold, and that values set through it land in the hub. The first test compares pointers, then
// writes through the context and reads back from the hub. The second skips the hub and hands a
// room and a message built on the none() context to a small QML document.
class tst_appmessagingcontext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the standard paths already point to test locations when the
    // services are built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void servicesAndListsAreTheHubs();
    void chatTypesInQml();
};

void tst_appmessagingcontext::servicesAndListsAreTheHubs()
{
    // The context is built last from references to the objects above it. Locals are destroyed in
    // reverse order, so it also goes before them; keep this order.
    zuv::services core;
    zuv::models hub{core.restAPIManager()};
    callsContextDouble callsLayer;
    zuv::list callList;
    zuv::calls dialler(&callsLayer, &callList, nullptr);
    const zuv::appMessagingContext context(core, hub, callsLayer, dialler);

    QCOMPARE(context.rest(), core.restAPIManager());
    QVERIFY(context.time());
    QCOMPARE(context.directory(), hub.contactsModel());
    QCOMPARE(context.chats(), hub.chats());
    QCOMPARE(context.visibleChats(), hub.visibleChats());
    QCOMPARE(context.smsMessages(), hub.smsMessages());
    QCOMPARE(context.outgoingNumbers(), hub.outgoingNumbers());
    QCOMPARE(context.messageTemplates(), hub.messageTemplates());
    QCOMPARE(context.callHistory(), hub.callHistory());
    QCOMPARE(context.callsContext(), &callsLayer);
    // Reading the count from the hub as well shows that the context keeps no separate copy of its
    // own.
    context.setUnreadMissedCallsCount(3);
    QCOMPARE(hub.unreadMissedCallsCount(), 3);
    QCOMPARE(context.unreadMissedCallsCount(), 3);

    auto room = QSharedPointer<zuv::chat>::create(context);
    room->setId("9001");
    hub.chats()->append(room);
    context.setSelectedChat(room);
    QCOMPARE(hub.selectedChat(), room.data());
    QCOMPARE(context.selectedChat(), room.data());
    context.setUnreadChatMessagesCount(4);
    QCOMPARE(hub.unreadChatMessagesCount(), 4);

    // Without a window nothing is shown, opened or active.
    QVERIFY(!context.isWindowActive());
    // Nothing is checked afterwards: the step passes when the call returns without a window to act
    // on.
    context.navigateTo("chatDetails", {});
}

// The chat views declare rooms and messages by these types, which only the
// manager makes.
void tst_appmessagingcontext::chatTypesInQml()
{
    QQmlEngine engine;
    const zuv::messagingContext& none = zuv::messagingContext::none();
    // The room and the message are declared before the QML object that points at them, so they
    // outlive it.
    zuv::chat room(none);
    zuv::chatMessage message(none);
    message.setFromText("9001", {}, "https://example.com/a.png");

    QQmlComponent component(&engine);
    // The properties are declared with the registered types, so a missing registration shows up as
    // a component error. The bindings test message first because it may be null.
    component.setData("import QtQml\nimport com.chat 1.0\nimport zuv.enums 1.0\n"
                      "QtObject { property ZUVChat room; property ZUVChatMessage message;\n"
                      "  property bool image: message && message.type === ChatMessageType.Image\n"
                      "  property string link: message ? message.link : \"\" }",
                      QUrl("qrc:/tests/chat.qml"));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{"room", QVariant::fromValue(&room)}, {"message", QVariant::fromValue(&message)}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    QVERIFY(made->property("image").toBool());
    QCOMPARE(made->property("link").toString(), QString("https://example.com/a.png"));

    // Both names must resolve and yet be refused. The refusal appears when the document is
    // compiled, so create() is not needed.
    for (const char* type : {"ZUVChat", "ZUVChatMessage"}) {
        QQmlComponent creating(&engine);
        creating.setData(QByteArray("import QtQml\nimport com.chat 1.0\n") + type + " {}",
                         QUrl("qrc:/tests/newchat.qml"));
        QVERIFY(creating.isError());
        QVERIFY2(creating.errorString().contains(QString("Cannot create type %1 in QML").arg(type)),
                 qPrintable(creating.errorString()));
    }
}

QTEST_MAIN(tst_appmessagingcontext)
#include "tst_appmessagingcontext.moc"
