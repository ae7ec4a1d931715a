#include "app/application.h"
#include "base/appinfo.h"
#include "base/list.h"
#include "base/qtlocalpeer.h"
#include "app/programentry.h"
#include "tests/support/logtail.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

// Set in a child: "first" runs on and reports the pending actions it gets;
// "later" says so when it starts at all, and ends; "squatter" holds a
// table full of foreign ids under the shared-memory key its first argument
// names until its input closes.
constexpr auto roleVariable = "TST_INSTANCE_ROLE";
constexpr int squattedIds = 127;

void say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

void reportActions(zuv::application& app)
{
    zuv::list* pending = app.models()->pendingCmdlActions();
    QObject::connect(pending, &QAbstractItemModel::rowsInserted, pending,
                     [pending](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row) {
                             const auto action = pending->getAt(row);
                             say("action " + action->property("type").toString() + ' '
                                 + action->property("data").toString());
                         }
                     });
}

int squat(const QString& key)
{
    QSharedMemory table(key);
    if (!table.create(squattedIds * 8 + 8) && !table.attach())
        return 2;
    auto* ids = static_cast<qint64*>(table.data());
    for (qint64 slot = 0; slot < squattedIds; ++slot)
        ids[slot] = 2 + slot;
    say("ready");
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}

// The program's own entry, with the child's arguments as its command line.
int runChild(int argc, char** argv)
{
    const QByteArray role = qgetenv(roleVariable);
    if (role == "squatter")
        return squat(QString::fromLocal8Bit(argv[1]));
    return zuv::programEntry::run(argc, argv, [role](zuv::application& app) {
        if (role == "later") {
            say("started");
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            return;
        }
        reportActions(app);
        say("ready");
    });
}

QString socketOf(const QProcess& process)
{
    return QtLocalPeer::socketPath(QString(zuv::appInfo::instanceId) + '-' + QString::number(process.processId()));
}

QString frameClient()
{
    return qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/instance/frameclient.py";
}

} // namespace

// Real processes of the program: a first instance and the starts after it,
// and outside clients on its channel.
class tst_instancechannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void laterStartsHandOverAndEnd();
    void framesFromAnOutsideClient_data();
    void framesFromAnOutsideClient();
    void anotherUserIsRefused();
    void killedFirstInstanceDoesNotBlock();
    void sharedTemporaryFolderDecidesNothing_data();
    void sharedTemporaryFolderDecidesNothing();

private:
    void startFirst(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // The first instance's next line (bounded wait for the real process).
    QString nextLineOfFirst();
    QProcess* startLater(const QStringList& arguments,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    QString runClient(const QStringList& arguments, bool asNobody = false);

    QProcess* m_first = nullptr;
};

void tst_instancechannel::init()
{
    startFirst();
}

void tst_instancechannel::cleanup()
{
    m_first->kill();
    m_first->waitForFinished();
    delete m_first;
    m_first = nullptr;
}

void tst_instancechannel::startFirst(const QProcessEnvironment& base)
{
    m_first = new QProcess;
    QProcessEnvironment environment = base;
    environment.insert(roleVariable, "first");
    m_first->setProcessEnvironment(environment);
    m_first->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_first->start(QCoreApplication::applicationFilePath(), {});
    QCOMPARE(nextLineOfFirst(), QString("ready"));
}

QString tst_instancechannel::nextLineOfFirst()
{
    while (!m_first->canReadLine()) {
        if (!m_first->waitForReadyRead(scaledMs(20000)))
            return QStringLiteral("(no line: %1)").arg(m_first->state());
    }
    return QString::fromLocal8Bit(m_first->readLine()).trimmed();
}

QProcess* tst_instancechannel::startLater(const QStringList& arguments, const QProcessEnvironment& base)
{
    auto* later = new QProcess(this);
    QProcessEnvironment environment = base;
    environment.insert(roleVariable, "later");
    later->setProcessEnvironment(environment);
    later->start(QCoreApplication::applicationFilePath(), arguments);
    later->waitForFinished(scaledMs(30000));
    return later;
}

QString tst_instancechannel::runClient(const QStringList& arguments, bool asNobody)
{
    QProcess client;
    const QStringList python{"/usr/bin/python3", frameClient(), socketOf(*m_first)};
    if (asNobody)
        client.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + python + arguments);
    else
        client.start(python.first(), python.mid(1) + arguments);
    client.waitForFinished(scaledMs(20000));
    return QString::fromLatin1(client.readAllStandardOutput());
}

// A call and a hang-up of later starts reach the first instance; the later
// starts end without starting. "forcestart" starts one all the same.
void tst_instancechannel::laterStartsHandOverAndEnd()
{
    const logTail log;
    for (const auto& [arguments, action] : {std::pair{QStringList{"-c", "callto:123"}, QString("action call 123")},
                                            {QStringList{"tel:%2B4670"}, QString("action call +4670")},
                                            {QStringList{"-ha"}, QString("action hangup")}}) {
        QProcess* later = startLater(arguments);
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QVERIFY(!later->readAllStandardOutput().contains("started"));
        QCOMPARE(nextLineOfFirst(), action);
    }
    QCOMPARE(log.text().count("sending message to other app instance\x1f result: ok"), 3);

    QProcess* forced = startLater({"forcestart"});
    QCOMPARE(forced->exitCode(), 0);
    QVERIFY(forced->readAllStandardOutput().contains("started"));
}

