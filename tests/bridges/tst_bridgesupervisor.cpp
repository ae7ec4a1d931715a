// The program's bridge supervisor (zuv::sdk) and a bridge program on the
// frame: the supervisor starts the tests' bridge under a family's program
// name with its socket path, both ends accept each other as the same user,
// a command makes the round trip, and the bridge ends when the program
// hosting the supervisor is killed.
#include "sip/sdk.h"
#include "tests/support/processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace zuv;

namespace {

constexpr int waitMs = 20000;

// Set in a child that hosts a supervisor of the bridge in the folder it
// names; it prints the supervisor's log lines and the messages it reads,
// and sends "callHold" 105 once connected.
constexpr auto hostVariable = "TST_SUPERVISOR_HOST";

void print(const QString& line)
{
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

int hostSupervisor(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Private, and short enough for a socket's path.
    QTemporaryDir sockets;
    sdk supervisor(HeadsetType::Jabra, qEnvironmentVariable(hostVariable), sockets.path());
    QObject::connect(&supervisor, &sdk::log, &supervisor, [&supervisor](const QString& text) {
        print(text);
        if (text.endsWith(QLatin1String("SDK process connected")))
            supervisor.sendCommand(QStringLiteral("callHold"), 105);
    });
    QObject::connect(&supervisor, &sdk::error, &supervisor, print);
    QObject::connect(&supervisor, &sdk::messageReceived, &supervisor, [](const QJsonObject& message) {
        print(QStringLiteral("got %1 %2").arg(message.value(QLatin1String("type")).toString(),
                                             message.value(QLatin1String("text")).toString()));
    });
    supervisor.start();
    return QCoreApplication::exec();
}


} // namespace

class tst_bridgesupervisor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bridgeServesItsSupervisorAndEndsWithIt()
    {
        QTemporaryDir programs;
        QVERIFY(QFile::link(QStringLiteral(ZUV_TEST_BRIDGE), programs.filePath(headsetProgramName(HeadsetType::Jabra))));
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(hostVariable, programs.path());
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QCoreApplication::applicationFilePath(), {});
        QByteArray output;
        QVERIFY2(QTest::qWaitFor([&] { return (output += host.readAllStandardOutput()).contains("got log setCallHold 105"); },
                                 scaledMs(waitMs)),
                 output.constData());
        QVERIFY2(output.contains("got log init\n"), output.constData());
        QVERIFY2(!output.contains("refused"), output.constData());

        QVERIFY(processTree::onlyChildEndsWithKilledParent(host, waitMs));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(hostVariable))
        return hostSupervisor(argc, argv);
    QCoreApplication application(argc, argv);
    tst_bridgesupervisor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bridgesupervisor.moc"
