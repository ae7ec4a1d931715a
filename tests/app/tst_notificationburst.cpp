/*
 * Loads the notification module into an engine prepared by the application, sends it hundreds of
 * notifications and compares cards and windows with counts taken beforehand. Requests go in
 * through the application, while results are read from the stack and the QML items, so the whole
 * path between them is covered. initTestCase() must succeed first, as it sets the pointers and
 * window counts that each burst reads. A burst withdraws all it sent, because the next row uses
 * the same stack and surface.
 */
#include "app/application.h"
#include "app/notificationstack.h"
#include "base/appinfo.h"
#include "tests/support/itemtree.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using zuv::application;
using zuv::notificationStack;

// A burst of notifications through the application and the real
// notification module: however many come, a handful of cards show on one
// surface, the process opens no window for them, and closing gives the
// cards back.
class tst_notificationburst : public QObject
{
    Q_OBJECT

public:
    explicit tst_notificationburst(application& app) : m_app(app) {}

private Q_SLOTS:
    void initTestCase();
    void burstStaysOnOneSurface_data();
    void burstStaysOnOneSurface();

private:
    static qsizetype visibleWindows();

    application& m_app;
    // Declared before m_tray so that it is destroyed after it: the objects made from a component
    // must not outlive their engine.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_tray;
    // Borrowed from properties of m_tray, as is the stack, and of use only while that object
    // lives.
    QQuickWindow* m_surface = nullptr;
    notificationStack* m_stack = nullptr;
    qsizetype m_windows = 0;
    qsizetype m_visibleWindows = 0;
};

qsizetype tst_notificationburst::visibleWindows()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::count_if(windows.cbegin(), windows.cend(), [](const QWindow* each) { return each->isVisible(); });
}

void tst_notificationburst::initTestCase()
{
    m_app.prepareEngine(m_engine);
    QQmlComponent component(&m_engine);
    // A small wrapper compiled from memory. The URL serves as its base address and its name in
    // error messages, and no such file has to exist.
    component.setData("import QtQuick\nimport \"qrc:/ui/Modules\" as Modules\nModules.TrayNotifications {}\n",
                      QUrl("qrc:/tst_notificationburst.qml"));
    m_tray.reset(component.create());
    QVERIFY2(m_tray, qPrintable(component.errorString()));
    // A missing property gives an invalid QVariant, which turns into a null pointer here and fails
    // the checks below.
    m_surface = m_tray->property("surface").value<QQuickWindow*>();
    m_stack = m_tray->property("stack").value<notificationStack*>();
    QVERIFY(m_surface);
    QVERIFY(m_stack);
    // Counted once the module exists, so its own surface is part of the baseline and a burst must
    // add no window at all.
    m_windows = QGuiApplication::allWindows().size();
    m_visibleWindows = visibleWindows();
}

void tst_notificationburst::burstStaysOnOneSurface_data()
{
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("origin");
    // Notifications with the same group share a card; 0: each its own.
    QTest::addColumn<int>("groups");
    // Cards shown and waiting together: 300 messages in 20 rooms make 20 cards of 15 messages
    // each.
    QTest::addColumn<int>("open");
    QTest::newRow("300 chat messages in 20 rooms")
        << 300 << "withTextInput" << int(zuv::NotificationOrigin::ChatMessage) << 20 << 20;
    QTest::newRow("500 queue callers in 5 queues")
        << 500 << "default" << int(zuv::NotificationOrigin::QueueCaller) << 5 << 5;
    QTest::newRow("300 notices, none alike") << 300 << "default" << int(zuv::NotificationOrigin::Voicemail) << 0
                                             << notificationStack::shownLimit + notificationStack::waitingLimit;
}

void tst_notificationburst::burstStaysOnOneSurface()
{
    QFETCH(int, notifications);
    QFETCH(QString, type);
    QFETCH(int, origin);
    QFETCH(int, groups);
    QFETCH(int, open);

    QStringList ids;
    for (int i = 0; i < notifications; ++i) {
        ids << QStringLiteral("burst%1").arg(i);
        QJsonObject data{{"itemId", QString::number(i)}, {"origin", origin},
                         {"headerText", "Burst"}, {"contentText", QStringLiteral("message %1").arg(i)}};
        // With 20 groups, notification 23 goes to group "3". A group count of 0 must skip this
        // step, as the remainder would divide by zero.
        if (groups > 0)
            data.insert("group", QString::number(i % groups));
        m_app.showNotification(ids.constLast(), type, 7000, data);
    }

    // Compared without waiting, since the stack takes each request within the call. Only the QML
    // cards come later.
    QCOMPARE(m_stack->count(), notificationStack::shownLimit);
    QCOMPARE(m_stack->count() + m_stack->hiddenCount(), open);
    // Cards are made asynchronously.
    QTRY_COMPARE(itemsNamed(m_surface->contentItem(), "closeButton").size(), notificationStack::shownLimit);
    const QList<QQuickItem*> cards = itemsNamed(m_surface->contentItem(), "closeButton");
    QVERIFY(m_surface->isVisible());
    QCOMPARE(QGuiApplication::allWindows().size(), m_windows);
    // Just one more than before: the surface that was hidden has come up.
    QCOMPARE(visibleWindows(), m_visibleWindows + 1);

    // Withdrawn, every card goes and the surface hides.
    const QPointer<QQuickItem> card = cards.constFirst();
    for (const QString& id : std::as_const(ids))
        m_app.removeNotification(id);
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(m_stack->hiddenCount(), 0);
    // The pointer clears itself when the item is destroyed, which proves that the card is gone and
    // not merely hidden.
    QTRY_VERIFY(card.isNull());
    QVERIFY(itemsNamed(m_surface->contentItem(), "closeButton").isEmpty());
    QTRY_VERIFY(!m_surface->isVisible());
    QCOMPARE(QGuiApplication::allWindows().size(), m_windows);
}

// Written by hand because the test needs the application handed to it. Locals are destroyed in
// reverse order, so the test and its engine go before the application they use.
int main(int argc, char** argv)
{
    application app(zuv::appInfo::instanceId, argc, argv);
    tst_notificationburst test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notificationburst.moc"
