// The desktop services: the startup entry the desktop session reads, the
// programs they start (exactly the file and the arguments given, no shell),
// and bringing up the main window.
#include "platform/osservices.h"
#include "tests/support/logtail.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

const QString recorder = QStringLiteral(RECORDARGS);
const QString notRun = QStringLiteral("couldn't run detached process");

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString startupEntryOf(const QString& configHome, const QString& program)
{
    return configHome + "/autostart/" + program + ".desktop";
}

// The value of key in a desktop entry's text; null when it has none.
QString entryValue(const QByteArray& entry, const QByteArray& key)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return QString();
}

// The one argument of an Exec value, read back as a desktop session does:
// the escapes of every string value first, then quoting and field codes.
// Null when the value is not one quoted argument.
QString execProgram(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += c; text += next;
        }
    }
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return QString();
    QString program;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c == '\\' && QStringLiteral("\"`$\\").contains(text[i + 1]))
            program += text[++i];
        else if (c == '%' && text[i + 1] == '%')
            program += text[++i];
        else if (c == '"' || c == '`' || c == '$' || c == '\\' || c == '%')
            return QString();
        else
            program += c;
    }
    return program;
}

// A copy of the argument recorder under another name, with permissions.
bool copyRecorder(const QString& path, QFile::Permissions permissions)
{
    return QFile::copy(recorder, path) && QFile::setPermissions(path, permissions);
}

constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

class tst_osservices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void startupEntryFollowsTheSwitch();
    void startupEntryNamesAnyFolder();
    void startupEntryNotWritable();
    void activateRootWindow();
    void argumentsArriveAsGiven();
    void relativeNameRunsThatFile();
    void refusedFiles_data();
    void refusedFiles();

private:
    // The argument lists recorded in the record folder so far.
    QList<QStringList> records() const;
    // Waits until the recorder has written count records.
    bool waitForRecords(int count) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_records;
};

void tst_osservices::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_records = m_folder->filePath("records");
    QVERIFY(QDir().mkpath(m_records));
    qputenv("ZUV_RECORD_DIR", m_records.toUtf8());
    QVERIFY(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart")
                .removeRecursively());
}

QList<QStringList> tst_osservices::records() const
{
    QList<QStringList> found;
    for (const QFileInfo& file : QDir(m_records).entryInfoList({"*.json"}, QDir::Files)) {
        QStringList arguments;
        for (const QJsonValue& value : QJsonDocument::fromJson(fileText(file.filePath())).array())
            arguments.append(value.toString());
        found.append(arguments);
    }
    return found;
}

bool tst_osservices::waitForRecords(int count) const
{
    return QTest::qWaitFor([&] { return records().size() >= count; }, scaledMs(10000));
}

void tst_osservices::startupEntryFollowsTheSwitch()
{
    const QString path = startupEntryOf(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                        "tst_osservices");
    zuv::osServices services;
    QVERIFY(!services.isInStartup());

    services.addToStartup(true);
    QVERIFY(services.isInStartup());
    const QByteArray entry = fileText(path);
    QVERIFY2(entry.startsWith("[Desktop Entry]\n"), entry.constData());
    QCOMPARE(entryValue(entry, "Type"), QStringLiteral("Application"));
    QVERIFY(!entryValue(entry, "Name").isEmpty());
    QCOMPARE(entryValue(entry, "Exec"), '"' + QCoreApplication::applicationFilePath() + '"');
    // Once more changes nothing.
    services.addToStartup(true);
    QCOMPARE(fileText(path), entry);

    services.addToStartup(false);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!services.isInStartup());
    services.addToStartup(false);
    QVERIFY(!services.isInStartup());
}

// The session runs the program the entry names, wherever it was installed.
void tst_osservices::startupEntryNamesAnyFolder()
{
    const QString folder = m_folder->filePath("my \"apps\" it's $HOME `id` back\\slash 100% %f\nend");
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + "/startupwriter";
    QVERIFY(QFile::copy(STARTUPWRITER, program));
    QVERIFY(QFile::setPermissions(program, executable));

    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString configHome = m_folder->filePath("config");
    environment.insert("XDG_CONFIG_HOME", configHome);
    writer.setProcessEnvironment(environment);
    writer.start(program, {});
    QVERIFY(writer.waitForFinished(scaledMs(10000)));
    QCOMPARE(writer.exitCode(), 0);

    const QString exec = entryValue(fileText(startupEntryOf(configHome, "startupwriter")), "Exec");
    QCOMPARE(execProgram(exec), QFileInfo(program).canonicalFilePath());
}

