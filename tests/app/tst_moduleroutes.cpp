/*
 * Checks moduleRoutes lookups, mostly as tables of rows that give a layout, an input and the
 * answer expected for it. The lookups cover what a module name opens, which module a menu button
 * stands for and where to go once a module has closed. Opening and closing are asked twice,
 * through the static call that returns a typed result and through the instance method that gives
 * QML a QVariant, and the two answers must agree. No test keeps state for the next one, so rows
 * can be added or moved freely.
 */
#include "base/moduleroutes.h"

#include <QTest>

using zuv::moduleRoutes;
using layout = moduleRoutes::layout;

// Test columns store their values through QMetaType, so addColumn and QFETCH need both enums known
// there. The macro has to stand outside any namespace, with the nested name written in full.
Q_DECLARE_METATYPE(moduleRoutes::layout)
Q_DECLARE_METATYPE(moduleRoutes::closeRoute::action)

// The routing rules both dashboards follow, layout by layout.
class tst_moduleroutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added. everyKnownNameRoutes has no table and runs once.
    void routes_data();
    void routes();
    void everyKnownNameRoutes();
    void menuEntries_data();
    void menuEntries();
    void closing_data();
    void closing();
};

// For a row with an empty document, routes() returns before it compares the columns after it, so
// their values in such rows check nothing.
void tst_moduleroutes::routes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<layout>("where");
    // Empty: the layout opens nothing for the name.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("objectName");
    // Filled where a document must open at one of its parts: "callHistory" opens History.qml as
    // "history" and keeps its own name here. A second name alone doesn't fill it, as "chatDetails"
    // opens Chats.qml with an empty sub-page.
    QTest::addColumn<QString>("subPage");
    // Depends on the layout as well as the name: "company" opens the same document in both layouts
    // but takes start data only in the normal one.
    QTest::addColumn<bool>("takesStartData");

    QTest::newRow("a sub-page") << "recordings" << layout::normal << "Modules/VoicemailsAndRecordings.qml"
                                << "voicemailsAndRecordings" << "recordings" << true;
    QTest::newRow("a second name") << "callHistory" << layout::fullscreen << "Modules/History.qml" << "history"
                                   << "callHistory" << true;
    // Together with the next row this shows that a name can have a route in one layout and none in
    // the other.
    QTest::newRow("kept on screen in fullscreen") << "queueDetails" << layout::fullscreen << "" << "" << "" << false;
    QTest::newRow("queue details") << "queueDetails" << layout::normal << "Modules/QueueDetails.qml" << "queueDetails"
                                   << "" << true;
    QTest::newRow("fullscreen document") << "scheduler" << layout::fullscreen << "FullscreenModules/Scheduler.qml"
                                         << "scheduler" << "" << true;
    QTest::newRow("fullscreen without start data") << "userDetails" << layout::fullscreen
                                                   << "FullscreenModules/UserDetails.qml" << "userDetails" << ""
                                                   << false;
    QTest::newRow("normal passes all start data") << "company" << layout::normal << "Modules/Company.qml" << "company"
                                                  << "" << true;
    QTest::newRow("fullscreen company") << "company" << layout::fullscreen << "Modules/Company.qml" << "company" << ""
                                        << false;
    QTest::newRow("chats only in fullscreen") << "chats" << layout::normal << "" << "" << "" << false;
    // The object name is "chats" here, not the name asked for, so a caller can't assume that the
    // two are equal.
    QTest::newRow("chat details in fullscreen") << "chatDetails" << layout::fullscreen << "FullscreenModules/Chats.qml"
                                                << "chats" << "" << false;
    QTest::newRow("the assistant is a panel") << "assistant" << layout::normal << "" << "" << "" << false;
    QTest::newRow("case matters") << "History" << layout::normal << "" << "" << "" << false;
    QTest::newRow("empty") << "" << layout::fullscreen << "" << "" << "" << false;
}

// Presence is checked first, with the empty document column standing for "no route", and only then
// the details of the route found.
void tst_moduleroutes::routes()
{
    QFETCH(QString, name);
    QFETCH(layout, where);
    QFETCH(QString, document);

    const std::optional<moduleRoutes::target> found = moduleRoutes::find(name, where);
    QCOMPARE(found.has_value(), !document.isEmpty());
    // The QML method takes a bool for the layout and reports a missing route as an invalid
    // QVariant. It must do so exactly when find() comes back empty.
    QCOMPARE(moduleRoutes().route(name, where == layout::fullscreen).isValid(), found.has_value());
    // Reading an empty optional below would be undefined behaviour, and a row without a route has
    // nothing more to compare.
    if (!found)
        return;
    QCOMPARE(found->document, document);
    // QTEST fetches the expected column itself, so these columns need no QFETCH. The column's type
    // must be the type of the value compared.
    QTEST(found->objectName(), "objectName");
    QTEST(found->subPage, "subPage");
    QTEST(found->takesStartData, "takesStartData");
    // qstrlen gives 0 for a null pointer too, so a missing title fails the test in the same way as
    // an empty one.
    QVERIFY(qstrlen(found->title) > 0);
}

