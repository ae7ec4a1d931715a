#include "app/application.h"
#include "app/drawmode.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logrecord.h"
#include "app/programentry.h"
#include "platform/registry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QTimer>

using zuv::programEntry;

namespace {

constexpr auto childOption = "--entry-child";

// Runs the entry with these arguments; each start is handed to `started`,
// which ends the loop.
int runEntry(const QStringList& arguments, const std::function<void(zuv::application&)>& started)
{
    QList<QByteArray> storage;
    storage << QByteArray("zuv");
    for (const QString& argument : arguments)
        storage << argument.toLocal8Bit();
    QList<char*> argv;
    for (QByteArray& argument : storage)
        argv << argument.data();
    argv << nullptr;
    return programEntry::run(int(storage.size()), argv.data(), started);
}

void exitSoon(int code)
{
    QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
}

// In a process of its own (the renderer is chosen once per process): runs
// the entry and prints what the started program uses.
int runChild(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QJsonObject seen;
    const int code = runEntry(arguments, [&seen](zuv::application&) {
        seen = {{"softwareAttribute", QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL)},
                {"sceneGraphBackend", QQuickWindow::sceneGraphBackend()}};
        exitSoon(0);
    });
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write(QJsonDocument(seen).toJson(QJsonDocument::Compact));
    return code;
}

QString storedDrawMode()
{
    return zuv::registry::value(zuv::registry::scope::user, "drawMode").toString();
}

int countInLog(const QByteArray& needle)
{
    zuv::logger::instance()->flush();
    QFile file(zuv::logger::instance()->logFileName());
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count(needle)) : 0;
}

int recordsInViewer(const QString& description)
{
    int count = 0;
    zuv::listProxy* records = zuv::logger::instance()->visibleRecords();
    for (int row = 0; row < records->rowCount(); ++row) {
        const auto record = records->getAt(row).dynamicCast<zuv::logRecord>();
        if (record && record->moduleName() == "main" && record->description() == description)
            ++count;
    }
    return count;
}

} // namespace

class tst_entry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawMode_data();
    void drawMode();
    void restartCodeRebuildsTheApplication();
};

void tst_entry::drawMode_data()
{
    QTest::addColumn<QString>("storedBefore"); // empty: no registry value
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Qt::ApplicationAttribute>("attribute");
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("no value, no arguments") << "" << QStringList() << Qt::AA_UseOpenGLES << "Angle";
    QTest::newRow("-o soft") << "" << QStringList{"-o", "soft"} << Qt::AA_UseSoftwareOpenGL << "soft";
    QTest::newRow("soft remembered") << "soft" << QStringList() << Qt::AA_UseSoftwareOpenGL << "soft";
    QTest::newRow("-o SOFT") << "Angle" << QStringList{"-o", "SOFT"} << Qt::AA_UseSoftwareOpenGL << "SOFT";
    QTest::newRow("-opengl System") << "soft" << QStringList{"-opengl", "System"} << Qt::AA_UseDesktopOpenGL << "System";
    // After "--" the command line takes "-o" as a plain argument, so the program starts.
    QTest::newRow("-o as last argument") << "soft" << QStringList{"--", "x", "-o"} << Qt::AA_UseSoftwareOpenGL << "soft";
    QTest::newRow("two dashes ignored") << "Angle" << QStringList{"--opengl", "soft"} << Qt::AA_UseOpenGLES << "Angle";
    QTest::newRow("first of two wins") << "" << QStringList{"-o", "angle", "-o", "soft"} << Qt::AA_UseOpenGLES << "angle";
}

// The attribute the mode stands for, what Linux makes of it in a started
// program (only "soft" changes the renderer), and the value remembered for
// the next start.
void tst_entry::drawMode()
{
    QFETCH(QString, storedBefore);
    QFETCH(QStringList, arguments);
    QFETCH(Qt::ApplicationAttribute, attribute);
    QFETCH(QString, storedAfter);

    {
        QSettings user(QSettings::NativeFormat, QSettings::UserScope, "Kestovar", "Ostrand");
        if (storedBefore.isEmpty())
            user.remove("drawMode");
        else
            user.setValue("drawMode", storedBefore);
    }
    // A short-lived application object of the test's own, for QProcess.
    int argc = 1;
    QByteArray name("tst_entry");
    char* argv[] = {name.data(), nullptr};
    QCoreApplication parent(argc, argv);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{childOption} + arguments);
    QVERIFY(child.waitForFinished(scaledMs(30000)));
    QCOMPARE(child.exitCode(), 0);
    const QJsonObject seen = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    QVERIFY2(!seen.isEmpty(), child.readAllStandardError().right(2000));

    const QString effective = zuv::drawMode::fromArguments(QStringList{"zuv"} + arguments,
                                                           storedBefore.isEmpty() ? "Angle" : storedBefore);
    QCOMPARE(zuv::drawMode::attribute(effective), attribute);
    const bool software = attribute == Qt::AA_UseSoftwareOpenGL;
    QCOMPARE(seen.value("softwareAttribute").toBool(), software);
    QCOMPARE(seen.value("sceneGraphBackend").toString(), software ? QString("software") : QString());
    QCOMPARE(storedDrawMode(), storedAfter);
}

// Each pass writes the start records again, to the file and to the viewer's
// list, also after a record made while the previous application ended.
void tst_entry::restartCodeRebuildsTheApplication()
{
    const int before = countInLog("\x1f main\x1f api url\x1f ");
    int starts = 0;
    int inViewerAtSecondStart = 0;
    const int code = runEntry({}, [&](zuv::application& app) {
        if (++starts == 1) {
            QObject::connect(&app, &QCoreApplication::aboutToQuit,
                             [] { zuv::logger::instance()->info("test", "record as the first pass ends"); });
            exitSoon(programEntry::restartCode);
            return;
        }
        QCoreApplication::processEvents();
        inViewerAtSecondStart = recordsInViewer("api url");
        exitSoon(7);
    });
    QCOMPARE(code, 7);
    QCOMPARE(starts, 2);
    QCOMPARE(countInLog("\x1f main\x1f api url\x1f ") - before, 2);
    QCOMPARE(countInLog("\x1f main\x1f logs file location\x1f "), countInLog("\x1f main\x1f api url\x1f "));
    QCOMPARE(inViewerAtSecondStart, 2);
}

// No application exists outside programEntry::run, so no QTEST_MAIN here.
int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == childOption)
        return runChild(argc, argv);
    tst_entry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entry.moc"
