/*
 * Runs automation rules with call values made to break out of an argument, an address or a log
 * entry, and checks what leaves the rule: a program's arguments, a URL for the desktop, the
 * clipboard text or a log entry. A test fills an autom, by its setters or from JSON, and calls
 * run() with the list from callValues(). Started programs answer through a file whose path is in
 * the environment, and URLs land in a catcher registered before the first test. The catcher and
 * the clipboard are shared, so tests that read them reset them first.
 */
#include "settings/autom.h"
#include "tests/settings/argvrecord.h"
#include "tests/support/logtail.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace zuvPref;

namespace {

// A caller who tries every way out of an argument or an address.
const QString hostileName = QStringLiteral("Jo \"Bob\" O'Neil $(touch x); touch y\nrm -rf z `id` & #frag");
// Holds "&", "=", "?", "/", "#" and a line break: put into a query as it is, it would add an
// "admin" item and cut the address at the "#".
const QString hostileNumber = QStringLiteral("+31 20 $(touch x);1&admin=1?q=/#\n2");

// The values the calls subsystem passes, in its order; the remote party's
// pairs only when the call has one.
autom::placeholderList callValues(const QString& did, const QString& number, const QString& name,
                                  bool remoteParty = true)
{
    // The diversion number is empty in every call made here, so a template of that placeholder
    // alone comes out empty.
    autom::placeholderList values = {{"$(INCOMING_PSTN_NUMBER)", did}, {"$(INCOMING_DIVERSION_NUMBER)", ""}};
    // Number and name each go under two placeholders. Leaving the four pairs out also takes away
    // the number that an empty clipboard template would fall back on.
    if (remoteParty)
        values += {{"$(REMOTE_NUMBER)", number}, {"$(REMOTE_NAME)", name}, {"$(CALLERNUMBER)", number},
                   {"$(CALLERNAME)", name}};
    return values;
}

// Builds the bytes of one whole log entry: class, description and data with 0x1f between them,
// 0x1e and a line break at the end. Because the end is included, a search for "action type: 3"
// does not match an entry for type 30.
QByteArray logLine(const QString& description, const QString& data)
{
    return (QStringLiteral("class zuvPref::autom\x1f ") + description + QStringLiteral("\x1f ") + data).toUtf8()
        + "\x1e\n";
}

} // namespace

// Takes every URL the desktop is asked to open, whatever its scheme.
class urlCatcher : public QObject
{
    Q_OBJECT

public:
    // In order of arrival; the tests clear it, the catcher does not.
    QList<QUrl> opened;

public Q_SLOTS:
    // Found by its name "open" as text in setUrlHandler(), so a rename here must be made there
    // too; the compiler would not notice.
    void open(const QUrl& url) { opened.append(url); }
};

// Qt Test runs initTestCase() once before and cleanupTestCase() once after the tests, and a test
// once for each row of the _data() function of the same name.
class tst_automrun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void programGetsEachValueAsOneArgument_data();
    void programGetsEachValueAsOneArgument();
    void programNotStarted_data();
    void programNotStarted();
    void webPage_data();
    void webPage();
    void clipboard_data();
    void clipboard();
    void unknownActionTypeLogged_data();
    void unknownActionTypeLogged();

private:
    QTemporaryDir m_workDir;
    QString m_previousDir;
    // The desktop services hold a pointer to this object from initTestCase() on, so the handlers
    // have to be unset while it still exists.
    urlCatcher m_desktop;
    // Numbers the record files. With one name for all rows, the wait for the file would end at
    // once on the record of an earlier row.
    int m_records = 0;
};

// Also lists schemes that must be refused: should a rule open one after all, the URL lands in the
// catcher, where the test sees it, and not in a real program. Setting and unsetting both go
// through this list, so they cover the same schemes.
static const QStringList caughtSchemes = {"https", "http", "file", "javascript", "mailto", "ftp"};

// Started programs run in a folder of the test's own, where a command that
// slipped through would leave its files; the desktop is never really asked.
void tst_automrun::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    for (const QString& scheme : caughtSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_desktop, "open");
}