// The list a caller picks names from holds only names that open something.
void tst_moduleroutes::everyKnownNameRoutes()
{
    for (const layout where : {layout::normal, layout::fullscreen}) {
        // Not const, because removeDuplicates() below works on the list itself.
        QStringList names = moduleRoutes::names(where);
        QVERIFY(names.contains("preferences"));
        // The list has to differ by layout just as the routes do: "queueDetails" has no route in
        // fullscreen, and "chats" has none in the normal layout.
        QCOMPARE(names.contains("queueDetails"), where == layout::normal);
        QCOMPARE(names.contains("chats"), where == layout::fullscreen);
        // removeDuplicates() returns how many entries it took out, so 0 means that no name came
        // twice.
        QCOMPARE(names.removeDuplicates(), 0);
        for (const QString& name : std::as_const(names))
            QVERIFY2(moduleRoutes::find(name, where), qPrintable(name));
    }
}

void tst_moduleroutes::menuEntries_data()
{
    QTest::addColumn<QString>("buttonId");
    QTest::addColumn<layout>("where");
    // Empty when the button opens no module in that layout.
    QTest::addColumn<QString>("module");

    // A button id need not be a module name: "voicemails" leads to "voicemailsAndRecordings".
    QTest::newRow("voicemails") << "voicemails" << layout::normal << "voicemailsAndRecordings";
    QTest::newRow("company fullscreen") << "company" << layout::fullscreen << "company";
    QTest::newRow("chats") << "chats" << layout::normal << "";
    QTest::newRow("chats fullscreen") << "chats" << layout::fullscreen << "chats";
    QTest::newRow("a switch, not a module") << "fullscreenMode" << layout::normal << "";
}

void tst_moduleroutes::menuEntries()
{
    QFETCH(QString, buttonId);
    QFETCH(layout, where);
    QTEST(moduleRoutes::menuEntryModule(buttonId, where), "module");
}

