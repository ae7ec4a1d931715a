/*
 * Plays two roles from one executable. Started plainly, it is a Qt Test program; with the result
 * variable set in its environment, it becomes a child that gives its own arguments to the
 * program's application object and writes the outcome to a JSON file. The tests of command lines,
 * links and messages start a fresh child per row through startChild, which hands in arguments,
 * standard input and extra variables, and brings back the result file, exit code and output. The
 * last test stays in its own process and checks that a pending action survives its JSON form.
 */
#include "app/application.h"
#include "base/appinfo.h"
#include "base/list.h"
#include "base/pendingcmdlaction.h"
#include "tests/support/logtail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Set in a child: the file that gets what its command line made.
constexpr auto resultVariable = "TST_COMMANDLINE_RESULT";
// Set in a child: a link the desktop hands over, or a later start's message.
constexpr auto linkVariable = "TST_COMMANDLINE_LINK";
constexpr auto messageVariable = "TST_COMMANDLINE_MESSAGE";

// Flattens an action into one string, so that a row can state it whole: a call to 123 reads
// "call|123|call123", and a hang-up, having no data, reads "hangup||hangup".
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
    // Connected before the command line is processed, or the actions it adds would be missed. Both
    // row bounds are inclusive, and one signal may cover several rows.
    QObject::connect(pending, &QAbstractItemModel::rowsInserted, pending,
                     [&actions, pending](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             actions.append(describe(*pending->getAt(row)));
                     });
    // An empty optional means that the program goes on; a value is the code it wants to exit with.
    const std::optional<int> code = app.processCommandLine();
    // Comes after the command line, so an action made by the link or message is listed behind
    // those from the arguments.
    if (qEnvironmentVariableIsSet(linkVariable))
        app.calltoProtocolHandler(QUrl(qEnvironmentVariable(linkVariable)));
    if (qEnvironmentVariableIsSet(messageVariable))
        Q_EMIT app.messageReceived(qEnvironmentVariable(messageVariable), nullptr);
    QFile result(qEnvironmentVariable(resultVariable));
    // No row expects 99, and the missing result file makes the parent's check for its keys fail as
    // well.
    if (!result.open(QIODevice::WriteOnly))
        return 99;
    // "ends" is stored apart from the exit code because going on and ending with code 0 both make
    // the child return 0.
    result.write(QJsonDocument(QJsonObject{{"ends", code.has_value()}, {"actions", actions}}).toJson());
    return code.value_or(0);
}

} // namespace

