// The room and message as ZUVChat and ZUVChatMessage in QML.
#include "messaging/chat.h"
#include "messaging/chatmessage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Hands a room and a message built in C++ to typed QML properties and reads the message back
// through bindings, then checks that QML cannot create either type by itself. Both objects stand
// on messagingContext::none(), so no manager has to be set up.
class tst_qmlchattypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at test folders, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void chatTypesInQml();
};

// The chat views declare rooms and messages by these types, which only the
// manager makes.
void tst_qmlchattypes::chatTypesInQml()
{
    QQmlEngine engine;
    zuv::messagingContext& none = zuv::messagingContext::none();
    zuv::chat room(none);
    zuv::chatMessage message(none);
    message.setFromText("9001", {}, "https://example.com/a.png");

    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.messaging\nimport zuv.enums 1.0\n"
                      "QtObject { property ZUVChat room; property ZUVChatMessage message;\n"
                      "  property bool image: message && message.type === ChatMessageType.Image\n"
                      "  property string link: message ? message.link : \"\" }",
                      QUrl("qrc:/tests/chat.qml"));
    // Initial properties are in place before the bindings first run. The variants hold plain
    // pointers to stack objects, which are declared earlier and so outlive the QML object.
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{"room", QVariant::fromValue(&room)}, {"message", QVariant::fromValue(&message)}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    QVERIFY(made->property("image").toBool());
    QCOMPARE(made->property("link").toString(), QString("https://example.com/a.png"));

    for (const char* type : {"ZUVChat", "ZUVChatMessage"}) {
        QQmlComponent creating(&engine);
        creating.setData(QByteArray("import QtQml\nimport zuv.messaging\n") + type + " {}",
                         QUrl("qrc:/tests/newchat.qml"));
        QVERIFY(creating.isError());
        // A failed import is an error too, so the text must show that the type is known but not
        // creatable.
        QVERIFY2(creating.errorString().contains(QString("Cannot create type %1 in QML").arg(type)),
                 qPrintable(creating.errorString()));
    }
}

QTEST_MAIN(tst_qmlchattypes)
#include "tst_qmlchattypes.moc"
