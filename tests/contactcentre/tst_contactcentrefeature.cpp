// The contact-centre feature as QML reaches it: the singleton of a fresh
// engine is the instance handed in, the engine never owns it; the
// selections and the counter signal as the views expect; the queue item's
// type in QML.
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"
#include "tests/app/listtestitem.h"
#include "tests/messaging/featureshelldouble.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Each case builds its own feature or context, so lists and selections do not carry over. What
// reaches beyond a case is the instance given to setQmlInstance(), which the first case withdraws
// at its end.
class tst_contactcentrefeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonIsTheHandedInFeature();
    void qmlSelectionWrites_data();
    void qmlSelectionWrites();
    void counterSignalsOnlyOnChange();
    void webchatUnselectAndHistorySelection();
    void searchFiltersTheVisibleQueues();
    void windowThroughTheShell();
    void queueTypeInQml();
};

namespace {

std::unique_ptr<QObject> makeInQml(QQmlEngine& engine, const QByteArray& document)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.contactcentre\n" + document, QUrl("qrc:/tests/feature.qml"));
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

// Reads a selection through the meta-object, as a binding does; no selection comes back as null.
zuv::listItem* qmlRead(const QObject& feature, const char* property)
{
    return feature.property(property).value<zuv::listItem*>();
}

// Writes a selection as QML does, through the meta-object.
void qmlWrite(QObject& feature, const char* property, zuv::listItem* value)
{
    feature.setProperty(property, QVariant::fromValue(value));
}

} // namespace

void tst_contactcentrefeature::singletonIsTheHandedInFeature()
{
    zuv::contactCentreFeature feature({}, nullptr);
    // Turns null if something deletes the feature, which is how the check after the engine's end
    // notices a wrong owner.
    QPointer<zuv::contactCentreFeature> alive(&feature);
    // Has to be set before the engine below first resolves ZUVContactCentre.
    zuv::contactCentreFeature::setQmlInstance(&feature);
    feature.setUnreadWebchatMessagesCount(3);
    {
        // The inner scope ends the engine before the ownership check. The created object is
        // declared after the engine and so goes before it.
        QQmlEngine engine;
        auto made = makeInQml(engine, "QtObject {\n"
                                      "property QtObject entry: ZUVContactCentre\n"
                                      "property int unread: ZUVContactCentre.unreadWebchatMessagesCount\n"
                                      "property QtObject queues: ZUVContactCentre.visibleQueues\n"
                                      "property QtObject queuesManager: ZUVContactCentre.queuesManager\n"
                                      "property QtObject chats: ZUVContactCentre.webchatSessionsManager\n"
                                      "property QtObject history: ZUVContactCentre.allCallersManager\n"
                                      "property QtObject groups: ZUVContactCentre.omnigroupsManager }");
        QVERIFY(made);
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("unread").toInt(), 3);
        QCOMPARE(made->property("queues").value<QObject*>(), feature.visibleQueues());
        QCOMPARE(made->property("queuesManager").value<QObject*>(), feature.queuesManager());
        QCOMPARE(made->property("chats").value<QObject*>(), feature.webchatSessionsManager());
        QCOMPARE(made->property("history").value<QObject*>(), feature.allCallersManager());
        QCOMPARE(made->property("groups").value<QObject*>(), feature.omnigroupsManager());
        feature.setUnreadWebchatMessagesCount(5);
        // The binding follows the notify signal: it read 3 at creation and reads 5 now, with
        // nothing created anew.
        QCOMPARE(made->property("unread").toInt(), 5);
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    // The feature is a local of this case, so the static pointer to it is withdrawn before it goes
    // out of scope.
    zuv::contactCentreFeature::setQmlInstance(nullptr);
}

// A write of the listed item selects it once; another object with its id
// stands for it; an unlisted one selects none. The live chat and the ended
// chat signal only on change.
void tst_contactcentrefeature::qmlSelectionWrites_data()
{
    // The row's name is the selection property under test, and source names the property holding
    // the list its items come from. onlyOnChange tells whether a write that resolves to the
    // current selection stays silent.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("onlyOnChange");

    QTest::newRow("selectedQueue") << QByteArray("queues") << false;
    QTest::newRow("selectedWebchatSession") << QByteArray("webchatSessions") << true;
    QTest::newRow("nextWaitingWebchatSession") << QByteArray("webchatSessions") << false;
    QTest::newRow("selectedWebchatSessionHistory") << QByteArray("webchatSessionHistory") << true;
}

