// The messaging feature as QML reaches it: the singleton of a fresh engine
// is the instance handed in, the engine never owns it, and the counters and
// selections signal as the views expect.
#include "messaging/messagingfeature.h"
#include "tests/messaging/featureshelldouble.h"

#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_messagingfeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonIsTheHandedInFeature();
    void countersSignalOnlyOnChange_data();
    void countersSignalOnlyOnChange();
    void windowThroughTheShell();
};

namespace {

std::unique_ptr<QObject> readInQml(QQmlEngine& engine, const QByteArray& body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.messaging\nQtObject { " + body + " }", QUrl("qrc:/tests/feature.qml"));
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

} // namespace

void tst_messagingfeature::singletonIsTheHandedInFeature()
{
    featureShellDouble shell;
    zuv::featureServices shared;
    shared.shell = &shell;
    zuv::messagingFeature feature(shared, nullptr, nullptr, nullptr);
    QPointer<zuv::messagingFeature> alive(&feature);
    zuv::messagingFeature::setQmlInstance(&feature);
    feature.setUnreadMissedCallsCount(3);
    {
        QQmlEngine engine;
        auto made = readInQml(engine, "property QtObject entry: ZUVMessaging\n"
                                      "property int missed: ZUVMessaging.unreadMissedCallsCount\n"
                                      "property QtObject rooms: ZUVMessaging.chats\n"
                                      "property QtObject manager: ZUVMessaging.chatsManager");
        QVERIFY(made);
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("missed").toInt(), 3);
        QCOMPARE(made->property("rooms").value<QObject*>(), feature.chats());
        QCOMPARE(made->property("manager").value<QObject*>(), feature.chatsManager());
        feature.setUnreadMissedCallsCount(5);
        QCOMPARE(made->property("missed").toInt(), 5);
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    zuv::messagingFeature::setQmlInstance(nullptr);
}

namespace {

using counterSetter = void (zuv::messagingContext::*)(int);

const QHash<QByteArray, counterSetter>& counterSetters()
{
    static const QHash<QByteArray, counterSetter> setters{
        {"unreadChatMessagesCount", &zuv::messagingContext::setUnreadChatMessagesCount},
        {"unreadVoicemailsCount", &zuv::messagingContext::setUnreadVoicemailsCount},
        {"unreadTicketsCommonCount", &zuv::messagingContext::setUnreadTicketsCommonCount},
        {"unreadRecordingsCount", &zuv::messagingContext::setUnreadRecordingsCount},
        {"unreadMissedCallsCount", &zuv::messagingContext::setUnreadMissedCallsCount}};
    return setters;
}

} // namespace

void tst_messagingfeature::countersSignalOnlyOnChange_data()
{
    QTest::addColumn<QByteArray>("property");
    for (const QByteArray& property : counterSetters().keys())
        QTest::newRow(property.constData()) << property;
}

void tst_messagingfeature::countersSignalOnlyOnChange()
{
    QFETCH(QByteArray, property);
    const counterSetter set = counterSetters().value(property);
    zuv::messagingContext context({}, nullptr, nullptr, nullptr);
    const QMetaProperty meta = context.metaObject()->property(context.metaObject()->indexOfProperty(property));
    QSignalSpy changed(&context, meta.notifySignal());
    (context.*set)(4);
    (context.*set)(4);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(meta.read(&context).toInt(), 4);
    (context.*set)(0);
    QCOMPARE(changed.count(), 2);
}

// Notices, navigation and the window's state come from the shell; without
// one nothing is shown and the window reads as inactive.
void tst_messagingfeature::windowThroughTheShell()
{
    featureShellDouble shell;
    shell.currentModule = "chats";
    zuv::featureServices shared;
    shared.shell = &shell;
    zuv::messagingContext context(shared, nullptr, nullptr, nullptr);
    context.showNotification("n1", "chat", 5, {});
    context.navigateTo("chatDetails", {{"id", "r1"}});
    QCOMPARE(shell.shown.size(), 1);
    QCOMPARE(shell.navigations.size(), 1);
    QVERIFY(context.isWindowActive());
    QCOMPARE(context.currentModuleObjectName(), "chats");

    zuv::messagingContext alone({}, nullptr, nullptr, nullptr);
    alone.showNotification("n1", "chat", 5, {});
    QVERIFY(!alone.isWindowActive());
    QVERIFY(alone.currentModuleObjectName().isEmpty());
}

QTEST_MAIN(tst_messagingfeature)
#include "tst_messagingfeature.moc"
