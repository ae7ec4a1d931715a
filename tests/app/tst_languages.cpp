/*
 * Runs the language loader on temporary folders of translation files and checks which languages it
 * lists, chooses and loads. A loadRun fills a folder and resets Qt's default locale; its load()
 * then calls the loader, whose effects are read back from the language list, the translator, the
 * default locale and the log. In the data rows a stored name wins over the system's language,
 * English is the fallback, and nothing is chosen when none of them is there. The .qm files are
 * copied from the build's output, so they must exist beside the program.
 */
#include "base/language.h"
#include "base/languageloader.h"
#include "base/list.h"
#include "tests/support/logtail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using zuv::language;
using zuv::languageLoader;

namespace {

// Handed to the loader and expected back as the first field of its log records.
const QString module = QStringLiteral("class tst_languages");

// A translation the build made, beside this test.
QString built(const QString& name)
{
    return QCoreApplication::applicationDirPath() + "/assets/languages/" + name + ".qm";
}

// A language folder: each entry "Name.qm=Built" is a copy of a built file,
// "Name.qm=" an empty (broken) file, "Name/" a folder.
void fill(const QString& folder, const QStringList& entries)
{
    // A failed QVERIFY in this helper marks the test as failed but leaves only this function; the
    // caller runs on.
    for (const QString& entry : entries) {
        if (entry.endsWith('/')) {
            QVERIFY(QDir(folder).mkpath(entry));
            continue;
        }
        const QString name = entry.section('=', 0, 0);
        const QString source = entry.section('=', 1);
        if (source.isEmpty())
            QVERIFY(QFile(folder + '/' + name).open(QIODevice::WriteOnly));
        else
            QVERIFY2(QFile::copy(built(source), folder + '/' + name), qPrintable(built(source)));
    }
}

QStringList names(const zuv::list& languages)
{
    QStringList result;
    for (int row = 0; row < languages.count(); ++row)
        result << languages.getAt(row).objectCast<language>()->name();
    return result;
}

// A language folder with these entries, and what a load from it leaves.
// Qt's default locale starts as Finnish, which no entry gives.
struct loadRun
{
    explicit loadRun(const QStringList& entries)
    {
        // The members already exist when this body runs, so the folder is there to be filled.
        fill(folder.path(), entries);
        // The default locale belongs to the whole process, so without this reset a row would start
        // with the one an earlier row left.
        QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    }

    QSharedPointer<language> load(const QString& subfolder, const QString& preferred, const QString& system)
    {
        // The loader is a temporary; the list and the translator outlive it, so the tests can look
        // at them after the call.
        return languageLoader(languages, translator, module).load(folder.path() + subfolder, preferred, system);
    }

    QTemporaryDir folder;
    zuv::list languages;
    QTranslator translator;
    logTail log;
};

QByteArray infoRecord(const QString& description, const QString& data)
{
    // The fields are split by the unit separator 0x1f and the record ends with the record
    // separator 0x1e. Matching up to that last byte means that "result: ok" cannot match the start
    // of a longer text.
    return (module + "\x1f " + description + "\x1f " + data + "\x1e").toUtf8();
}

} // namespace

class tst_languages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosesLoadsAndSetsTheLocale_data();
    void choosesLoadsAndSetsTheLocale();
    void nothingToChooseKeepsTheLocale_data();
    void nothingToChooseKeepsTheLocale();
    void systemLanguageNames_data();
    void systemLanguageNames();
    void updateNeedsAnItem();
};

void tst_languages::choosesLoadsAndSetsTheLocale_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("locale");
    // What the sign-in screen's button then reads.
    QTest::addColumn<QString>("login");

    const QStringList three{"English.qm=English", "Swedish.qm=Swedish", "Polish.qm=Polish"};
    // The names are expected in alphabetical order, not in the order in which the files were
    // written.
    const QStringList threeNames{"English", "Polish", "Swedish"};
    // A choice made from the system language is logged as "os translation"; the stored choice and
    // the English fallback share the other wording.
    QTest::newRow("system language") << three << "" << "Swedish" << threeNames << "Swedish"
                                     << infoRecord("loading os translation", "name: Swedish result: ok") << "sv_SE"
                                     << "Logga in";
    QTest::newRow("stored choice before the system's")
        << three << "Polish" << "Swedish" << threeNames << "Polish"
        << infoRecord("loading translation", "name: Polish result: ok") << "pl_PL" << "Zaloguj";
    // Lower-case "polish" does not match "Polish", and French has no file, so the choice falls
    // through to English.
    QTest::newRow("stored choice compared exactly")
        << three << "polish" << "French" << threeNames << "English"
        << infoRecord("loading translation", "name: English result: ok") << "en_US" << "Login";
    QTest::newRow("unknown system language") << three << "" << "French" << threeNames << "English"
                                             << infoRecord("loading translation", "name: English result: ok")
                                             << "en_US" << "Login";
    // Here "GERMAN" does match "german". The item keeps the spelling of its file, and the locale
    // is still found.
    QTest::newRow("system language ignoring case")
        << QStringList{"english.qm=English", "german.qm=German"} << "" << "GERMAN"
        << QStringList{"english", "german"} << "german"
        << infoRecord("loading os translation", "name: german result: ok") << "de_DE" << "Anmelden";
    // The stored name wins although the system's English is present as well.
    QTest::newRow("norwegian") << QStringList{"English.qm=English", "Norwegian.qm=Norwegian"} << "Norwegian"
                               << "English" << QStringList{"English", "Norwegian"} << "Norwegian"
                               << infoRecord("loading translation", "name: Norwegian result: ok") << "nb_NO"
                               << "Logg inn";
    // Only files ending exactly in ".qm", and no folders.
    QTest::newRow("files only") << QStringList{"German.QM=German", "Swedish.qm/", "Polish.ts=Polish",
                                               "English.qm=English"}
                                << "" << "German" << QStringList{"English"} << "English"
                                << infoRecord("loading translation", "name: English result: ok") << "en_US"
                                << "Login";
    // A file that does not load stays chosen, and the texts stay English.
    QTest::newRow("broken file") << QStringList{"English.qm=English", "Swedish.qm="} << "Swedish" << "English"
                                 << QStringList{"English", "Swedish"} << "Swedish"
                                 << infoRecord("loading translation", "name: Swedish result: failed") << "sv_SE"
                                 << "Login";
}