void tst_automrun::cleanupTestCase()
{
    for (const QString& scheme : caughtSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
    // Leaves the folder before the destructor of m_workDir deletes it.
    QDir::setCurrent(m_previousDir);
}

void tst_automrun::programGetsEachValueAsOneArgument_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    // The number is unquoted and has blanks and a line break, yet must stay one argument: a value
    // may not be split again after it is put in. The quotes around the name belong to the template
    // and do not reach the program.
    QTest::newRow("hostile values, name quoted")
        << "--number $(REMOTE_NUMBER) --name \"$(REMOTE_NAME)\"" << hostileNumber << hostileName
        << QStringList{"--number", hostileNumber, "--name", hostileName};
    QTest::newRow("name with a blank, unquoted") << "-n $(REMOTE_NUMBER) -c $(CALLERNAME)" << "100" << "Ann Lee"
                                                 << QStringList{"-n", "100", "-c", "Ann Lee"};
    QTest::newRow("inside a longer argument") << "--caller=$(CALLERNAME)<$(CALLERNUMBER)>" << "100" << hostileName
                                              << QStringList{"--caller=" + hostileName + "<100>"};
    // Both values look like placeholders, so they must be filled in during a single pass.
    // Replacing one pair after the other would turn the second argument into "$(REMOTE_NAME)" and
    // then into "$(REMOTE_NUMBER)", giving the same text twice.
    QTest::newRow("value looking like a placeholder kept") << "$(REMOTE_NAME) $(REMOTE_NUMBER)" << "$(REMOTE_NAME)"
                                                           << "$(REMOTE_NUMBER)"
                                                           << QStringList{"$(REMOTE_NUMBER)", "$(REMOTE_NAME)"};
    // Three quotes in a row stand for one literal quote, as in QProcess::splitCommand().
    QTest::newRow("tripled quotes, lower case left") << "\"\"\"$(REMOTE_NUMBER)\"\"\" $(remote_number)" << "100"
                                                     << "" << QStringList{"\"100\"", "$(remote_number)"};
    // Were the empty argument dropped, "--number" would be taken as the value of "--name".
    QTest::newRow("empty value keeps its place") << "--name $(REMOTE_NAME) --number $(REMOTE_NUMBER)" << "100" << ""
                                                 << QStringList{"--name", "", "--number", "100"};
}

// The recording program stands for the user's: it must receive exactly the
// arguments of the template, and nothing else may run.
void tst_automrun::programGetsEachValueAsOneArgument()
{
    QFETCH(QString, arguments);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    const QString record = m_workDir.filePath(QStringLiteral("argv-%1").arg(++m_records));
    // Set before run(), since a started program gets the environment as it is at that moment.
    qputenv("ZUV_ARGV_RECORD", QFile::encodeName(record));
    autom rule;
    rule.setActionType(0);
    rule.setActionTarget(QStringLiteral(ARGV_RECORDER));
    rule.setActionTargetArgs(arguments);
    logTail log;
    rule.run(callValues("+3120", number, name));

    // The program writes its record in its own time, so the test polls for the file, by default
    // for up to five seconds.
    QTRY_VERIFY(QFile::exists(record));
    const std::optional<QStringList> argv = recordedArguments(record);
    QVERIFY(argv);
    QCOMPARE(*argv, expected);
    // The commands hidden in the values are "touch x" and "touch y"; a shell running them would
    // leave these files in the current folder, which is m_workDir.
    for (const char* stray : {"x", "y"})
        QVERIFY2(!QFile::exists(m_workDir.filePath(stray)), stray);
    // This description is logged for a failed start only.
    QVERIFY(!log.text().contains("start detached process"));
}

void tst_automrun::programNotStarted_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("logged");

    // The entry shows the arguments after splitting, joined by blanks, so the quotes are gone.
    // With an empty program two blanks remain before "app".
    QTest::newRow("empty program") << "" << "-v \"$(REMOTE_NAME)\"" << "Ann Lee"
                                   << "action type:  app args: -v Ann Lee";
    // The caller's name is an existing program here, and still not started.
    QTest::newRow("placeholder as program") << "$(REMOTE_NAME)" << "$(REMOTE_NUMBER)" << ARGV_RECORDER
                                            << "action type: $(REMOTE_NAME) app args: 100";
    QTest::newRow("missing program") << "/nonexistent/crm-popup" << "" << "Ann Lee"
                                     << "action type: /nonexistent/crm-popup app args: ";
}