class tst_commandline : public QObject
{
    Q_OBJECT

private:
    // What a child's command line, link or message made, its exit code and output.
    struct childRun
    {
        // Stays empty when the child left no readable result file, so tests look for a key before
        // they trust a value.
        QJsonObject result;
        // Still -1 if the child never started.
        int exitCode = -1;
        QString output;
    };
    static childRun startChild(const QStringList& arguments, const QByteArray& input,
                             const QHash<QString, QString>& variables = {});

private Q_SLOTS:
    void arguments_data();
    void arguments();
    void helpAll();
    void linksAndMessages_data();
    void linksAndMessages();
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
    // The encoded %2B must come out as a plus sign. The last field, the id, is the type followed
    // directly by the data.
    QTest::newRow("link alone") << QStringList{"tel:%2B46700000000"} << QByteArray() << -1
                                << QStringList{"call|+46700000000|call+46700000000"} << "";
    QTest::newRow("callto link") << QStringList{"callto:123"} << QByteArray() << -1 << QStringList{"call|123|call123"}
                                 << "";
    // The same kind of link counts when it is the first argument, but not behind another word.
    QTest::newRow("link not first") << QStringList{"forcestart", "tel:123"} << QByteArray() << -1 << none << "";
    QTest::newRow("scheme in capitals") << QStringList{"TEL:123"} << QByteArray() << -1 << none << "";
    QTest::newRow("-c plain number") << QStringList{"-c", "0700000000"} << QByteArray() << -1 << none << "";
    QTest::newRow("-c link") << QStringList{"-c", "tel:0700000000"} << QByteArray() << -1
                             << QStringList{"call|0700000000|call0700000000"} << "";
    // The extension is dropped: what follows the semicolon reaches neither the data nor the id.
    QTest::newRow("link with an extension") << QStringList{"tel:+46701234567;ext=22"} << QByteArray() << -1
                                            << QStringList{"call|+46701234567|call+46701234567"} << "";
    QTest::newRow("link with no number") << QStringList{"tel:12:34"} << QByteArray() << -1 << none << "";
    QTest::newRow("--call wins over the link") << QStringList{"tel:1", "--call", "sip:2"} << QByteArray() << -1
                                               << QStringList{"call|2|call2"} << "";
    QTest::newRow("-ha") << QStringList{"-ha"} << QByteArray() << -1 << QStringList{"hangup||hangup"} << "";
    QTest::newRow("call and hang-up") << QStringList{"-c", "tel:5", "--hangup"} << QByteArray() << -1
                                      << QStringList{"call|5|call5", "hangup||hangup"} << "";
    // A password of "-" means that it is read from standard input, without its line end. The data
    // joins user and password with __sep__, while the id carries the user alone.
    QTest::newRow("user and password on stdin")
        << QStringList{"-u", "alice", "-p", "-"} << QByteArray("pw-on-stdin\n") << -1
        << QStringList{"login|alice__sep__pw-on-stdin|loginalice"} << "";
    // This row and the next two show that a login needs both a user and a password that is not
    // empty; otherwise no action is made and the program still goes on.
    QTest::newRow("user only") << QStringList{"-u", "alice"} << QByteArray("pw-on-stdin\n") << -1 << none << "";
    QTest::newRow("password only") << QStringList{"-p", "-"} << QByteArray("pw-on-stdin\n") << -1 << none << "";
    QTest::newRow("empty stdin") << QStringList{"-u", "alice", "-p", "-"} << QByteArray() << -1 << none << "";
    // A password given directly ends the program with code 1. The call to tel:5 would be valid by
    // itself, yet it must not be made either.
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
    const childRun run = startChild(arguments, input);
    // Checked first because a missing "ends" would read as false below and look like a program
    // that goes on.
    QVERIFY2(run.result.contains("ends"), qPrintable(run.output));
    QCOMPARE(run.result.value("ends").toBool(), exitCode != -1);
    // Rows that go on carry -1, which qMax turns into the 0 that runChild returns for them.
    QCOMPARE(run.exitCode, qMax(exitCode, 0));
    QCOMPARE(run.result.value("actions").toVariant().toStringList(), actions);
    // An empty text is contained in any output, so rows with "" here check nothing more.
    QVERIFY2(run.output.contains(says), qPrintable(run.output));
    QVERIFY(!log.text().contains("pw-on-stdin"));
    QVERIFY(!log.text().contains("pw-in-args"));
}

// The full help the short one lists: the program's options and Qt's own,
// and the program does not go on.
void tst_commandline::helpAll()
{
    const childRun run = startChild({"--help-all", "tel:5"}, {});
    QCOMPARE(run.exitCode, 0);
    // Unlike --help, this option ends the process before runChild can write its result, so the
    // absent key is the proof.
    QVERIFY2(!run.result.contains("ends"), qPrintable(run.output));
    for (const char* line : {"Ulmora - solves your communication needs", "--hangup", "--help-all", "-platform <"})
        QVERIFY2(run.output.contains(line), qPrintable(run.output));
}

