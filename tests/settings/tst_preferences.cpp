/*
 * Checks how audio settings, shortcuts, departments and the user record read JSON, keep defaults,
 * signal changes and write themselves back. The record contains the audio section and the
 * shortcuts, so some tests go through it and others use a section alone. A headset vendor can also
 * come from the system-scope settings, which initTestCase() points at a temporary folder; init()
 * then removes the value before each test. Signal spies count the notifications, and refused
 * updates are looked up in the log file.
 */
#include "base/logger.h"
#include "base/utility.h"
#include "settings/audio.h"
#include "settings/department.h"
#include "settings/shortcut.h"
#include "settings/user.h"
#include "tests/settings/systemscope.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using zuvPref::audio;
using zuvPref::department;
using zuvPref::shortcut;

namespace {

// Flushes first, so that entries still held by the logger are in the file. It returns the whole
// log, so an entry written earlier in the run matches as well; a file that cannot be opened gives
// empty bytes.
QByteArray logText()
{
    zuv::logger::instance()->flush();
    QFile file(zuv::logger::instance()->logFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives a text the escaped form that the sections read. Stored without it, "ring %41 tone.wav"
// would be decoded to "ring A tone.wav", a file that does not exist.
QString encoded(const QString& text)
{
    return QString::fromLatin1(zuv::utility::escape(text));
}

// The four vendor switches and the automatic one, in property order.
QList<bool> headsetSwitches(const audio& section)
{
    return {section.useJabraHeadset(), section.useYealinkHeadset(), section.useSennheiserHeadset(),
            section.usePolyHeadset(), section.useAutoDetectedHeadset()};
}

} // namespace

// Only the system-scope folder lasts for the whole run; the sections and records under test are
// made anew in each test function.
class tst_preferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void updateTakesNothing();
    void emptyObjectKeepsDefaults();

    void headsetFromRegistry_data();
    void headsetFromRegistry();
    void unreadSectionIsNotSeeded();
    void toneFiles_data();
    void toneFiles();
    void levelSetters();

    void newSequence();
    void shortcutRoundTrip();

    void departmentVisibilityIcon();

private:
    // Not among the slots, so Qt Test does not run it as a test.
    void setSystemHeadset(const QVariant& value);

    QTemporaryDir m_systemConfig;
};

void tst_preferences::initTestCase()
{
    QVERIFY(m_systemConfig.isValid());
    // Affects only QSettings objects made later, so it has to come before the first read of the
    // system scope. On Windows and macOS Qt ignores a path set for the native format.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
}

// Qt Test calls this before each function and each data row, so a vendor set by one row is gone in
// the next. The invalid variant makes setValue() remove the key.
void tst_preferences::init()
{
    setSystemHeadset({});
}

void tst_preferences::setSystemHeadset(const QVariant& value)
{
    QVERIFY(systemScope::setValue("headset", value));
}

// An update from another section succeeds without copying: the other's level of 0.1 leaves this
// one at its default of 1.0. A null pointer is answered with false and a log entry under the class
// of the item that was asked.
void tst_preferences::updateTakesNothing()
{
    const auto other = QSharedPointer<audio>::create();
    other->setMicrophoneLevel(0.1);

    audio section;
    QVERIFY(section.update(other));
    QCOMPARE(section.microphoneLevel(), 1.0);
    QVERIFY(!section.update({}));
    QVERIFY(logText().contains("class zuvPref::audio\x1f "));
    QVERIFY(logText().contains("update: item pointer is null"));

    shortcut key;
    QVERIFY(!key.update({}));
    QVERIFY(logText().contains("class zuvPref::shortcut\x1f "));
    zuvPref::user record;
    QVERIFY(!record.update({}));
    QVERIFY(logText().contains("class zuvPref::user\x1f "));

    // Departments accept anything, also nothing.
    department group;
    QVERIFY(group.update({}));
    QVERIFY(group.update(other));
}

void tst_preferences::emptyObjectKeepsDefaults()
{
    const std::unique_ptr<zuvPref::settingsItem> sections[] = {
        std::make_unique<audio>(), std::make_unique<shortcut>(), std::make_unique<department>(),
        std::make_unique<zuvPref::user>()};
    // An empty object counts as a successful read: dataChanged comes once although toJSON() stays
    // the same. For the audio section this holds only while no system headset is set, as reading
    // would otherwise switch a vendor on.
    for (const auto& section : sections) {
        const QJsonObject fresh = section->toJSON();
        QSignalSpy dataChanged(section.get(), &zuv::listItem::dataChanged);
        QVERIFY(section->parseFromJSON({}));
        QCOMPARE(dataChanged.count(), 1);
        QCOMPARE(section->toJSON(), fresh);
    }
    department group;
    // Without ".svg" as long as the department has neither been read nor switched;
    // departmentVisibilityIcon() gets the names with the ending.
    QCOMPARE(group.displayIconName(), QStringLiteral("visibility"));
    QCOMPARE(group.toJSON(), QJsonObject({{"id", ""}, {"name", ""}, {"visible", true}, {"collapsed", false}}));
}

void tst_preferences::headsetFromRegistry_data()
{
    QTest::addColumn<QVariant>("registry");
    QTest::addColumn<QJsonObject>("stored");
    // jabra, yealink, sennheiser, poly, automatic
    QTest::addColumn<QList<bool>>("expected");

    const QJsonObject none;
    // Upper and lower case do not matter, and the automatic switch is on by default, whichever
    // vendor is named.
    QTest::newRow("Yealink") << QVariant("Yealink") << none << QList<bool>{false, true, false, false, true};
    QTest::newRow("jabra") << QVariant("jabra") << none << QList<bool>{true, false, false, false, true};
    QTest::newRow("SENNHEISER") << QVariant("SENNHEISER") << none << QList<bool>{false, false, true, false, true};
    // The automatic switch in the file does not count as a vendor choice: it stays off, and poly
    // is still taken from the system value.
    QTest::newRow("poly, automatic off") << QVariant("poly") << QJsonObject{{"useAutoDetectedHeadset", false}}
                                         << QList<bool>{false, false, false, true, false};
    // A vendor switch in the file keeps the system value out altogether: only poly is on, not
    // jabra as well.
    QTest::newRow("vendor in file wins") << QVariant("jabra") << QJsonObject{{"usePolyHeadset", true}}
                                         << QList<bool>{false, false, false, true, true};
    QTest::newRow("unknown family") << QVariant("bose") << none << QList<bool>{false, false, false, false, true};
    QTest::newRow("no value") << QVariant() << none << QList<bool>{false, false, false, false, true};
    // The value is compared whole, without trimming.
    QTest::newRow("blank around name") << QVariant(" jabra") << none << QList<bool>{false, false, false, false, true};
}

void tst_preferences::headsetFromRegistry()
{
    QFETCH(QVariant, registry);
    QFETCH(QJsonObject, stored);
    QFETCH(QList<bool>, expected);
    // Must come before parseFromJSON(), which is where the section looks at the system value.
    setSystemHeadset(registry);

    audio section;
    QSignalSpy jabra(&section, &audio::useJabraHeadsetChanged);
    QSignalSpy yealink(&section, &audio::useYealinkHeadsetChanged);
    QSignalSpy sennheiser(&section, &audio::useSennheiserHeadsetChanged);
    QSignalSpy poly(&section, &audio::usePolyHeadsetChanged);
    QSignalSpy dataChanged(&section, &zuv::listItem::dataChanged);
    QVERIFY(section.parseFromJSON(stored));
    QCOMPARE(headsetSwitches(section), expected);
    // A seeded switch is announced by the one dataChanged of the read, not by its own signal.
    QCOMPARE(jabra.count() + yealink.count() + sennheiser.count() + poly.count(), 0);
    QCOMPARE(dataChanged.count(), 1);
    // The seeded switch is saved, so the registry is not needed again.
    QCOMPARE(section.toJSON().value("useJabraHeadset").toBool(), expected[0]);
    QCOMPARE(section.toJSON().value("useYealinkHeadset").toBool(), expected[1]);
}

void tst_preferences::unreadSectionIsNotSeeded()
{
    setSystemHeadset("yealink");
    zuvPref::user withoutAudio;
    // Without an "audio" key the record does not read that section, so the system value is not
    // looked at and the switch stays off.
    withoutAudio.parseFromJSON({{"login", "a"}});
    QVERIFY(!withoutAudio.audio()->useYealinkHeadset());

    // A value that is no object still reads the section, and so the registry.
    zuvPref::user brokenAudio;
    brokenAudio.parseFromJSON({{"audio", "x"}});
    QVERIFY(brokenAudio.audio()->useYealinkHeadset());
}

void tst_preferences::toneFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("taken");
    QTest::newRow("existing") << "ring.wav" << true << true;
    QTest::newRow("percent and blank") << "ring %41 tone.wav" << true << true;
    QTest::newRow("missing") << "gone.wav" << false << false;
    // An empty name makes the path that of the temporary folder itself: it exists but is no file,
    // so the default tone stays.
    QTest::newRow("folder") << "" << false << false;
}

