/*
 * Checks the utility helpers that deal with QML, files, folders and the environment, from the
 * table of callable methods to checksums and asset paths. Where a test has a _data function, that
 * function fills a table and its namesake runs once per row. Several expected values come from a
 * source apart from the code under test, such as the sha1sum program or QStandardPaths. The case
 * of folders that cannot be created needs a fresh process, so the program starts itself again with
 * one test named and a variable set.
 */
#include "base/utility.h"

#include <QDir>
#include <QMetaMethod>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using zuv::utility;

namespace {

// Gets the digest from another program, so that validateFile is not checked against its own
// method. A timeout, a failed start or a non-zero exit gives an empty array, which the caller
// catches by its length.
QByteArray sha1sumOf(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/sha1sum"), {path});
    if (!process.waitForFinished(scaledMs(10000)) || process.exitCode() != 0)
        return {};
    // The program prints the digest, then the file name; 40 hex digits are the 160 bits of a
    // SHA-1.
    return process.readAllStandardOutput().left(40);
}

} // namespace

class tst_utility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void methodTable();
    void isImageUrl_data();
    void isImageUrl();
    void qmlUrlToFilePath_data();
    void qmlUrlToFilePath();
    void validateFile_data();
    void validateFile();
    void validateFileUnreadable();
    void randomString();
    void inputKeyToShortcutSequence_data();
    void inputKeyToShortcutSequence();
    void folders();
    void foldersUncreatable();
    void foldersUncreatableChild();
    void assetsAndImages();
};

// QML reaches the methods through the meta-object; a method with defaults has
// one entry per argument count, in declaration order.
void tst_utility::methodTable()
{
    // Both the names and their order count, so adding, moving or removing a callable method, or
    // giving an argument a default, must be matched here. For example, sanitizePhoneNumber has two
    // defaulted arguments and therefore three entries, the longest first.
    const QStringList expected = {
        "escape(QString)", "unescape(QString)", "parseString(QJsonValue)",
        "parseStringOrDefault(QJsonObject,QString,QString)", "parseStringOrDefault(QJsonObject,QString)",
        "parseStringFromIntOrDefault(QJsonObject,QString,QString)",
        "parseStringFromIntOrDefault(QJsonObject,QString)", "parseBool(QJsonValue,bool)", "parseBool(QJsonValue)",
        "beginOfWeek(QDateTime)", "addMonth(QDateTime)", "subMonth(QDateTime)", "parseDateTime(QJsonValue)",
        "parseDate(QString)", "parseInt(QJsonValue,int)", "parseInt(QJsonValue)", "parseDouble(QJsonValue)",
        "isPhoneNumber(QString)", "isDomesticSwedishNumber(QString)", "trimCountryCode(QString)",
        "isDateValid(QString)", "sanitizePhoneNumber(QString,bool,bool)", "sanitizePhoneNumber(QString,bool)",
        "sanitizePhoneNumber(QString)", "formatSecs(int)", "fixLinks(QString,QStringList*)", "fixLinks(QString)",
        "fixEmoji(QString)", "decodeHtmlEntities(QString)", "toDisplayHtml(QString,QStringList*)",
        "toDisplayHtml(QString)", "openWebLink(QString)", "openMail(QString)", "downloadFolder()", "isImageUrl(QString)", "qmlUrlToFilePath(QString)",
        "validateFile(QString,QString)", "numberFromLink(QString)", "randomString()", "localDir()",
        "sharedDir()", "cacheDir()", "assetsDir()", "getImage(QString)", "formatDate(QDateTime,QString)",
        "inputKeyToShortcutSequence(int,int)"};
    const QMetaObject& meta = utility::staticMetaObject;
    QStringList actual;
    // Starting at methodOffset() leaves out methods that come from a base class.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        actual << QString::fromLatin1(meta.method(i).methodSignature());
    QCOMPARE(actual, expected);
}