void tst_instancechannel::framesFromAnOutsideClient_data()
{
    QTest::addColumn<QStringList>("frame");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("becomesAction");

    QTest::newRow("call") << QStringList{"frame", R"({"data":"%2B46%2070","type":"call"})"} << "ack" << true;
    QTest::newRow("type login") << QStringList{"frame", R"({"data":"a__sep__b","type":"login"})"} << "ack" << false;
    QTest::newRow("no number") << QStringList{"frame", R"({"data":"x;reboot","type":"call"})"} << "ack" << false;
    QTest::newRow("no JSON") << QStringList{"frame", "call me"} << "ack" << false;
    QTest::newRow("cut before the length") << QStringList{"short"} << "" << false;
    QTest::newRow("length beyond limit") << QStringList{"overlong"} << "" << false;
    QTest::newRow("trickles for ever") << QStringList{"trickle"} << "dropped" << false;
}

// The wire format as an outside program speaks it. A hang-up after each
// frame marks the point by which its action would have come.
void tst_instancechannel::framesFromAnOutsideClient()
{
    QFETCH(QStringList, frame);
    QFETCH(QString, answer);
    QFETCH(bool, becomesAction);

    QCOMPARE(runClient(frame), answer);
    if (becomesAction)
        QCOMPARE(nextLineOfFirst(), QString("action call +46 70"));
    QCOMPARE(runClient({"frame", R"({"data":"","type":"hangup"})"}), QString("ack"));
    QCOMPARE(nextLineOfFirst(), QString("action hangup"));
}

// The socket is opened up on purpose, so that only the peer check stands
// between another user and the channel.
void tst_instancechannel::anotherUserIsRefused()
{
    if (geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    const logTail log;
    const QString socket = socketOf(*m_first);
    const QString folder = QtLocalPeer::runtimeFolder();
    const QFile::Permissions folderMode = QFile::permissions(folder);
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, folderMode); });
    QVERIFY(QFile::setPermissions(folder, folderMode | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(socket, QFile::Permissions(0x7777)));
    const QString answer = runClient({"frame", R"({"data":"123","type":"call"})"}, true);
    QCOMPARE(answer, QString());
    QTRY_VERIFY(log.text().contains("instance channel refused a peer of another user\x1f uid: 65534"));
    QCOMPARE(runClient({"frame", R"({"data":"","type":"hangup"})"}), QString("ack"));
    QCOMPARE(nextLineOfFirst(), QString("action hangup"));
}

// A first instance that was killed leaves its id and lock file behind; the
// next start runs, and the starts after it reach the new one.
void tst_instancechannel::killedFirstInstanceDoesNotBlock()
{
    m_first->kill();
    QVERIFY(m_first->waitForFinished());
    delete m_first;
    startFirst();
    QProcess* later = startLater({"-c", "tel:555"});
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(nextLineOfFirst(), QString("action call 555"));
}

void tst_instancechannel::sharedTemporaryFolderDecidesNothing_data()
{
    QTest::addColumn<bool>("keySquatted");
    QTest::addColumn<bool>("withoutRuntimeVariable");
    QTest::addColumn<bool>("laterOwnTemporaryFolder");

    // Another user (root runs the test as nobody) took the shared-memory key
    // the table once had, in the shared temporary folder, and filled it.
    QTest::newRow("old table key taken") << true << false << false;
    // Qt's own fallback lies in the temporary folder, keyed by the user name.
    QTest::newRow("no runtime folder set, temporary name taken") << false << true << false;
    QTest::newRow("link handler with its own TMPDIR") << false << false << true;
}

// What lies in the shared temporary folder, or which one a start is given,
// does not keep a link from the running instance.
void tst_instancechannel::sharedTemporaryFolderDecidesNothing()
{
    QFETCH(bool, keySquatted);
    QFETCH(bool, withoutRuntimeVariable);
    QFETCH(bool, laterOwnTemporaryFolder);

    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess squatter;
    const auto endSquatter = qScopeGuard([&squatter] {
        squatter.closeWriteChannel();
        squatter.waitForFinished();
    });
    if (keySquatted) {
        const QString oldKey = QtLocalPeer::runtimeFolder() + "/qtsingleapplication-"
            + QString::number(qChecksum(QByteArray(zuv::appInfo::instanceId)), 16) + '-'
            + QString::number(geteuid(), 16);
        QProcessEnvironment squatting = environment;
        squatting.insert(roleVariable, "squatter");
        squatter.setProcessEnvironment(squatting);
        const QStringList command{QCoreApplication::applicationFilePath(), oldKey};
        if (geteuid() == 0)
            squatter.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + command);
        else
            squatter.start(command.first(), command.mid(1));
        QVERIFY(squatter.waitForReadyRead(scaledMs(20000)));
        QCOMPARE(squatter.readLine().trimmed(), QByteArray("ready"));
    }
    if (withoutRuntimeVariable) {
        environment.remove("XDG_RUNTIME_DIR");
        // Short: socket names have a length limit.
        environment.insert("XDG_CACHE_HOME", scratch.filePath("c"));
        environment.insert("TMPDIR", scratch.path());
        QFile taken(scratch.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name)));
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    m_first->kill();
    QVERIFY(m_first->waitForFinished());
    delete m_first;
    startFirst(environment);

    if (laterOwnTemporaryFolder)
        environment.insert("TMPDIR", scratch.path());
    QProcess* later = startLater({"tel:555"}, environment);
    QCOMPARE(later->exitCode(), 0);
    QVERIFY(!later->readAllStandardOutput().contains("started"));
    QCOMPARE(nextLineOfFirst(), QString("action call 555"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(roleVariable))
        return runChild(argc, argv);
    // Short, so that socket names stay within the system's limit wherever
    // the build folder is; the children inherit it.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    tst_instancechannel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instancechannel.moc"