// Counts the signals over six writes: listed, listed, twin, stranger, stranger, null. With
// onlyOnChange the count goes 1, 1, 1, 2, 2, 2; without it 1, 1, 2, 3, 4, 4. The difference lies
// in writes whose object is not the current selection but resolves to the same one.
void tst_contactcentrefeature::qmlSelectionWrites()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, onlyOnChange);
    // Must stay the exact property name: it is used for the writes, the reads and the search for
    // the notify signal.
    const char* property = QTest::currentDataTag();

    zuv::contactCentreContext context({}, nullptr);
    const auto listed = plainItem::make("a");
    const auto twin = plainItem::make("a");
    const auto stranger = plainItem::make("b");
    context.property(source.constData()).value<zuv::list*>()->append(listed);
    const QMetaObject* meta = context.metaObject();
    // The signal is taken from the property's own declaration, so one case serves all rows and
    // also relies on each property having a notify signal.
    QSignalSpy changed(&context, meta->property(meta->indexOfProperty(property)).notifySignal());

    qmlWrite(context, property, listed.data());
    QCOMPARE(qmlRead(context, property), listed.data());
    qmlWrite(context, property, listed.data());
    // Writing the very object already selected is silent in all rows, whatever onlyOnChange says.
    QCOMPARE(changed.size(), 1);

    qmlWrite(context, property, twin.data());
    // The twin has the id "a" too, but the selection remains the list's own object, never the one
    // written.
    QCOMPARE(qmlRead(context, property), listed.data());
    QCOMPARE(changed.size(), onlyOnChange ? 1 : 2);

    const int before = changed.size();
    qmlWrite(context, property, stranger.data());
    QCOMPARE(qmlRead(context, property), nullptr);
    QCOMPARE(changed.size(), before + 1);
    qmlWrite(context, property, stranger.data());
    // The selection is null already, yet the stranger is not null: rows without onlyOnChange
    // signal once more.
    QCOMPARE(changed.size(), onlyOnChange ? before + 1 : before + 2);
    qmlWrite(context, property, nullptr);
    // Null written over null equals the current selection, so the count stays as it was in all
    // rows.
    QCOMPARE(changed.size(), onlyOnChange ? before + 1 : before + 2);
}

void tst_contactcentrefeature::counterSignalsOnlyOnChange()
{
    zuv::contactCentreContext context({}, nullptr);
    QSignalSpy changed(&context, &zuv::contactCentreContext::unreadWebchatMessagesCountChanged);
    context.setUnreadWebchatMessagesCount(4);
    context.setUnreadWebchatMessagesCount(4);
    // The first write changes the count to 4, the second repeats it and is silent.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(context.property("unreadWebchatMessagesCount").toInt(), 4);
    context.setProperty("unreadWebchatMessagesCount", 0);
    // The write through the property goes from 4 to 0 and signals like the setter.
    QCOMPARE(changed.size(), 2);
}

void tst_contactcentrefeature::webchatUnselectAndHistorySelection()
{
    zuv::contactCentreContext context({}, nullptr);
    const auto session = plainItem::make("s1");
    const auto other = plainItem::make("s2");
    context.webchatSessions()->append(session);
    context.webchatSessions()->append(other);
    QSignalSpy sessionChanged(&context, &zuv::contactCentreContext::selectedWebchatSessionChanged);

    context.setSelectedWebchatSession(session);
    // Neither null nor another session's object may drop the selection, so a view closing one chat
    // leaves another selected.
    context.qmlUnselectWebchatSession(nullptr);
    context.qmlUnselectWebchatSession(other.data());
    QCOMPARE(context.selectedWebchatSession(), session.data());
    // A stand-in object with the selected session's id unselects it.
    context.qmlUnselectWebchatSession(plainItem::make("s1").data());
    QCOMPARE(context.selectedWebchatSession(), nullptr);
    // One signal for the selection and one for the unselection; the two ignored calls added none.
    QCOMPARE(sessionChanged.size(), 2);

    context.setSelectedWebchatSession(other);
    // The overload for shared pointers keeps the same rule: "s1" leaves the selected "s2" alone,
    // and only "s2" itself clears it.
    context.unselectWebchatSession(session);
    QCOMPARE(context.selectedWebchatSession(), other.data());
    context.unselectWebchatSession(other);
    QCOMPARE(context.selectedWebchatSession(), nullptr);

    // Ended live chats are taken from the list the view shows.
    zuv::list queueHistory;
    const auto ended = plainItem::make("h1");
    queueHistory.append(ended);
    // The item is in queueHistory, but with no list given there is nothing to look it up in, so
    // nothing is selected.
    context.qmlSetSelectedWebchatSessionHistory(ended.data(), nullptr);
    QCOMPARE(context.selectedWebchatSessionHistory(), nullptr);
    // The object passed dies with this statement. The selection is the list's own "h1", found by
    // id, and so stays valid.
    context.qmlSetSelectedWebchatSessionHistory(plainItem::make("h1").data(), &queueHistory);
    QCOMPARE(context.selectedWebchatSessionHistory(), ended.data());
}