// A row gives what closes, where it was opened from and what was shown before, then the step that
// must follow. Only a navigate row names a module; for stay and unload the module is empty and
// withStartData false.
void tst_moduleroutes::closing_data()
{
    using action = moduleRoutes::closeRoute::action;
    QTest::addColumn<layout>("where");
    QTest::addColumn<QString>("closing");
    // The module name the close signal gives, and the module shown before.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("shownBefore");
    QTest::addColumn<action>("what");
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("withStartData");

    // For modules whose closing leads to the same place in both layouts. One call adds two rows,
    // so "sound files" becomes "sound files normal" and "sound files fullscreen". The module shown
    // before is "sms", which none of these calls expects, so simply going back would fail.
    const auto both = [](const char* tag, const QString& closing, const QString& module) {
        for (const layout where : {layout::normal, layout::fullscreen})
            QTest::addRow("%s %s", tag, where == layout::normal ? "normal" : "fullscreen")
                << where << closing << "" << "sms" << action::navigate << module << false;
    };
    both("transcription summary", "transcriptionSummary", "history");
    both("automation details on its own page", "automationDetails", "automations");
    both("integration details on its own page", "integrationDetails", "integrations");
    both("call flow control", "callFlowControl", "company");
    both("sound files", "soundFiles", "company");
    both("opening hours", "openingHours", "company");

    // The layout changes both the target and the data: the normal one goes to the scheduler with
    // start data, fullscreen to "userDetails" without.
    QTest::newRow("schedule details") << layout::normal << "scheduleDetails" << "" << "sms" << action::navigate
                                      << "scheduler" << true;
    QTest::newRow("schedule details fullscreen") << layout::fullscreen << "scheduleDetails" << "" << ""
                                                 << action::navigate << "userDetails" << false;
    QTest::newRow("exception details") << layout::normal << "exceptionDetails" << "" << "sms" << action::navigate
                                       << "scheduler" << true;
    QTest::newRow("exception details fullscreen") << layout::fullscreen << "exceptionDetails" << "" << ""
                                                  << action::navigate << "scheduler" << false;
    QTest::newRow("user details") << layout::normal << "userDetails" << "" << "sms" << action::navigate
                                  << "queueDetails" << false;
    QTest::newRow("user details fullscreen stays") << layout::fullscreen << "userDetails" << "" << "" << action::stay
                                                   << "" << false;
    // Here the normal layout goes back to what was shown before, hence "sms" as the result, while
    // fullscreen has the fixed target "callFlowControl".
    QTest::newRow("call flow control details") << layout::normal << "callFlowControlDetails" << "" << "sms"
                                               << action::navigate << "sms" << false;
    QTest::newRow("call flow control details fullscreen") << layout::fullscreen << "callFlowControlDetails" << ""
                                                          << "" << action::navigate << "callFlowControl" << false;
    QTest::newRow("web chat history details") << layout::normal << "webchatHistoryDetails" << "" << "sms"
                                              << action::navigate << "webchatHistory" << false;
    QTest::newRow("web chat history details fullscreen stays") << layout::fullscreen << "webchatHistoryDetails" << ""
                                                               << "" << action::stay << "" << false;
    // For the creator, the parent decides. The normal layout returns to "soundFiles" or
    // "exceptionDetails" with start data and stays for the parent "company".
    QTest::newRow("creator from sound files") << layout::normal << "soundFilesCreator" << "soundFiles" << "sms"
                                              << action::navigate << "soundFiles" << true;
    QTest::newRow("creator from exception") << layout::normal << "soundFilesCreator" << "exceptionDetails" << "sms"
                                            << action::navigate << "exceptionDetails" << true;
    QTest::newRow("creator from elsewhere stays") << layout::normal << "soundFilesCreator" << "company" << "sms"
                                                  << action::stay << "" << false;
    QTest::newRow("creator from exception fullscreen") << layout::fullscreen << "soundFilesCreator"
                                                       << "exceptionDetails" << "" << action::navigate
                                                       << "exceptionDetails" << true;
    // In fullscreen "exceptionDetails" gets its start data back, while "soundFiles" and "company"
    // both lead to "soundFiles" without any.
    QTest::newRow("creator from sound files fullscreen") << layout::fullscreen << "soundFilesCreator" << "soundFiles"
                                                         << "" << action::navigate << "soundFiles" << false;
    QTest::newRow("creator from elsewhere fullscreen") << layout::fullscreen << "soundFilesCreator" << "company" << ""
                                                       << action::navigate << "soundFiles" << false;
    QTest::newRow("contact creator") << layout::normal << "contactCreator" << "" << "sms" << action::navigate << "sms"
                                     << false;
    // With nothing shown before there is nowhere to go back to, so "queueDetails" takes its place.
    QTest::newRow("contact creator right after start") << layout::normal << "contactCreator" << "" << ""
                                                       << action::navigate << "queueDetails" << false;
    QTest::newRow("contact creator fullscreen unloads") << layout::fullscreen << "contactCreator" << "" << ""
                                                        << action::unload << "" << false;
    QTest::newRow("a module without a route") << layout::normal << "queueDetails" << "" << "sms" << action::stay << ""
                                              << false;
    // The parent "soundFiles" matters when the creator closes. With an unknown module closing it
    // must not cause any navigation.
    QTest::newRow("an unknown module") << layout::fullscreen << "noSuchModule" << "soundFiles" << "" << action::stay
                                       << "" << false;
}

void tst_moduleroutes::closing()
{
    QFETCH(layout, where);
    QFETCH(QString, closing);
    QFETCH(QString, parent);
    QFETCH(QString, shownBefore);
    // The full type name is needed, as the short alias is local to closing_data().
    QFETCH(moduleRoutes::closeRoute::action, what);
    QFETCH(QString, module);
    QFETCH(bool, withStartData);

    const moduleRoutes::closeRoute next = moduleRoutes::afterClosing(where, closing, parent, shownBefore);
    QCOMPARE(next.what, what);
    QCOMPARE(next.module, module);
    QCOMPARE(next.withStartData, withStartData);
    // QML reads the same route.
    const QVariantMap forQml =
        moduleRoutes().afterClose(where == layout::fullscreen, closing, parent, shownBefore).toMap();
    // A key missing from the map reads as an empty string or false, so a stay route may leave keys
    // out and still pass. QML can tell the cases apart by a module name, the unload flag or
    // neither.
    QCOMPARE(forQml.value("module").toString(), module);
    QCOMPARE(forQml.value("withStartData").toBool(), withStartData);
    QCOMPARE(forQml.value("unload").toBool(), what == moduleRoutes::closeRoute::action::unload);
}

// Runs on a QCoreApplication without a display. Document paths are compared as text, and no QML is
// loaded.
QTEST_GUILESS_MAIN(tst_moduleroutes)

#include "tst_moduleroutes.moc"
