// list_modules and navigate_to as a model calls them: every listed name is
// one the side menu's route table opens and navigate_to opens it through
// the window and closes the panel; anything else fails with the known names
// and opens nothing.
#include "ai/tools/listmodulestool.h"
#include "ai/tools/navigatetotool.h"
#include "base/moduleroutes.h"
#include "tests/aitools/toolcall.h"
#include "tests/messaging/featureshelldouble.h"

#include <QJsonArray>
#include <QTest>

// Drives both tools through toolCall and reads the outcome in three places: the answer, the
// navigations m_shell recorded and the m_closed count. The tools share one context that lives for
// the whole run, so init() clears the record and the count before each test function and data row.
// listedNames() supplies the names for the opening test and the expected tail of the refusals,
// which ties the two tools to one list.
class tst_navigationtools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listedModulesAllOpen();
    void refusedNames_data();
    void refusedNames();
    void blanksAroundTheName();
    void withoutWindow();

private:
    QStringList listedNames();

    featureShellDouble m_shell;
    int m_closed = 0;
    // Must stay above m_navigate, which is built from it, since members initialise in declaration
    // order.
    zuv::assistantToolContext m_context{.shell = &m_shell, .closePanel = [this] { ++m_closed; }};
    zuv::navigateToTool m_navigate{m_context};
    zuv::listModulesTool m_list;
};

void tst_navigationtools::init()
{
    m_shell.navigations.clear();
    m_closed = 0;
}

QStringList tst_navigationtools::listedNames()
{
    const toolCall answer(m_list, {});
    QStringList names;
    for (const QJsonValue& module : answer.json().array()) {
        // An entry without a description is left out, so a lost description shows up as a wrong
        // count in listedModulesAllOpen().
        if (!module["description"].toString().isEmpty())
            names << module["moduleObjectName"].toString();
    }
    return names;
}

void tst_navigationtools::listedModulesAllOpen()
{
    const QStringList names = listedNames();
    // Checked before first() and last(), which need a non-empty list; a failed QCOMPARE leaves the
    // function.
    QCOMPARE(names.size(), 21);
    QCOMPARE(names.first(), "history");
    QCOMPARE(names.last(), "systemPreferences");
    for (const QString& name : names) {
        QVERIFY2(zuv::moduleRoutes::find(name, zuv::moduleRoutes::layout::normal), qPrintable(name));
        const toolCall answer(m_navigate, {{"moduleObjectName", name}});
        QVERIFY2(answer.succeeded(), qPrintable(answer.text()));
        // Comparing objects ignores key order. The outer parentheses keep the commas within the
        // braces from splitting the macro's arguments.
        QCOMPARE(answer.json().object(), (QJsonObject{{"status", "navigated"}, {"moduleObjectName", name}}));
        QCOMPARE(m_shell.navigations.last().module, name);
        QCOMPARE(m_shell.navigations.last().initData, QJsonObject());
    }
    // One navigation and one close per name: 21 names must give 21 of both, so a double call fails
    // here.
    QCOMPARE(m_shell.navigations.size(), names.size());
    QCOMPARE(m_closed, names.size());
}

void tst_navigationtools::refusedNames_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // Empty: missing; otherwise the name the failure repeats.
    QTest::addColumn<QString>("unknown");

    QTest::newRow("missing") << QJsonObject() << "";
    QTest::newRow("blank") << QJsonObject{{"moduleObjectName", "  "}} << "";
    // A value of the wrong type counts as missing and is not converted to the text "7".
    QTest::newRow("a number") << QJsonObject{{"moduleObjectName", 7}} << "";
    QTest::newRow("an array") << QJsonObject{{"moduleObjectName", QJsonArray{"sms"}}} << "";
    // Matching is case-sensitive: "history" is listed, "History" is refused.
    QTest::newRow("other letter case") << QJsonObject{{"moduleObjectName", "History"}} << "History";
    QTest::newRow("capitals") << QJsonObject{{"moduleObjectName", "SMS"}} << "SMS";
    QTest::newRow("routed but not offered") << QJsonObject{{"moduleObjectName", "queueDetails"}} << "queueDetails";
    QTest::newRow("a detail view") << QJsonObject{{"moduleObjectName", "chatDetails"}} << "chatDetails";
    QTest::newRow("the panel itself") << QJsonObject{{"moduleObjectName", "assistant"}} << "assistant";
    QTest::newRow("made up") << QJsonObject{{"moduleObjectName", "../settings"}} << "../settings";
}

void tst_navigationtools::refusedNames()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, unknown);

    const toolCall answer(m_navigate, arguments);
    QVERIFY(answer.answered());
    QVERIFY(!answer.succeeded());
    QCOMPARE(answer.answers(), 1);
    if (unknown.isEmpty()) {
        QCOMPARE(answer.text(), "Missing required argument 'moduleObjectName'");
    } else {
        QVERIFY2(answer.text().startsWith("Unknown module '" + unknown + "' — call list_modules"), qPrintable(answer.text()));
        // The tail must hold the listed names in the same order, joined by ", ".
        QVERIFY(answer.text().endsWith(listedNames().join(", ")));
    }
    QVERIFY(m_shell.navigations.isEmpty());
    QCOMPARE(m_closed, 0);
}

void tst_navigationtools::blanksAroundTheName()
{
    const toolCall answer(m_navigate, {{"moduleObjectName", " sms\t"}});
    // The trimmed name is what gets reported and opened. QJsonObject keeps its keys sorted, so the
    // exact text is stable.
    QCOMPARE(answer.text(), R"({"moduleObjectName":"sms","status":"navigated"})");
    QCOMPARE(m_shell.navigations.size(), 1);
    QCOMPARE(m_shell.navigations.first().module, "sms");
}

void tst_navigationtools::withoutWindow()
{
    // The context has no shell, so the call must fail and leave the panel open.
    zuv::navigateToTool headless({.closePanel = [this] { ++m_closed; }});
    const toolCall answer(headless, {{"moduleObjectName", "sms"}});
    QVERIFY(answer.answered());
    QVERIFY(!answer.succeeded());
    QCOMPARE(m_closed, 0);
}

QTEST_GUILESS_MAIN(tst_navigationtools)
#include "tst_navigationtools.moc"