void tst_osservices::startupEntryNotWritable()
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(QDir().mkpath(configHome));
    // A file where the folder of entries belongs.
    QFile blocker(configHome + "/autostart");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto removeBlocker = qScopeGuard([&] { blocker.remove(); });

    logTail log;
    zuv::osServices services;
    services.addToStartup(true);
    QVERIFY(!services.isInStartup());
    QVERIFY2(log.text().contains("class zuv::osServices\x1f couldn't write the startup entry\x1f "),
             log.text().constData());
}

void tst_osservices::activateRootWindow()
{
    zuv::osServices services;
    // No window yet, or one that is gone: nothing to do.
    services.activateRootWindow();
    auto* gone = new QWindow;
    services.setMainWindow(gone);
    delete gone;
    services.activateRootWindow();

    QWindow window;
    window.resize(200, 100);
    services.setMainWindow(&window);
    services.activateRootWindow();
    QVERIFY(window.isVisible());
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
}

// No shell reads the arguments: each reaches the program as it was given,
// and nothing written in one runs.
void tst_osservices::argumentsArriveAsGiven()
{
    const QString x = m_folder->filePath("x");
    const QString y = m_folder->filePath("y");
    const QStringList arguments = {"two words", "it's", "say \"hi\"", "$(touch " + x + ")", "`touch " + x + "`",
                                   "; touch " + x, "&& touch " + y, "| touch " + y, "line\nbreak", "", "-rf",
                                   "--help", "*", "~", "$HOME", "%f", "back\\slash", "åäö"};
    zuv::osServices services;
    QVERIFY(services.runProcessDetached(recorder, arguments));
    QVERIFY(waitForRecords(1));
    QCOMPARE(records(), QList<QStringList>{arguments});
    QVERIFY(!QFile::exists(x));
    QVERIFY(!QFile::exists(y));
}

// A name without a folder is the file of that name in the working folder,
// not a program of the same name found on the search path.
void tst_osservices::relativeNameRunsThatFile()
{
    QVERIFY(copyRecorder(m_folder->filePath("true"), executable));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder->path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });

    zuv::osServices services;
    QVERIFY(services.runProcessDetached("true", {"relative"}));
    QVERIFY(waitForRecords(1));
    QCOMPARE(records(), QList<QStringList>{{"relative"}});
}

void tst_osservices::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("withResult");
    QTest::newRow("missing file") << "missing" << notRun << false;
    QTest::newRow("folder") << "folder" << notRun << false;
    QTest::newRow("not executable") << "plain" << notRun + " (not executable?)" << false;
    QTest::newRow("installer package") << "SETUP.MSI" << "installer packages are not run on this system" << false;
    QTest::newRow("not a program") << "text" << notRun << true;
}

// Each is refused with its warning and starts nothing.
void tst_osservices::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, withResult);
    QVERIFY(QDir().mkpath(m_folder->filePath("folder")));
    QVERIFY(copyRecorder(m_folder->filePath("plain"), QFile::ReadOwner | QFile::WriteOwner));
    // Would run the recorder, were it run at all.
    QVERIFY(copyRecorder(m_folder->filePath("SETUP.MSI"), executable));
    QFile text(m_folder->filePath("text"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("neither a script nor a program\n");
    text.close();
    QVERIFY(text.setPermissions(executable));

    logTail log;
    zuv::osServices services;
    const QString fileName = m_folder->filePath(name);
    QVERIFY(!services.runProcessDetached(fileName, {"refused"}));
    const QByteArray record = "class zuv::osServices\x1f " + description.toUtf8() + "\x1f fileName: "
                              + fileName.toUtf8() + (withResult ? " result: " : "\x1e");
    QVERIFY2(log.text().contains(record), log.text().constData());

    // A program started after it has written its record; a refused one never does.
    QVERIFY(services.runProcessDetached(recorder, {"after"}));
    QVERIFY(waitForRecords(1));
    QCOMPARE(records(), QList<QStringList>{{"after"}});
}

QTEST_MAIN(tst_osservices)
#include "tst_osservices.moc"
