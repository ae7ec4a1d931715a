/*
 * Checks the account's shortcut table through a user record: which key texts a shortcut accepts,
 * how a reset rebuilds the table, and what a later start reads back. The first tests work on a
 * bare user, with stored JSON fed in by hand where a row needs it. The restart test goes through
 * three settings objects in turn, each destroyed before or replaced by the next, so that values
 * must pass through storage. Views are compared by the ids of their rows, in order.
 */
#include "settings/settings.h"
#include "settings/shortcut.h"
#include "settings/user.h"
#include "settingsfiles.h"
#include "userkeys.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using zuvPref::shortcut;
using zuvPref::user;

namespace {

QStringList ids(const QAbstractItemModel& model)
{
    // Row order is kept, so comparing two results also checks sorting. The item pointer is used
    // unchecked, so every row of the model must hold one.
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row, 0).data(zuv::list::ListItemRole).value<zuv::listItem*>()->id();
    return result;
}

QStringList defaultIds()
{
    QStringList result;
    for (const userKeys::shortcutRow& row : userKeys::defaultShortcuts())
        result << QString::fromUtf8(row.id);
    return result;
}

// The sequence doubles as the display text, so "Ctrl+K" is stored without the spaces that the
// program's own display form "Ctrl + K" has. A reset has to replace such texts too.
QJsonObject storedShortcut(const QString& id, const QString& sequence, const QString& category)
{
    return {{"id", id}, {"category", category}, {"description", "Gespeichert"}, {"displayText", sequence},
            {"sequence", sequence}, {"editable", true}, {"visibleInFullscreen", false}};
}

} // namespace

// Changing, resetting and keeping the account's keyboard shortcuts.
class tst_shortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void untypeableSequenceKeepsShortcut_data();
    void untypeableSequenceKeepsShortcut();
    void resetRestoresDefaultTable_data();
    void resetRestoresDefaultTable();
    void resetKeepsFullscreenFilter();
    void recordedSequenceSurvivesRestart();

private:
    QTemporaryDir m_systemConfig;
};

void tst_shortcuts::initTestCase()
{
    // No credential store answers here, whatever the machine runs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + m_systemConfig.path() + "/no-bus"));
    QVERIFY(m_systemConfig.isValid());
    // Machine-wide settings now come from the empty temporary folder, so a switch set on the test
    // machine cannot change a result. The folder is a member because it must last for the whole
    // run.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
}

void tst_shortcuts::init()
{
    // QtTest calls this before each data row as well, so no row starts with files an earlier one
    // stored.
    settingsFiles::removeAll();
}

void tst_shortcuts::untypeableSequenceKeepsShortcut_data()
{
    QTest::addColumn<QString>("sequence");
    // What the Keyboard page offers when OK comes before any key press.
    QTest::newRow("display form") << "Ctrl + F";
    // What the capture reports for the Control key alone.
    QTest::newRow("control alone") << "Ctrl";
    QTest::newRow("empty") << "";
    // The first chord is readable alone. The whole text must still be refused, not shortened to
    // "Ctrl+G".
    QTest::newRow("second chord unreadable") << "Ctrl+G, Ctrl + H";
}