// Starts this same executable again; the result variable in its environment makes main take the
// child's role. The folder is removed on return, so the result file is read before that.
tst_commandline::childRun tst_commandline::startChild(const QStringList& arguments, const QByteArray& input,
                                                    const QHash<QString, QString>& variables)
{
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(resultVariable, folder.filePath("result.json"));
    // A sign-in the child starts goes nowhere.
    environment.insert("ZUV_API_URL", "http://127.0.0.1:9/v1");
    // Inserted last, so a caller's variable replaces one of the same name set above.
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    childRun run;
    if (!child.waitForStarted())
        return run;
    child.write(input);
    // Gives the child an end of input; without it, a child reading a password from standard input
    // could wait for more.
    child.closeWriteChannel();
    child.waitForFinished(scaledMs(30000));
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    QFile resultFile(folder.filePath("result.json"));
    if (resultFile.open(QIODevice::ReadOnly))
        run.result = QJsonDocument::fromJson(resultFile.readAll()).object();
    return run;
}

// A link the desktop hands over and a later start's message name the
// number they hold, or nothing; a refusal is logged without the digits.
void tst_commandline::linksAndMessages_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("actions"); // type|data|id
    QTest::addColumn<QString>("logged");

    const QString digits(10000, u'7');
    // Builds the text with the action's own toJSON, so the rows follow its format instead of
    // repeating it.
    const auto message = [](const QString& data) {
        return QString::fromUtf8(QJsonDocument(zuv::pendingCmdlAction("call", data).toJSON()).toJson());
    };
    const QString link = linkVariable;
    const QString sent = messageVariable;
    QTest::newRow("link with an extension") << link << "tel:+46701234567;ext=22"
                                            << QStringList{"call|+46701234567|call+46701234567"} << "";
    // The four characters of "tel:" and 10,000 digits make the 10004 logged. The blank after \x1f
    // also ends the hex escape, which would otherwise take in a following hex digit.
    QTest::newRow("link, 10,000 digits") << link << "tel:" + digits << QStringList{}
                                         << "link refused: it names no dialable number\x1f tel:, 10004 characters";
    // Blanks and dashes in a written number are kept as they are, in the data and in the id.
    QTest::newRow("message, written number") << sent << message("+46 70-123")
                                             << QStringList{"call|+46 70-123|call+46 70-123"} << "";
    // A message has to hold a number, so link text is refused here although the same text works as
    // a link in the first row. Its length is 4 + 12 + 7 = 23 characters.
    QTest::newRow("message, a link's text") << sent << message("tel:+46701234567;ext=22") << QStringList{}
                                            << "rejected ipc call number\x1f 23 characters";
    QTest::newRow("message, 10,000 digits") << sent << message(digits) << QStringList{}
                                            << "rejected ipc call number\x1f 10000 characters";
}

void tst_commandline::linksAndMessages()
{
    QFETCH(QString, variable);
    QFETCH(QString, text);
    QFETCH(QStringList, actions);
    QFETCH(QString, logged);

    const logTail log;
    // No arguments are passed, so whatever actions appear come from the link or message alone.
    const childRun run = startChild({}, {}, {{variable, text}});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.result.contains("actions"), qPrintable(run.output));
    QCOMPARE(run.result.value("actions").toVariant().toStringList(), actions);
    QVERIFY2(log.text().contains(logged.toUtf8()), log.text().right(2000).constData());
    // Twenty sevens in a row occur just in the long number, so even a shortened copy of it in the
    // log would be noticed.
    QVERIFY(!log.text().contains(QByteArray(20, '7')));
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
    // Compact output adds no blanks of its own, and two rows have blanks in their data, so this
    // holds only if toJSON encodes them.
    QVERIFY(!message.contains(' '));
    zuv::pendingCmdlAction received;
    QVERIFY(received.parseFromJSON(QJsonDocument::fromJson(message).object()));
    QCOMPARE(received.type(), type);
    QCOMPARE(received.data(), data);
    QCOMPARE(received.id(), type + data);
}

int main(int argc, char** argv)
{
    // Decided before an application object exists, since runChild creates its own and Qt allows
    // one per process. Using the environment leaves the child's argument list exactly as the row
    // wrote it.
    if (qEnvironmentVariableIsSet(resultVariable))
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_commandline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
