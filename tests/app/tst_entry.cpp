#include "app/application.h"
#include "app/drawmode.h"
#include "app/logger.h"
#include "app/programentry.h"
#include "platform/registry.h"

#include <QFile>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QTimer>

using zuv::programEntry;

namespace {

struct observed
{
    int starts = 0;
    QString sceneGraphBackend;
    bool softwareAttribute = false;
};

// Runs the entry with these arguments; each start is observed and the loop
// ended with the next of `exitCodes`.
int runEntry(const QStringList& arguments, QList<int> exitCodes, observed& seen)
{
    QList<QByteArray> storage;
    storage << QByteArray("zuv");
    for (const QString& argument : arguments)
        storage << argument.toLocal8Bit();
    QList<char*> argv;
    for (QByteArray& argument : storage)
        argv << argument.data();
    argv << nullptr;
    return programEntry::run(int(storage.size()), argv.data(), [&](zuv::application&) {
        ++seen.starts;
        seen.sceneGraphBackend = QQuickWindow::sceneGraphBackend();
        seen.softwareAttribute = QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL);
        const int code = exitCodes.isEmpty() ? 0 : exitCodes.takeFirst();
        QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
    });
}

QString storedDrawMode()
{
    return zuv::registry::value(zuv::registry::scope::user, "drawMode").toString();
}

int countInLog(const QByteArray& needle)
{
    QFile file(zuv::logger::instance()->logFileName());
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count(needle)) : 0;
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
    QTest::newRow("-o as last argument") << "soft" << QStringList{"x", "-o"} << Qt::AA_UseSoftwareOpenGL << "soft";
    QTest::newRow("two dashes ignored") << "Angle" << QStringList{"--opengl", "soft"} << Qt::AA_UseOpenGLES << "Angle";
    QTest::newRow("first of two wins") << "" << QStringList{"-o", "angle", "-o", "soft"} << Qt::AA_UseOpenGLES << "angle";
}

// The attribute the mode stands for, what Linux makes of it (only "soft"
// changes the renderer), and the value remembered for the next start.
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
    observed seen;
    QCOMPARE(runEntry(arguments, {0}, seen), 0);
    QCOMPARE(seen.starts, 1);

    const QString effective = zuv::drawMode::fromArguments(QStringList{"zuv"} + arguments, storedBefore.isEmpty() ? "Angle" : storedBefore);
    QCOMPARE(zuv::drawMode::attribute(effective), attribute);
    const bool software = attribute == Qt::AA_UseSoftwareOpenGL;
    QCOMPARE(seen.softwareAttribute, software);
    QCOMPARE(seen.sceneGraphBackend, software ? QString("software") : QString());
    QCOMPARE(storedDrawMode(), storedAfter);
}

void tst_entry::restartCodeRebuildsTheApplication()
{
    const int before = countInLog("\x1f main\x1f api url\x1f ");
    observed seen;
    QCOMPARE(runEntry({}, {programEntry::restartCode, 7}, seen), 7);
    QCOMPARE(seen.starts, 2);
    QCOMPARE(countInLog("\x1f main\x1f api url\x1f ") - before, 2);
    QCOMPARE(countInLog("\x1f main\x1f logs file location\x1f "), countInLog("\x1f main\x1f api url\x1f "));
}

// No application exists outside programEntry::run, so no QTEST_MAIN here.
int main(int argc, char** argv)
{
    tst_entry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entry.moc"