void tst_languages::choosesLoadsAndSetsTheLocale()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, preferred);
    QFETCH(QString, system);
    QFETCH(QStringList, listed);
    QFETCH(QString, selected);
    QFETCH(QByteArray, record);
    QFETCH(QString, locale);
    QFETCH(QString, login);

    loadRun run(entries);
    const QSharedPointer<language> chosen = run.load("", preferred, system);

    QCOMPARE(names(run.languages), listed);
    QVERIFY(chosen);
    QCOMPARE(chosen->name(), selected);
    QCOMPARE(chosen->filePath(), run.folder.path() + '/' + selected + ".qm");
    // The chosen item must be the very object in the list, found with its name as the id. The cast
    // gives QCOMPARE two pointers of the same type.
    QCOMPARE(run.languages.getById(selected), chosen.staticCast<zuv::listItem>());
    const QByteArray log = run.log.text();
    QVERIFY2(log.contains(record), log.constData());
    // One file loaded, one record.
    QCOMPARE(log.count("\x1f loading "), 1);
    // A default-constructed QLocale is the process's default locale, which the load is expected to
    // have set.
    QCOMPARE(QLocale().name(), locale);
    // translate() returns an empty string for a text it does not have; the source text then stands
    // in for it, as it does with tr().
    const QString translated = run.translator.translate("NewUserAuth", "Login");
    QCOMPARE(translated.isEmpty() ? QStringLiteral("Login") : translated, login);
}

void tst_languages::nothingToChooseKeepsTheLocale_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("missing folder") << QStringList{} << "missing" << QStringList{};
    QTest::newRow("no translation files") << QStringList{"notes.txt="} << "" << QStringList{};
    // Languages are listed even when none of them is chosen.
    QTest::newRow("neither the system's nor English")
        << QStringList{"German.qm=German", "Polish.qm=Polish"} << "" << QStringList{"German", "Polish"};
}

void tst_languages::nothingToChooseKeepsTheLocale()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, subfolder);
    QFETCH(QStringList, listed);

    loadRun run(entries);
    // No row has a Swedish file, so the stored name and the system's both miss. An empty subfolder
    // just leaves a trailing slash on the path.
    const QSharedPointer<language> chosen = run.load('/' + subfolder, "Swedish", "Swedish");

    QVERIFY(!chosen);
    QCOMPARE(names(run.languages), listed);
    QVERIFY(run.translator.isEmpty());
    QVERIFY2(!run.log.text().contains("\x1f loading "), run.log.text().constData());
    // Still the Finnish locale that loadRun set.
    QCOMPARE(QLocale().name(), QString("fi_FI"));
}

// Qt calls Norwegian by its written form; the files call it Norwegian.
void tst_languages::systemLanguageNames_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");

    QTest::newRow("swedish") << "sv_SE" << "Swedish";
    QTest::newRow("bokmal") << "nb_NO" << "Norwegian";
    QTest::newRow("nynorsk") << "nn_NO" << "Norwegian";
    QTest::newRow("german") << "de_DE" << "German";
    QTest::newRow("polish") << "pl_PL" << "Polish";
    QTest::newRow("french") << "fr_FR" << "French";
}

void tst_languages::systemLanguageNames()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);

    QCOMPARE(languageLoader::systemLanguageName(QLocale(locale)), name);
}

void tst_languages::updateNeedsAnItem()
{
    language item;
    logTail log;
    QVERIFY(item.update(QSharedPointer<language>::create()));
    QVERIFY(!item.update(nullptr));
    QVERIFY2(log.text().contains("class zuv::language\x1f update: item pointer is null\x1f"), log.text().constData());
}

// No window is needed, but built() relies on the QCoreApplication made here to find the program's
// folder.
QTEST_GUILESS_MAIN(tst_languages)
#include "tst_languages.moc"
