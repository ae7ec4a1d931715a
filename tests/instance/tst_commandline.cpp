#include "app/application.h"
#include "app/base/appinfo.h"
#include "app/base/list.h"
#include "app/base/pendingcmdlaction.h"
#include "tests/support/logtail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Set in a child: the file that gets what its command line made.
constexpr auto resultVariable = "TST_COMMANDLINE_RESULT";

QString describe(const zuv::listItem& item)
{
    return item.property("type").toString() + '|' + item.property("data").toString() + '|' + item.id();
}

// The program's application object with the child's own arguments: every
// pending action its command line adds (seen as it is added, before a
// consumer takes it), and the exit code asked for.
int runChild(int argc, char** argv)
{
    zuv::application app(zuv::appInfo::instanceId, argc, argv);
    QJsonArray actions;
    zuv::list* pending = app.models()->pendingCmdlActions();
    QObject::connect(pending, &QAbstractItemModel::rowsInserted, pending,
                     [&actions, pending](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             actions.append(describe(*pending->getAt(row)));
                     });
    const std::optional<int> code = app.processCommandLine();
    QFile result(qEnvironmentVariable(resultVariable));
    if (!result.open(QIODevice::WriteOnly))
        return 99;
    result.write(QJsonDocument(QJsonObject{{"ends", code.has_value()}, {"actions", actions}}).toJson());
    return code.value_or(0);
}

} // namespace

class tst_commandline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arguments_data();
    void arguments();
    void actionSurvivesTheInstanceMessage_data();
    void actionSurvivesTheInstanceMessage();
};

void tst_commandline::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode"); // -1: the program goes on
    QTest::addColumn<QStringList>("actions"); // type|data|id
    QTest::addColumn<QString>("says"); // in its output

    const QStringList none;
    QTest::newRow("no arguments") << QStringList{} << QByteArray() << -1 << none << "";
    QTest::newRow("link alone") << QStringList{"tel:%2B46700000000"} << QByteArray() << -1
                                << QStringList{"call|+46700000000|call+46700000000"} << "";
    QTest::newRow("callto link") << QStringList{"callto:123"} << QByteArray() << -1 << QStringList{"call|123|call123"}
                                 << "";
    QTest::newRow("link not first") << QStringList{"forcestart", "tel:123"} << QByteArray() << -1 << none << "";
    QTest::newRow("scheme in capitals") << QStringList{"TEL:123"} << QByteArray() << -1 << none << "";
    QTest::newRow("-c plain number") << QStringList{"-c", "0700000000"} << QByteArray() << -1 << none << "";
    QTest::newRow("-c link") << QStringList{"-c", "tel:0700000000"} << QByteArray() << -1
                             << QStringList{"call|0700000000|call0700000000"} << "";
    QTest::newRow("--call wins over the link") << QStringList{"tel:1", "--call", "sip:2"} << QByteArray() << -1
                                               << QStringList{"call|2|call2"} << "";
    QTest::newRow("-ha") << QStringList{"-ha"} << QByteArray() << -1 << QStringList{"hangup||hangup"} << "";
    QTest::newRow("call and hang-up") << QStringList{"-c", "tel:5", "--hangup"} << QByteArray() << -1
                                      << QStringList{"call|5|call5", "hangup||hangup"} << "";
    QTest::newRow("user and password on stdin")
        << QStringList{"-u", "alice", "-p", "-"} << QByteArray("pw-on-stdin\n") << -1
        << QStringList{"login|alice__sep__pw-on-stdin|loginalice"} << "";
    QTest::newRow("user only") << QStringList{"-u", "alice"} << QByteArray("pw-on-stdin\n") << -1 << none << "";
    QTest::newRow("password only") << QStringList{"-p", "-"} << QByteArray("pw-on-stdin\n") << -1 << none << "";
    QTest::newRow("empty stdin") << QStringList{"-u", "alice", "-p", "-"} << QByteArray() << -1 << none << "";
    QTest::newRow("password in the arguments")
        << QStringList{"-c", "tel:5", "-u", "alice", "-p", "pw-in-args"} << QByteArray() << 1 << none
        << "standard input";
    QTest::newRow("forcestart") << QStringList{"forcestart"} << QByteArray() << -1 << none << "";
    QTest::newRow("-opengl soft") << QStringList{"-opengl", "soft"} << QByteArray() << -1 << none << "";
    QTest::newRow("-o without value") << QStringList{"-o"} << QByteArray() << 1 << none << "Missing value after '-o'";
    QTest::newRow("unknown option") << QStringList{"--bogus", "tel:5"} << QByteArray() << 1 << none
                                    << "Unknown option 'bogus'";
    QTest::newRow("--help") << QStringList{"--help", "tel:5"} << QByteArray() << 0 << none
                            << "Ulmora - solves your communication needs";
    QTest::newRow("-v") << QStringList{"-v"} << QByteArray() << 0 << none << "tst_commandline";
}

// Each list runs in a process of its own: the program's application object
// reads it as its command line. No password reaches the log.
void tst_commandline::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QStringList, actions);
    QFETCH(QString, says);

    const logTail log;
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(resultVariable, folder.filePath("result.json"));
    // A sign-in the child starts goes nowhere.
    environment.insert("ZUV_API_URL", "http://127.0.0.1:9/v1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(child.waitForStarted());
    child.write(input);
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());

    QFile resultFile(folder.filePath("result.json"));
    QVERIFY2(resultFile.open(QIODevice::ReadOnly), qPrintable(output));
    const QJsonObject result = QJsonDocument::fromJson(resultFile.readAll()).object();
    QCOMPARE(result.value("ends").toBool(), exitCode != -1);
    QCOMPARE(child.exitCode(), qMax(exitCode, 0));
    QCOMPARE(result.value("actions").toVariant().toStringList(), actions);
    QVERIFY2(output.contains(says), qPrintable(output));
    QVERIFY(!log.text().contains("pw-on-stdin"));
    QVERIFY(!log.text().contains("pw-in-args"));
}

void tst_commandline::actionSurvivesTheInstanceMessage_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");

    QTest::newRow("number") << "call" << "+46 70-123";
    QTest::newRow("percent and blanks") << "call" << "50% off & \"more\"";
    QTest::newRow("hangup") << "hangup" << "";
}

// The text form a later start sends is read back as the same action.
void tst_commandline::actionSurvivesTheInstanceMessage()
{
    QFETCH(QString, type);
    QFETCH(QString, data);

    const zuv::pendingCmdlAction sent(type, data);
    const QByteArray message = QJsonDocument(sent.toJSON()).toJson(QJsonDocument::Compact);
    QVERIFY(!message.contains(' '));
    zuv::pendingCmdlAction received;
    QVERIFY(received.parseFromJSON(QJsonDocument::fromJson(message).object()));
    QCOMPARE(received.type(), type);
    QCOMPARE(received.data(), data);
    QCOMPARE(received.id(), type + data);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(resultVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_commandline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