void tst_preferences::toneFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // An empty file is enough, since the path is taken because the file exists, not for its sound
    // data.
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    audio section;
    const QString defaultRing = section.ringToneFile();
    QVERIFY(defaultRing.endsWith("/tones/callIncomingTone.wav"));
    QVERIFY(section.waitingToneFile().endsWith("/tones/callWaitingTone.wav"));
    // The empty waiting tone must leave the default in place and not clear it.
    section.parseFromJSON({{"ringToneFile", encoded(path)}, {"waitingToneFile", ""}});
    QCOMPARE(section.ringToneFile(), taken ? path : defaultRing);
    QVERIFY(section.waitingToneFile().endsWith("/tones/callWaitingTone.wav"));

    // Reading back what the first section wrote shows that toJSON() escapes the path in the way
    // parseFromJSON() decodes it.
    audio again;
    again.parseFromJSON(section.toJSON());
    QCOMPARE(again.ringToneFile(), section.ringToneFile());
}

void tst_preferences::levelSetters()
{
    audio section;
    QSignalSpy changed(&section, &audio::microphoneLevelChanged);
    // 1.0 is the default, so setting it is no change and sends no signal. The count then goes to 1
    // with 0.8 and to 3 with the two not-a-number values.
    section.setMicrophoneLevel(1.0);
    QCOMPARE(changed.count(), 0);
    section.setMicrophoneLevel(0.8);
    QCOMPARE(changed.count(), 1);
    // Not-a-number never equals anything, itself included.
    section.setMicrophoneLevel(std::nan(""));
    section.setMicrophoneLevel(std::nan(""));
    QCOMPARE(changed.count(), 3);
    // Out of range is stored as it is.
    section.setMicrophoneLevel(7.5);
    QCOMPARE(section.microphoneLevel(), 7.5);
}