// The search filters the visible queues at once.
void tst_contactcentrefeature::searchFiltersTheVisibleQueues()
{
    zuv::contactCentreFeature feature({}, nullptr);
    auto sales = QSharedPointer<zuv::queue>::create(feature);
    sales->parseFromJSON({{"id", "801"}, {"name", "Sales"}});
    auto support = QSharedPointer<zuv::queue>::create(feature);
    support->parseFromJSON({{"id", "802"}, {"name", "Support"}});
    // Both queues go in with one call, and with no search text both are visible.
    feature.queues()->insert(0, {sales, support});
    QCOMPARE(feature.visibleQueues()->count(), 2);
    // Lower case on purpose: "support" has to find the queue named "Support", so the match ignores
    // case.
    feature.setSearchText("support");
    QCOMPARE(feature.visibleQueues()->count(), 1);
    // Queue 802 was the second row and is now row 0, since the view counts only the rows that
    // pass.
    QCOMPARE(feature.visibleQueues()->qmlGetIdByIndex(0), QString("802"));
    feature.setSearchText("");
    // An empty text lifts the filter, and the hidden queue is back without being inserted again.
    QCOMPARE(feature.visibleQueues()->count(), 2);
}

// Notices, navigation and the window's state come from the shell; without
// one nothing is shown and the window reads as inactive.
void tst_contactcentrefeature::windowThroughTheShell()
{
    // Declared before the context that holds a pointer to it, so it is destroyed after the
    // context.
    featureShellDouble shell;
    zuv::featureServices shared;
    shared.shell = &shell;
    zuv::contactCentreContext context(shared, nullptr);
    context.showNotification("queue_801", "default", 7000, {});
    context.removeNotification("queue_801");
    context.navigateTo("queueDetails", {{"id", "801"}});
    QCOMPARE(shell.shown.size(), 1);
    QCOMPARE(shell.removed, QStringList{"queue_801"});
    QCOMPARE(shell.navigations.size(), 1);
    // The answer is the double's, whose window counts as active unless a case changes it.
    QVERIFY(context.isWindowActive());

    zuv::contactCentreContext alone({}, nullptr);
    // These two calls have no check of their own: with no shell set they just have to return.
    alone.showNotification("queue_801", "default", 7000, {});
    alone.navigateTo("queueDetails", {});
    QVERIFY(!alone.isWindowActive());
}

// The queue views name the agent orders through the feature's module; the
// type cannot be made in QML.
void tst_contactcentrefeature::queueTypeInQml()
{
    QQmlEngine engine;
    auto made = makeInQml(engine, "QtObject { property int order: ZUVQueue.Name; property int none: ZUVQueue.Undefined }");
    QVERIFY(made);
    // The enum values are compared as int, the type QML hands them over in, so the names in QML
    // and C++ must stand for the same numbers.
    QCOMPARE(made->property("order").toInt(), int(zuv::queue::Name));
    QCOMPARE(made->property("none").toInt(), int(zuv::queue::Undefined));

    // Not through makeInQml(), which would only print the error and return null; here the error
    // itself is checked.
    QQmlComponent creating(&engine);
    creating.setData("import QtQml\nimport zuv.contactcentre\nZUVQueue {}", QUrl("qrc:/tests/newqueue.qml"));
    QVERIFY(creating.isError());
    // The text matters: a failed import would be an error as well, but only this message shows
    // that the type is known and refuses creation.
    QVERIFY2(creating.errorString().contains("Cannot create type ZUVQueue in QML"),
             qPrintable(creating.errorString()));
}

QTEST_MAIN(tst_contactcentrefeature)
#include "tst_contactcentrefeature.moc"