// Taking such a text would leave the shortcut without keys.
void tst_shortcuts::untypeableSequenceKeepsShortcut()
{
    QFETCH(QString, sequence);
    user record;
    shortcut* search = record.findShortcut("searchFieldActivate");
    QSignalSpy changed(search, &zuv::listItem::dataChanged);
    search->setNewSequence(sequence);
    QCOMPARE(search->sequence(), QStringLiteral("Ctrl+F"));
    QCOMPARE(search->displayText(), QStringLiteral("Ctrl + F"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(record.processTextInputSequence("Ctrl+F"));

    // A two-chord sequence is typeable.
    search->setNewSequence("Ctrl+G,H");
    // The accepted text is stored in normal form: "Ctrl+G,H" comes back with a space after the
    // comma.
    QCOMPARE(search->sequence(), QStringLiteral("Ctrl+G, H"));
}

void tst_shortcuts::resetRestoresDefaultTable_data()
{
    QTest::addColumn<QJsonArray>("stored");
    QTest::addColumn<QStringList>("keptIds");
    // An empty array means that nothing is parsed, so the record keeps its built-in table and
    // every default id must keep its object.
    QTest::newRow("defaults") << QJsonArray() << defaultIds();
    // Stored in another language, in another order, one missing and one
    // that the defaults do not have.
    QJsonArray foreign;
    foreign.append(storedShortcut("hangupCall", "Alt+X", "Anrufen"));
    foreign.append(storedShortcut("searchFieldActivate", "Ctrl+K", "Navigation (de)"));
    foreign.append(storedShortcut("noLongerKnown", "Ctrl+Q", "Alt"));
    QTest::newRow("foreign stored table") << foreign << QStringList{"hangupCall", "searchFieldActivate"};
}

// The table becomes the default one exactly, and shortcuts the views may hold
// stay the same objects, so that views follow the change.
void tst_shortcuts::resetRestoresDefaultTable()
{
    QFETCH(QJsonArray, stored);
    QFETCH(QStringList, keptIds);
    user record;
    if (!stored.isEmpty())
        record.parseFromJSON({{"shortcuts", stored}});
    // Without this change the defaults row would already hold "Ctrl+F", and the reset would have
    // nothing to signal for this shortcut.
    record.findShortcut("searchFieldActivate")->setNewSequence("Ctrl+Shift+K");
    QHash<QString, shortcut*> before;
    for (const QString& id : keptIds)
        before.insert(id, record.findShortcut(id));
    shortcut* search = record.findShortcut("searchFieldActivate");
    QSignalSpy searchChanged(search, &zuv::listItem::dataChanged);
    // Both testers are attached before the reset, so they watch the row changes as they happen and
    // abort the test on an inconsistent one.
    QAbstractItemModelTester list(record.shortcuts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester view(record.visibleShortcuts(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    record.resetShortcutsToDefaults();

    QCOMPARE(record.toJSON().value("shortcuts").toArray(), userKeys::defaultShortcutsJSON());
    QCOMPARE(ids(*record.visibleShortcuts()), defaultIds());
    for (const QString& id : keptIds)
        QCOMPARE(record.findShortcut(id), before.value(id));
    QVERIFY(searchChanged.count() > 0);
    QCOMPARE(search->sequence(), QStringLiteral("Ctrl+F"));
    QCOMPARE(record.findShortcut("noLongerKnown"), nullptr);
    QVERIFY(!record.isShortcutSequenceInUse("Ctrl+Shift+K"));
    QVERIFY(record.isShortcutSequenceInUse("Ctrl+F"));
}

void tst_shortcuts::resetKeepsFullscreenFilter()
{
    user record;
    record.setFullscreenMode(true);
    record.resetShortcutsToDefaults();
    // Of the 23 default shortcuts, 4 are hidden in fullscreen. The reset must fill the view
    // through the filter already set, and leaving fullscreen must bring the 4 back without another
    // reset.
    QCOMPARE(record.visibleShortcuts()->count(), 19);
    QVERIFY(!ids(*record.visibleShortcuts()).contains("switchToChatsTab"));
    record.setFullscreenMode(false);
    QCOMPARE(record.visibleShortcuts()->count(), 23);
}

// A recorded sequence is what the next start finds; so is a reset.
void tst_shortcuts::recordedSequenceSurvivesRestart()
{
    {
        zuv::settings store;
        store.init("keys@example.test", "", true);
        store.selectedUserShared()->findShortcut("searchFieldActivate")->setNewSequence("Ctrl+Shift+K");
        store.selectedUserShared()->findShortcut("hangupCall")->setNewSequence("Alt+End");
        // Waiting here lets pending secrets finish before the block ends and destroys the settings
        // object, which the next one stands in for as a restart.
        settingsFiles::waitForSecrets(store);
    }
    {
        zuv::settings next;
        user* shared = next.selectedUserShared();
        QCOMPARE(shared->login(), QStringLiteral("keys@example.test"));
        QCOMPARE(shared->findShortcut("searchFieldActivate")->sequence(), QStringLiteral("Ctrl+Shift+K"));
        QCOMPARE(shared->findShortcut("searchFieldActivate")->displayText(), QStringLiteral("Ctrl + Shift + K"));
        QCOMPARE(shared->findShortcut("hangupCall")->sequence(), QStringLiteral("Alt+End"));
        QCOMPARE(ids(*shared->shortcuts()), defaultIds());
        QVERIFY(shared->processTextInputSequence("Ctrl+Shift+K"));
        // The default keys of a changed shortcut are free again after loading, not kept beside the
        // recorded ones.
        QVERIFY(!shared->isShortcutSequenceInUse("Ctrl+F"));
        shared->resetShortcutsToDefaults();
        settingsFiles::waitForSecrets(next);
    }
    zuv::settings third;
    QCOMPARE(third.selectedUserShared()->toJSON().value("shortcuts").toArray(), userKeys::defaultShortcutsJSON());
}

QTEST_MAIN(tst_shortcuts)
#include "tst_shortcuts.moc"
