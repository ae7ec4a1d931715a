/*
 * Checks how card actions are routed to the handlers registered per origin. The first test
 * registers a recording double for each origin except the one at index 0, sends each action to
 * each registered origin, and compares what the doubles recorded. The second registers a single
 * double and sends origins or actions that have no route, expecting nothing recorded and a log
 * line in the rows that ask for one. Handlers are added before route() is called and handed over
 * by address, so they have to stay in place while the routes are in use.
 */
#include "backend/notificationroutes.h"
#include "tests/support/logtail.h"
#include "tests/support/notificationhandlerdouble.h"

#include <QMetaEnum>
#include <QTest>

using zuv::NotificationAction;
using zuv::NotificationOrigin;

class tst_notificationroutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyActionReachesItsOriginsHandlerAlone();
    void unroutedActionDoesNothing_data();
    void unroutedActionDoesNothing();
};

// Every origin has its own handler: each action on each origin reaches
// that one, with the item and the text as the card sent them.
void tst_notificationroutes::everyActionReachesItsOriginsHandlerAlone()
{
    const QMetaEnum origins = QMetaEnum::fromType<NotificationOrigin::Enum>();
    const QMetaEnum actions = QMetaEnum::fromType<NotificationAction::Enum>();
    // Sized once and not grown later, because the routes are given addresses into this list.
    // Element 0 stays unregistered and must still be empty at the end.
    QList<notificationHandlerDouble> handlers(origins.keyCount());
    zuv::notificationRoutes routes;
    for (int at = 1; at < origins.keyCount(); ++at)
        routes.add(NotificationOrigin::Enum(origins.value(at)), &handlers[at]);
    for (int at = 1; at < origins.keyCount(); ++at) {
        const auto origin = NotificationOrigin::Enum(origins.value(at));
        for (int kind = 0; kind < actions.keyCount(); ++kind) {
            const auto action = NotificationAction::Enum(actions.value(kind));
            routes.route(origin, "item", action, action == NotificationAction::Reply ? "On my way" : "");
        }
        // Counted after this origin's own turn, so a handler also hit by an earlier origin would
        // hold too many acts.
        QCOMPARE(handlers[at].acts.size(), actions.keyCount());
        for (int kind = 0; kind < actions.keyCount(); ++kind) {
            const auto action = NotificationAction::Enum(actions.value(kind));
            const notificationHandlerDouble::act expected{
                origin, "item", action, action == NotificationAction::Reply ? "On my way" : ""};
            QVERIFY2(handlers[at].acts[kind] == expected, origins.key(at));
        }
    }
    QVERIFY(handlers[0].acts.isEmpty());
}

void tst_notificationroutes::unroutedActionDoesNothing_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("logged");
    // A notice that takes no action: its body's click is no fault.
    QTest::newRow("no origin") << int(NotificationOrigin::None) << int(NotificationAction::Open) << false;
    QTest::newRow("origin without handler") << int(NotificationOrigin::Recording) << int(NotificationAction::Open)
                                            << true;
    QTest::newRow("stale origin") << 999 << int(NotificationAction::Open) << true;
    QTest::newRow("negative origin") << -1 << int(NotificationAction::Press) << true;
    // This origin has a handler, so the refusal must come from the action value 77.
    QTest::newRow("unknown action") << int(NotificationOrigin::ChatMessage) << 77 << true;
}

void tst_notificationroutes::unroutedActionDoesNothing()
{
    QFETCH(int, origin);
    QFETCH(int, action);
    QFETCH(bool, logged);
    notificationHandlerDouble chats;
    zuv::notificationRoutes routes;
    routes.add(NotificationOrigin::ChatMessage, &chats);
    // Opened before route(), so the tail covers that call.
    logTail log;
    routes.route(origin, "item", action, "text");
    QVERIFY(chats.acts.isEmpty());
    QCOMPARE(log.text().contains("notification action not routed"), logged);
}

QTEST_GUILESS_MAIN(tst_notificationroutes)
#include "tst_notificationroutes.moc"