// A start that fails is logged with what was tried; a program path is never
// made from the call's values.
void tst_automrun::programNotStarted()
{
    QFETCH(QString, program);
    QFETCH(QString, arguments);
    QFETCH(QString, name);
    QFETCH(QString, logged);

    // No action type is set: a new rule is expected to be one that starts a program.
    autom rule;
    rule.setActionTarget(program);
    rule.setActionTargetArgs(arguments);
    logTail log;
    rule.run(callValues("", "100", name));
    QVERIFY2(log.text().contains(logLine("start detached process", logged)), log.text());
}

void tst_automrun::webPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opened");

    // toPercentEncoding() leaves only letters, digits and "-._~" as they are: "&" becomes "%26"
    // and "#" becomes "%23", so no separator inside a value can act as one.
    const QString encodedNumber = QString::fromLatin1(QUrl::toPercentEncoding(hostileNumber));
    const QString encodedName = QString::fromLatin1(QUrl::toPercentEncoding(hostileName));
    QTest::newRow("https, values in the query")
        << "https://crm.example/find?n=$(REMOTE_NUMBER)&who=$(CALLERNAME)" << hostileName
        << "https://crm.example/find?n=" + encodedNumber + "&who=" + encodedName;
    QTest::newRow("http, value in the path") << "http://127.0.0.1:8080/calls/$(REMOTE_NAME)/open" << hostileName
                                             << "http://127.0.0.1:8080/calls/" + encodedName + "/open";
    // The plus of "+3120" has to arrive as "%2B", because a bare plus in a query is commonly read
    // as a blank.
    QTest::newRow("scheme in capitals") << "HTTPS://crm.example/?did=$(INCOMING_PSTN_NUMBER)" << hostileName
                                        << "https://crm.example/?did=%2B3120";
    // An empty third column means that the address is refused; webPage() branches on it.
    QTest::newRow("file refused") << "file:///tmp/$(REMOTE_NUMBER)" << hostileName << "";
    QTest::newRow("javascript refused") << "javascript:alert('$(REMOTE_NAME)')" << hostileName << "";
    QTest::newRow("mailto refused") << "mailto:desk@crm.example?subject=$(REMOTE_NUMBER)" << hostileName << "";
    // The scheme is allowed here, but without a host the caller's number would be the only content
    // of the address.
    QTest::newRow("no host refused") << "https:///$(REMOTE_NUMBER)" << hostileName << "";
    QTest::newRow("whole address from the caller refused") << "$(REMOTE_NAME)" << "javascript:alert(1)" << "";
    QTest::newRow("empty refused") << "" << hostileName << "";
}

// Values reach the page percent-encoded, so they cannot change where the
// address points; only web pages are handed to the desktop.
void tst_automrun::webPage()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QString, opened);

    m_desktop.opened.clear();
    autom rule;
    rule.setActionType(1);
    rule.setActionTarget(address);
    logTail log;
    rule.run(callValues("+3120", hostileNumber, name));

    if (opened.isEmpty()) {
        QCOMPARE(m_desktop.opened, QList<QUrl>());
        // The log keeps no mailto subject or body: a caller's number may be in them.
        const QString logged = address.startsWith("mailto:") ? address.section('?', 0, 0) + "?***" : address;
        // The entry holds the configured template, not the address made from it: for
        // "$(REMOTE_NAME)" the caller's text does not appear.
        QVERIFY(log.text().contains(logLine("web address refused: only http and https are opened", logged)));
        return;
    }
    QCOMPARE(m_desktop.opened.size(), 1);
    const QUrl url = m_desktop.opened.first();
    // Compared fully encoded, because the default form of toString() decodes some escapes, such as
    // "%20", and would hide a difference.
    QCOMPARE(url.toString(QUrl::FullyEncoded), opened);
    // Values in a query read back exactly and add no item of their own.
    if (url.path() == QLatin1String("/find")) {
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue("n", QUrl::FullyDecoded), hostileNumber);
        QCOMPARE(query.queryItemValue("who", QUrl::FullyDecoded), hostileName);
        // Two items, not three: the "&admin=1" inside the number has stayed part of "n".
        QCOMPARE(query.queryItems().size(), 2);
    }
}