void tst_preferences::newSequence()
{
    zuvPref::user record;
    // Points at the shortcut inside the record, so what is set through it shows in the record's
    // own checks and in its toJSON().
    shortcut* search = record.findShortcut("searchFieldActivate");
    QSignalSpy searchChanged(search, &zuv::listItem::dataChanged);
    search->setNewSequence("Ctrl+Shift+K");
    QCOMPARE(search->sequence(), QStringLiteral("Ctrl+Shift+K"));
    QCOMPARE(search->displayText(), QStringLiteral("Ctrl + Shift + K"));
    QVERIFY(record.isShortcutSequenceInUse("Ctrl+Shift+K"));
    QVERIFY(!record.isShortcutSequenceInUse("Ctrl+F"));
    // Setting its own sequence again is not a clash with itself: it is accepted and signalled a
    // second time.
    search->setNewSequence("Ctrl+Shift+K");
    QCOMPARE(searchChanged.count(), 2);

    shortcut* contacts = record.findShortcut("switchToContactsTab");
    QSignalSpy contactsChanged(contacts, &zuv::listItem::dataChanged);
    // The search shortcut already has this sequence, so it is refused without a signal, and both
    // sequence and display text stay as they were.
    contacts->setNewSequence("Ctrl+Shift+K");
    QCOMPARE(contacts->sequence(), QStringLiteral("Ctrl+1"));
    QCOMPARE(contacts->displayText(), QStringLiteral("Ctrl + 1"));
    QCOMPARE(contactsChanged.count(), 0);

    // The changed sequence is what the record saves.
    zuvPref::user restored;
    restored.parseFromJSON(record.toJSON());
    QCOMPARE(restored.findShortcut("searchFieldActivate")->sequence(), QStringLiteral("Ctrl+Shift+K"));
    QCOMPARE(restored.findShortcut("searchFieldActivate")->displayText(), QStringLiteral("Ctrl + Shift + K"));
}

void tst_preferences::shortcutRoundTrip()
{
    // The sequence is brought into Qt's portable spelling, with a blank after the comma:
    // "Ctrl+Alt+Right,R" becomes "Ctrl+Alt+Right, R". The "%41" in id and description must not
    // turn into "A" on the way through JSON.
    const shortcut original("id %41", "Cat/egory", "Ctrl+Alt+Right,R", "Ctrl + Alt + Right, R", true, false,
                            "Does %41 things");
    QCOMPARE(original.sequence(), QStringLiteral("Ctrl+Alt+Right, R"));
    shortcut copy;
    QSignalSpy dataChanged(&copy, &zuv::listItem::dataChanged);
    QVERIFY(copy.parseFromJSON(original.toJSON()));
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(copy.id(), QStringLiteral("id %41"));
    QCOMPARE(copy.description(), QStringLiteral("Does %41 things"));
    // Comparing the JSON also covers the category, the display text and the two flags, which are
    // not checked singly.
    QCOMPARE(copy.toJSON(), original.toJSON());
}

void tst_preferences::departmentVisibilityIcon()
{
    department group;
    QSignalSpy dataChanged(&group, &zuv::listItem::dataChanged);
    // Texts are decoded exactly once: "d%2541" gives "d%41", while a second pass would give "dA".
    group.parseFromJSON({{"id", "d%2541"}, {"name", "R%26D"}, {"visible", false}});
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(group.id(), QStringLiteral("d%41"));
    QCOMPARE(group.displayText(), QStringLiteral("R&D"));
    QCOMPARE(group.displayIconName(), QStringLiteral("visibility_off.svg"));

    group.setVisible(true);
    QCOMPARE(group.displayIconName(), QStringLiteral("visibility.svg"));
    QCOMPARE(dataChanged.count(), 2);
    // These three setters repeat the current values, so the count stays at 2; only the real change
    // of the collapsed flag makes it 3.
    group.setVisible(true);
    group.setName("R&D");
    group.setCollapsed(false);
    QCOMPARE(dataChanged.count(), 2);
    group.setCollapsed(true);
    QCOMPARE(dataChanged.count(), 3);
    // The texts are written escaped again, exactly as they were read.
    QCOMPARE(
        group.toJSON(), QJsonObject({{"id", "d%2541"}, {"name", "R%26D"}, {"visible", true}, {"collapsed", true}}));
}

QTEST_MAIN(tst_preferences)
#include "tst_preferences.moc"