void tst_utility::isImageUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("expected");

    // Query and fragment are dropped before the extension is read, and case does not matter: what
    // counts is photo.PNG.
    QTest::newRow("upper case with query") << "https://example.com/a/photo.PNG?size=2#top" << true;
    // Only the last extension counts, here txt.
    QTest::newRow("double extension") << "https://example.com/a.png.txt" << false;
    QTest::newRow("jpeg") << "https://example.com/y.jpeg" << true;
    QTest::newRow("tiff") << "file:///tmp/scan.tiff" << true;
    // The path is just /get; a file name in the query does not make the address an image.
    QTest::newRow("extension only in query") << "https://example.com/get?file=a.png" << false;
    // The path is decoded first, so %2E counts as the dot before png.
    QTest::newRow("encoded dot") << "https://example.com/a%2Epng" << true;
    QTest::newRow("relative") << "icons/call.svg" << true;
    QTest::newRow("document") << "https://example.com/a.pdf" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_utility::isImageUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, expected);

    QCOMPARE(utility::isImageUrl(url), expected);
}

void tst_utility::qmlUrlToFilePath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");

    // The result is a path for file access, so %20 has to become a real blank.
    QTest::newRow("file URL") << "file:///tmp/ring%20tone.wav" << "/tmp/ring tone.wav";
    QTest::newRow("web URL") << "https://example.com/y.wav" << "";
    // Without the file scheme the text is not taken as a local file, even if it looks like a path.
    QTest::newRow("plain path") << "/tmp/y.wav" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_utility::qmlUrlToFilePath()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);

    // QCOMPARE treats a null and an empty string as equal, so the rows with no path accept either.
    QCOMPARE(utility::qmlUrlToFilePath(url), expected);
}

void tst_utility::validateFile_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << 0;
    QTest::newRow("one chunk") << 8192;
    // 307217 bytes are 37 blocks of 8192 and 4113 bytes more, so a reader that drops a short last
    // block, or hashes stale bytes behind it, gives a wrong digest.
    QTest::newRow("several hundred KB, partial last chunk") << 300 * 1024 + 17;
}

void tst_utility::validateFile()
{
    QFETCH(int, size);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("installer.msi");
    // The memory starts out undefined; the loop below gives each byte a random value from 0 to
    // 255.
    QByteArray content(size, Qt::Uninitialized);
    for (char& c : content)
        c = char(QRandomGenerator::global()->bounded(256));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(size));
    // Closing writes out what is still buffered; the other program would otherwise hash an
    // incomplete file.
    file.close();

    const QByteArray digest = sha1sumOf(path);
    // Catches a failed sha1sum here, before an empty digest could confuse the checks that follow.
    QCOMPARE(digest.size(), 40);
    // The checksum may come in either case, so both spellings must pass.
    QVERIFY(utility::validateFile(path, QString::fromLatin1(digest.toLower())));
    QVERIFY(utility::validateFile(path, QString::fromLatin1(digest.toUpper())));

    QByteArray wrong = digest;
    // Changes only the last digit and keeps it a hex digit, which catches a comparison that stops
    // early.
    wrong[39] = wrong[39] == '0' ? '1' : '0';
    QVERIFY(!utility::validateFile(path, QString::fromLatin1(wrong)));
    // A missing checksum must count as a failure, not as nothing to check.
    QVERIFY(!utility::validateFile(path, QString()));
}

void tst_utility::validateFileUnreadable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // This is the SHA-1 of no bytes at all. Code that went on after a failed open would hash
    // nothing, arrive at this very digest and report a match.
    const QString emptyDigest = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    QVERIFY(!utility::validateFile(dir.filePath("missing.msi"), emptyDigest));
    QVERIFY(!utility::validateFile(dir.path(), emptyDigest));
    // Has to be set before the call. It also makes the test fail if Qt does not print this
    // warning.
    QTest::ignoreMessage(QtWarningMsg, "QFSFileEngine::open: No file name specified");
    QVERIFY(!utility::validateFile(QString(), emptyDigest));
}

void tst_utility::randomString()
{
    // The anchors make the pattern cover the whole text: exactly twelve letters or digits.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString text = utility::randomString();
        QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
        seen.insert(text);
    }
    // The set drops duplicates, so 1000 entries mean that no text came twice. With 62 to the power
    // of 12 possible texts, a chance repeat in an even draw is out of the question in practice.
    QCOMPARE(seen.size(), 1000);
}

void tst_utility::inputKeyToShortcutSequence_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    // Key and modifiers are passed as plain ints, as the method's signature takes them; the
    // modifiers come first in the text, joined by plus signs.
    QTest::newRow("ctrl shift letter") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                       << "Ctrl+Shift+A";
    QTest::newRow("function key") << int(Qt::Key_F5) << 0 << "F5";
    // Delete is written Del, the short name that QKeySequence uses.
    QTest::newRow("alt delete") << int(Qt::Key_Delete) << int(Qt::AltModifier) << "Alt+Del";
    QTest::newRow("meta digit") << int(Qt::Key_1) << int(Qt::MetaModifier) << "Meta+1";
}