void tst_automrun::clipboard_data()
{
    QTest::addColumn<QString>("clipboardTemplate");
    QTest::addColumn<QString>("did");
    QTest::addColumn<bool>("remoteParty");
    QTest::addColumn<QString>("copied");

    QTest::newRow("default template") << "$(REMOTE_NUMBER)" << "+3120" << true << "+3160";
    QTest::newRow("empty template") << "" << "+3120" << true << "+3160";
    QTest::newRow("empty template, no remote party") << "" << "+3120" << false << "before";
    // The template has text, but its result is empty, and that too falls back to the remote
    // number.
    QTest::newRow("emptied by an empty did") << "$(INCOMING_PSTN_NUMBER)" << "" << true << "+3160";
    QTest::newRow("among other text, case-sensitive")
        << "$(CALLERNAME) <$(CALLERNUMBER)> on $(INCOMING_PSTN_NUMBER), $(callername) 100%" << "+3120" << true
        << "Ann & \"Lee\" <+3160> on +3120, $(callername) 100%";
    QTest::newRow("nothing left to copy") << "$(INCOMING_DIVERSION_NUMBER)" << "+3120" << false << "before";
}

// Copied as plain text with the values as they are; an empty result keeps
// what the clipboard held.
void tst_automrun::clipboard()
{
    QFETCH(QString, clipboardTemplate);
    QFETCH(QString, did);
    QFETCH(bool, remoteParty);
    QFETCH(QString, copied);

    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text first, so that finding it again afterwards shows that nothing was copied.
    clipboard->setText(QStringLiteral("before"));
    autom rule;
    rule.setActionType(2);
    rule.setClipboardContentTemplate(clipboardTemplate);
    rule.run(callValues(did, "+3160", "Ann & \"Lee\"", remoteParty));
    QCOMPARE(clipboard->text(), copied);
}

void tst_automrun::unknownActionTypeLogged_data()
{
    // A JSON value and not an int, so that wrong types pass through parseFromJSON() as they would
    // from stored settings.
    QTest::addColumn<QJsonValue>("actionType");
    QTest::addColumn<QString>("logged");

    QTest::newRow("3") << QJsonValue(3) << "action type: 3";
    QTest::newRow("-1") << QJsonValue(-1) << "action type: -1";
    // A type that is no number is no program start either.
    QTest::newRow("a word") << QJsonValue("open") << "action type: -1";
    QTest::newRow("empty text") << QJsonValue("") << "action type: -1";
    // Cut down to an int, 0.5 would become 0 and start a program; in the same way true, read as 1,
    // would open the target as a web page.
    QTest::newRow("fraction") << QJsonValue(0.5) << "action type: -1";
    QTest::newRow("beyond int") << QJsonValue(1e12) << "action type: -1";
    QTest::newRow("true") << QJsonValue(true) << "action type: -1";
    QTest::newRow("null") << QJsonValue() << "action type: -1";
    QTest::newRow("list") << QJsonValue(QJsonArray{0}) << "action type: -1";
}

// A rule of a type this client has no handler for does nothing but say so.
void tst_automrun::unknownActionTypeLogged()
{
    QFETCH(QJsonValue, actionType);
    QFETCH(QString, logged);

    autom rule;
    // The target is a web address that type 1 would open, so a rule wrongly run as that type shows
    // up in the catcher.
    rule.parseFromJSON({{"actionType", actionType}, {"actionTarget", "https://crm.example/"}});
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_desktop.opened.clear();
    logTail log;
    rule.run(callValues("+3120", "+3160", "Ann"));
    QVERIFY(log.text().contains(logLine("missing handler", logged)));
    QCOMPARE(m_desktop.opened, QList<QUrl>());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// The clipboard and the URL handlers need the GUI application that this main function creates.
QTEST_MAIN(tst_automrun)
#include "tst_automrun.moc"