void tst_utility::inputKeyToShortcutSequence()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);

    QCOMPARE(utility::inputKeyToShortcutSequence(key, modifiers), expected);
}

void tst_utility::folders()
{
    const QString local = utility::localDir();
    // On Linux the two standard locations used in this test are the same folder, so a mix-up of
    // local and shared would not show there.
    QCOMPARE(local, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/Varnis");
    // Asking for the path must also have created the folder.
    QVERIFY(QDir(local).exists());

    const QString shared = utility::sharedDir();
    QCOMPARE(shared, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Varnis");
    QVERIFY(QDir(shared).exists());

    // Removed first so that the next call has to create it anew; removing a folder that does not
    // exist counts as success, so a first run passes too.
    QVERIFY(QDir(shared + "/cache").removeRecursively());
    QCOMPARE(utility::cacheDir(), shared + "/cache");
    QVERIFY2(QDir(shared + "/cache").exists(), "cacheDir creates the folder on every call");
}

// The folder paths are fixed at first use, so the failure runs in a child
// process whose data location lies below a plain file.
void tst_utility::foldersUncreatable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file in the middle of a path makes creating folders below it fail whatever the
    // user's rights are, even for root.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess child;
    // Starts from the parent's own environment, so the child keeps all other settings it may need
    // to run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QStandardPaths takes the data location from this variable on Linux.
    environment.insert("XDG_DATA_HOME", blocker.fileName() + "/data");
    environment.insert("ZUV_TEST_UNCREATABLE_CHILD", "1");
    child.setProcessEnvironment(environment);
    // Given a function's name, Qt Test runs that function alone.
    child.start(QCoreApplication::applicationFilePath(), {"foldersUncreatableChild"});
    QVERIFY(child.waitForFinished(scaledMs(30000)));
    // The exit code of a Qt Test program is zero only when nothing failed; otherwise the child's
    // report becomes the message here.
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
}

void tst_utility::foldersUncreatableChild()
{
    if (!qEnvironmentVariableIsSet("ZUV_TEST_UNCREATABLE_CHILD"))
        return; // only meaningful inside foldersUncreatable's child process
    // A folder that cannot be created is reported as an empty path. cacheDir differs: it still
    // returns the full path, as the next lines show.
    QCOMPARE(utility::localDir(), QString());
    QCOMPARE(utility::sharedDir(), QString());
    const QString cache = utility::cacheDir();
    QCOMPARE(cache, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Varnis/cache");
    // Makes sure that the variable took effect; otherwise the child might have looked at the
    // ordinary data folder.
    QVERIFY(cache.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

void tst_utility::assetsAndImages()
{
    const QByteArray previous = qgetenv("ZUV_ASSETS_DIR");
    // A failed check leaves the function at once, so the variable is written back by a guard that
    // runs on every way out. previous is declared first and so is still alive when the guard reads
    // it.
    const auto restore = qScopeGuard([&previous] { qputenv("ZUV_ASSETS_DIR", previous); });

    qunsetenv("ZUV_ASSETS_DIR");
    // Without the variable, the assets are looked for beside the program.
    QCOMPARE(utility::assetsDir(), QCoreApplication::applicationDirPath() + "/assets");

    qputenv("ZUV_ASSETS_DIR", "/opt/zuv/share/assets dir");
    // The answer follows the change at once, so the variable is read anew rather than kept from
    // the first call. The blank in the path must survive.
    QCOMPARE(utility::assetsDir(), QStringLiteral("/opt/zuv/share/assets dir"));

    const QString image = utility::getImage("x.svg");
    QCOMPARE(image, QUrl::fromLocalFile(utility::assetsDir() + "/icons/x.svg").toString());
    QVERIFY(image.startsWith(QStringLiteral("file:///opt/")));
    // An unencoded # would start the fragment and cut the path off after the letter a; turning the
    // URL back into a path shows that the whole name was kept.
    QCOMPARE(QUrl(utility::getImage("a#b.svg")).toLocalFile(), QStringLiteral("/opt/zuv/share/assets dir/icons/a#b.svg"));
    // No name must give no image, rather than the address of the icons folder itself.
    QVERIFY(utility::getImage(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_utility)
#include "tst_utility.moc"
