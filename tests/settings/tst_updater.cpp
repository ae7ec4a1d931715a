/*
 * Drives the updater against a local fake platform, from the version check to the handover of a
 * package to the desktop. A test first sets the replies, then makes an updater, which does its
 * first check, and then counts finished replies to know when a further check is over. Time comes
 * from a manual clock, so periodic checks run when a test advances it. The network manager,
 * version list and counters are shared by all tests, so they have to be cleared between uses.
 * Downloads are judged by the finished signal, which carries the path and the success flag.
 */
#include "base/list.h"
#include "settings/settings.h"
#include "settings/updater.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/settings/systemscope.h"
#include "tests/support/desktophandover.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkDiskCache>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zuv::updater;
using zuv::version;

namespace {

// These paths are given to the fake platform without the "/v1" prefix, but its record of requests
// has it, so lookups through requestsTo add it.
constexpr auto stableVersions = "/ulmora/varnis/v2/x86/stable/linux/versions";
constexpr auto betaVersions = "/ulmora/varnis/v2/x86/beta/linux/versions";
constexpr auto stableChangelog = "/ulmora/varnis/v2/x86/stable/linux/changelog";
constexpr auto packagePath = "/packages/ostrand.deb";

// A real manager that counts the requests it makes, so a test can tell that
// a refused address was never asked.
class countingNetwork : public QNetworkAccessManager
{
public:
    // Counts requests when they are made, while m_replies counts them when they finish. Tests set
    // it to 0 just before the step they watch, since the manager serves all tests.
    int created = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        ++created;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// "2.2.10" of stable with a Linux download, or "2.2.10/-" without one.
QJsonObject release(const QString& description, const QString& branch = "stable")
{
    // "2.2.10" splits into one part, so value(1) is empty and the Linux tag is used. "2.3.0/-"
    // gives "-" as its second part and so a release with a Windows download alone.
    const QStringList parts = description.split('/');
    const QString tag = parts.value(1) == "-" ? "Q_OS_WIN32" : "Q_OS_LINUX";
    // Address, checksum and length are mere fillers: these releases are checked for, never
    // downloaded. Tests that download build their release in offerPackage.
    const QJsonObject download{{"platform", tag}, {"url", "https://updates.example/p.deb"}, {"sha1", "ab"}, {"length", 1}};
    return {{"version", parts.value(0)}, {"branch", branch}, {"platforms", QJsonArray{download}}};
}

QString sha1Of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
}

QString downloadRoot()
{
    // Has to name the folder the updater itself downloads into, as keepsOnlyTheLatestPackage
    // plants leftovers there and expects them to be cleared.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/updates";
}

QByteArray versionsDocument(const QJsonArray& releases)
{
    return QJsonDocument(QJsonObject{{"versions", releases}}).toJson();
}

// A local address other than loopback, where a test server can listen; null when there is none.
QHostAddress otherHostAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return {};
}

} // namespace

class tst_updater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void versionDocuments_data();
    void versionDocuments();
    void flagFollowsTheLastCheck();
    void periodicCheckAndSwitch_data();
    void periodicCheckAndSwitch();
    void firstCheckWaitsForStart();
    void changelog();
    void changelogFailuresKeepText();

    void download_data();
    void download();
    void refusedAddresses_data();
    void refusedAddresses();
    void secondDownloadWhileOneRuns();
    void checkWaitsForTheDownload();
    void keepsOnlyTheLatestPackage();
    void packageBypassesTheCache();
    void channelOverPlainHttpRefused();
    void opensOnlyVerifiedPackages();

private:
    std::unique_ptr<updater> makeUpdater();
    void awaitReplies(int count);
    void setVersions(const char* path, const QByteArray& body);
    void setDisableUpdater(const QVariant& value);
    QSharedPointer<version> offerPackage(updater& checker, const QString& url, const QString& sha1, qint64 length);
    void recordSignals(updater& checker);

    fakePlatformProcess m_platform;
    QTemporaryDir m_systemConfig;
    countingNetwork m_network;
    manualClock m_clock;
    zuv::list m_versions;
    std::unique_ptr<zuv::settings> m_settings;
    desktopHandover m_desktop{"file"};
    // Replies finished on the shared manager, whoever asked: version checks, change logs and
    // packages all count. A wait for an exact number is right only if the count was zeroed before
    // the requests it covers.
    int m_replies = 0;
    QStringList m_heard;
};

void tst_updater::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    QVERIFY(m_systemConfig.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
    connect(&m_network, &QNetworkAccessManager::finished, this, [this] { ++m_replies; });
}

void tst_updater::init()
{
    QVERIFY(m_platform.reset());
    // Set again for each test because channelOverPlainHttpRefused points the variable elsewhere.
    // It must be in place before an updater is built.
    qputenv("ZUV_UPDATE_URL", m_platform.apiUrl().toUtf8());
    // An invalid value stands for an absent switch, so one left by an earlier row does not turn
    // the checks off.
    setDisableUpdater({});
    m_settings = std::make_unique<zuv::settings>();
    m_versions.clear();
    m_desktop.opened.clear();
}

void tst_updater::cleanup()
{
    // Runs after the test function has returned, when its local updater, which holds a plain
    // pointer to these settings, is gone.
    m_settings.reset();
}

// The reply's own handlers have all run once the manager counted it.
void tst_updater::awaitReplies(int count)
{
    // Waits for exactly this number, so a surplus reply fails as well as a missing one. On failure
    // the macro leaves only this helper, and the calling test goes on to its next line.
    QTRY_COMPARE(m_replies, count);
}

// Returns an updater whose first round is over. Starting asks for the versions and the change log,
// which makes 2 replies, or for the change log alone when the updater is disabled, which makes 1.
// The count is then zeroed, so tests count from their own first request. Replies for that first
// round must be set before the call.
std::unique_ptr<updater> tst_updater::makeUpdater()
{
    m_replies = 0;
    auto made = std::make_unique<updater>(&m_network, &m_versions, m_settings.get(), &m_clock);
    made->start();
    awaitReplies(made->disabled() ? 1 : 2);
    m_replies = 0;
    return made;
}

void tst_updater::setVersions(const char* path, const QByteArray& body)
{
    // The body goes out as raw text instead of a JSON value, so that rows can also send documents
    // that do not parse.
    QVERIFY(m_platform.setReply("GET", path, {{"body", QString::fromUtf8(body)}, {"contentType", "application/json"}},
                                false));
}

void tst_updater::setDisableUpdater(const QVariant& value)
{
    QVERIFY(systemScope::setValue("disableUpdater", value));
}

void tst_updater::versionDocuments_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("detected");
    QTest::addColumn<QStringList>("signals_");

    // The three possible outcomes, in the order the signals must come. The flag starts out false,
    // so the last two outcomes do not signal a change of it.
    const QStringList newer{"latestVersionChanged", "newVersionDetectedChanged"};
    const QStringList upToDate{"latestVersionChanged", "upToDate"};
    const QStringList skipped{"latestVersionChanged", "skipped"};
    // The highest version stands in the middle and has to be found by number: compared as text,
    // "2.2.4" would beat "2.2.10".
    const QByteArray threeStable = versionsDocument({release("2.2.3"), release("2.2.10"), release("2.2.4")});

    QTest::newRow("newer") << "stable" << threeStable << "" << "2.2.10" << true << newer;
    QTest::newRow("same") << "stable" << versionsDocument({release("2.2.4")}) << "" << "2.2.4" << false << upToDate;
    QTest::newRow("older") << "stable" << versionsDocument({release("2.2.3")}) << "" << "2.2.3" << false << upToDate;
    // A release without a Linux download is passed over while another has one: 2.2.3 becomes the
    // latest although 2.3.0 is higher.
    QTest::newRow("newest has no download here")
        << "stable" << versionsDocument({release("2.3.0/-"), release("2.2.3")}) << "" << "2.2.3" << false << upToDate;
    // With no usable release at all, the highest is still reported as the latest, but it is not
    // offered as new.
    QTest::newRow("none has a download here")
        << "stable" << versionsDocument({release("2.3.0/-"), release("2.4.0/-")}) << "" << "2.4.0" << false << upToDate;
    // Skipping holds for that one version. With 2.2.10 skipped the check reports "skipped" and
    // does not fall back to 2.2.4, while skipping 2.2.3 leaves 2.2.10 on offer.
    QTest::newRow("skipped") << "stable" << threeStable << "2.2.10" << "2.2.10" << false << skipped;
    QTest::newRow("older one skipped") << "stable" << threeStable << "2.2.3" << "2.2.10" << true << newer;
    QTest::newRow("other branch higher")
        << "beta" << versionsDocument({release("2.3.0", "beta")}) << "" << "2.3.0" << true << newer;
    // On the branch in use an equal version is up to date, as the row "same" shows. On another
    // branch the same number counts as new, which makes a change of branch possible, but a lower
    // one does not.
    QTest::newRow("other branch equal")
        << "beta" << versionsDocument({release("2.2.4", "beta")}) << "" << "2.2.4" << true << newer;
    QTest::newRow("other branch lower is no downgrade")
        << "beta" << versionsDocument({release("2.2.1", "beta")}) << "" << "2.2.1" << false << upToDate;
    QTest::newRow("other branch without download")
        << "beta" << versionsDocument({release("2.3.0/-", "beta")}) << "" << "2.3.0" << false << upToDate;
    // From here on the documents are unusable or empty. They must leave no latest version and send
    // no signal, not even the one for being up to date.
    QTest::newRow("malformed") << "stable" << QByteArray("{\"versions\": [") << "" << "" << false << QStringList();
    QTest::newRow("not an object") << "stable" << QByteArray("[1, 2]") << "" << "" << false << QStringList();
    QTest::newRow("no versions key") << "stable" << QByteArray("{\"other\": []}") << "" << "" << false << QStringList();
    QTest::newRow("versions not a list") << "stable" << QByteArray("{\"versions\": {}}") << "" << "" << false
                                         << QStringList();
    QTest::newRow("empty") << "stable" << versionsDocument({}) << "" << "" << false << QStringList();
}

// The updater's signals from now on, in the order they come, into m_heard.
void tst_updater::recordSignals(updater& checker)
{
    m_heard.clear();
    // The signals have no arguments and one signature, so a single helper can connect them all.
    // The calls are direct, so the names land in the list in the order of emission. The
    // connections end with the updater.
    const auto record = [this, &checker](void (updater::*signal)(), const QString& name) {
        connect(&checker, signal, this, [this, name] { m_heard.append(name); });
    };
    record(&updater::latestVersionChanged, "latestVersionChanged");
    record(&updater::newVersionDetectedChanged, "newVersionDetectedChanged");
    record(&updater::upToDate, "upToDate");
    record(&updater::skipped, "skipped");
}

void tst_updater::versionDocuments()
{
    QFETCH(QString, branch);
    QFETCH(QByteArray, document);
    QFETCH(QString, skip);
    QFETCH(QString, latest);
    QFETCH(bool, detected);
    QFETCH(QStringList, signals_);

    // An empty list makes the first check of makeUpdater find nothing. Otherwise the check under
    // test would start from a version already known, and its signals would differ.
    setVersions(stableVersions, versionsDocument({}));
    const std::unique_ptr<updater> checker = makeUpdater();
    QVERIFY(!checker->latestVersion());
    if (!skip.isEmpty())
        m_settings->addSkippedVersion(skip, branch);
    recordSignals(*checker);

    setVersions(branch == "beta" ? betaVersions : stableVersions, document);
    checker->checkUpdates(branch);
    awaitReplies(1);

    QCOMPARE(m_heard, signals_);
    // A missing latest version is compared as an empty text, which is what the unusable documents
    // have in their column.
    QCOMPARE(checker->latestVersion() ? checker->latestVersion()->id() : QString(), latest);
    QCOMPARE(checker->newVersionDetected(), detected);
}

// The flag is reset when a later check finds nothing newer, and signals only on change.
void tst_updater::flagFollowsTheLastCheck()
{
    setVersions(stableVersions, versionsDocument({release("2.3.0")}));
    const std::unique_ptr<updater> checker = makeUpdater();
    QVERIFY(checker->newVersionDetected());
    // Recording starts after the first check has already raised the flag. The next check finds
    // 2.3.0 again and therefore signals the latest version, but no change of the flag.
    recordSignals(*checker);

    checker->checkUpdates("stable");
    awaitReplies(1);
    QCOMPARE(m_heard, QStringList{"latestVersionChanged"});
    QVERIFY(checker->newVersionDetected());

    setVersions(stableVersions, versionsDocument({release("2.2.4")}));
    checker->checkUpdates("stable");
    awaitReplies(2);
    // The list is cumulative: one signal from the check before, then three from this one, as 2.2.4
    // replaces 2.3.0 and the flag falls back to false.
    QCOMPARE(m_heard, (QStringList{"latestVersionChanged", "latestVersionChanged", "newVersionDetectedChanged", "upToDate"}));
    QVERIFY(!checker->newVersionDetected());

    // A failed check changes nothing.
    QVERIFY(m_platform.setFailure("GET", stableVersions, 500));
    checker->checkUpdates("stable");
    // The failed reply is counted like the others, so the wait shows that the error has been
    // handled before the unchanged state is compared.
    awaitReplies(3);
    QCOMPARE(m_heard.size(), 4);
    QCOMPARE(checker->latestVersion()->id(), "2.2.4");
}

void tst_updater::periodicCheckAndSwitch_data()
{
    QTest::addColumn<QVariant>("switchValue");
    QTest::addColumn<bool>("disabled");

    // Only the value 1, as a number or as text, turns the checks off. Other values, even "2" and
    // "yes", leave them on.
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("2") << QVariant(2) << false;
    QTest::newRow("yes") << QVariant("yes") << false;
}

// The machine-wide switch stops the version checks, not the change log.
void tst_updater::periodicCheckAndSwitch()
{
    QFETCH(QVariant, switchValue);
    QFETCH(bool, disabled);
    setDisableUpdater(switchValue);
    // Cleared before the updater is made, because the counts at the end include the requests of
    // its start.
    QVERIFY(m_platform.clearRequests());
    const std::unique_ptr<updater> checker = makeUpdater();
    QCOMPARE(checker->disabled(), disabled);

    // One step short of the period nothing may be asked. Events are processed so that a timer
    // firing too early would show up.
    m_clock.advance(updater::checkInterval - 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_replies, 0);
    m_clock.advance(1);
    awaitReplies(disabled ? 1 : 2);

    // Two version checks are expected, one at the start and one after the period, or none with the
    // switch on. The change log is asked twice in both cases.
    const int checks = disabled ? 0 : 2;
    QCOMPARE(m_platform.requestsTo("GET", QString("/v1") + stableVersions).size(), checks);
    QCOMPARE(m_platform.requestsTo("GET", QString("/v1") + stableChangelog).size(), 2);
}

// A start asks the channel nothing until the program starts the checks, not
// even when the period has passed.
void tst_updater::firstCheckWaitsForStart()
{
    m_network.created = 0;
    // Built directly, since makeUpdater would call start() at once. The clock passes a whole
    // period first, which shows that the timer too waits for start().
    updater checker(&m_network, &m_versions, m_settings.get(), &m_clock);
    m_clock.advance(updater::checkInterval);
    QCoreApplication::processEvents();
    QCOMPARE(m_network.created, 0);
    m_replies = 0;
    checker.start();
    awaitReplies(2);
}

void tst_updater::changelog()
{
    QJsonObject versions;
    // A JSON object keeps its keys in text order, where "2.10.0" comes before "2.2.0". The page
    // therefore has to sort the versions by number itself.
    for (int minor = 0; minor < 35; ++minor)
        versions.insert(QString("2.%1.0").arg(minor), QJsonArray{QString("change of 2.%1.0").arg(minor)});
    // Replaces the plain entry of 2.20.0, which is high enough to be shown. The number 7 is not a
    // text and becomes an empty list item; the script and the addresses test escaping and linking.
    versions.insert("2.20.0", QJsonArray{"<script>alert(1)</script>", 7, "notes at https://example.com/a?b=1&c=\"2\" and javascript:alert(1)"});
    // Wherever this key is sorted, it must not push out one of the 30 expected headings or add
    // one.
    versions.insert("<b>2.1.5", QJsonArray{"key with markup"});
    QVERIFY(m_platform.setReply("GET", stableChangelog, {{"json", QJsonObject{{"versions", versions}}}}, false));

    const std::unique_ptr<updater> checker = makeUpdater();
    const QString html = checker->changelog();
    QVERIFY(html.startsWith("<html><head><style>a { color: #FF6C3C; }</style></head><body><h1>Changelog</h1>"));
    QVERIFY(html.endsWith("</body></html>"));

    // The 30 highest, highest first.
    QStringList shown;
    static const QRegularExpression heading("<b>(.*?)</b>");
    for (const QRegularExpressionMatch& match : heading.globalMatch(html))
        shown.append(match.captured(1));
    QStringList expected;
    // From 34 down to 5 makes 30 entries, so 2.4.0 and lower are cut off.
    for (int minor = 34; minor >= 5; --minor)
        expected.append(QString("2.%1.0").arg(minor));
    QCOMPARE(shown, expected);

    QVERIFY(!html.contains("<script>"));
    QVERIFY(html.contains("<li>&lt;script&gt;alert(1)&lt;/script&gt; </li><li> </li>"));
    // A quote ends the address.
    QVERIFY(html.contains("<a href=\"https://example.com/a?b=1&amp;c=\">https://example.com/a?b=1&amp;c=</a>&quot;2&quot;"));
    QVERIFY(!html.contains("href=\"javascript"));

    // The same document is fetched again. The text comes out equal, so the reply must not signal a
    // change.
    QSignalSpy changed(checker.get(), &updater::changelogChanged);
    checker->checkChangelog("stable");
    awaitReplies(1);
    QCOMPARE(changed.size(), 0);
}

void tst_updater::changelogFailuresKeepText()
{
    const std::unique_ptr<updater> checker = makeUpdater();
    const QString before = checker->changelog();
    // Shows that a real change log was loaded. Without this the comparison at the end could
    // succeed on two empty texts.
    QVERIFY(before.contains("Faster start with large directories"));
    QSignalSpy changed(checker.get(), &updater::changelogChanged);
    int replies = 0;
    // A cut-off document, one of the wrong type and an empty one make replies 1 to 3, and the
    // server error below is the fourth. None may touch the text.
    for (const QByteArray& body : {QByteArray("{\"versions\": {"), QByteArray("[]"), QByteArray("")}) {
        QVERIFY(m_platform.setReply("GET", stableChangelog, {{"body", QString::fromUtf8(body)}}, false));
        checker->checkChangelog("stable");
        awaitReplies(++replies);
    }
    QVERIFY(m_platform.setFailure("GET", stableChangelog, 503));
    checker->checkChangelog("stable");
    awaitReplies(++replies);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(checker->changelog(), before);
}

// Offers one release whose package is at url, and returns it as the latest.
QSharedPointer<version> tst_updater::offerPackage(updater& checker, const QString& url, const QString& sha1,
                                                  qint64 length)
{
    // The result is read from row 0 of the version list, which is right because the document has a
    // single release. It is null if the check did not add one. The caller's shared pointer keeps
    // the version alive even if the list later drops it. The count is zeroed on both sides of the
    // check, so waits in the caller start from 0 again.
    const QJsonObject download{{"platform", "Q_OS_LINUX"}, {"url", url}, {"sha1", sha1}, {"length", length}};
    setVersions(stableVersions, versionsDocument({QJsonObject{{"version", "2.3.0"}, {"branch", "stable"},
                                                              {"platforms", QJsonArray{download}}}}));
    m_replies = 0;
    checker.checkUpdates("stable");
    awaitReplies(1);
    m_replies = 0;
    return m_versions.getAt(0).objectCast<version>();
}

void tst_updater::download_data()
{
    QTest::addColumn<QString>("announcedSha1");
    // Added to the real size of 11 bytes to give the announced one: -1 announces 10, 1 announces
    // 12 and -11 announces 0, which counts as no length.
    QTest::addColumn<int>("lengthChange");
    QTest::addColumn<bool>("success");

    // Must stay the same bytes as in download(), which serves them, or the checksum of the good
    // row no longer fits.
    const QByteArray package = "the package";
    const QString sha1 = QCryptographicHash::hash(package, QCryptographicHash::Sha1).toHex();
    QTest::newRow("matching checksum in upper case") << sha1.toUpper() << 0 << true;
    // Changes the first digit into a different one in every case, so the checksum keeps its length
    // and form and is simply wrong.
    QTest::newRow("wrong checksum") << QString(sha1).replace(0, 1, sha1.startsWith('0') ? "1" : "0") << 0 << false;
    QTest::newRow("longer than announced") << sha1 << -1 << false;
    QTest::newRow("shorter than announced") << sha1 << 1 << false;
    QTest::newRow("no length") << sha1 << -int(package.size()) << false;
    QTest::newRow("no checksum") << QString() << 0 << false;
}

void tst_updater::download()
{
    QFETCH(QString, announcedSha1);
    QFETCH(int, lengthChange);
    QFETCH(bool, success);
    const QByteArray package = "the package";
    QVERIFY(m_platform.setReply("GET", packagePath, {{"body", QString::fromUtf8(package)}}, false));
    const std::unique_ptr<updater> checker = makeUpdater();
    const QSharedPointer<version> offered =
        offerPackage(*checker, m_platform.url(packagePath).toString(), announcedSha1, package.size() + lengthChange);
    QVERIFY(offered);
    QSignalSpy finished(offered.data(), &version::downloadingFinished);

    offered->download();
    QTRY_COMPARE(finished.size(), 1);
    // The signal's first argument is the path of the file, the second tells whether the download
    // succeeded.
    const QString path = finished.at(0).at(0).toString();
    QCOMPARE(finished.at(0).at(1).toBool(), success);
    QVERIFY(!offered->downloading());
    QCOMPARE(offered->downloadProgress(), success ? 1.0 : 0.0);

    const QFileInfo folder(QFileInfo(path).path());
    if (!success) {
        // Nothing of it remains, not even its folder.
        QVERIFY(path.isEmpty() || !folder.exists());
        return;
    }
    QVERIFY(path.endsWith(".deb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), package);
    // The folder must give no rights to group or others, so other accounts cannot read the package
    // or swap it before it is opened.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
    // Hidden files are listed too, so a partial or temporary file left beside the package would be
    // noticed.
    QCOMPARE(QDir(folder.filePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

void tst_updater::refusedAddresses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("http to another host") << "http";
    QTest::newRow("redirect to another host") << "redirect";
    QTest::newRow("not a web address") << "file";
}

// Nothing is asked of a host the download may not use.
void tst_updater::refusedAddresses()
{
    QFETCH(QString, kind);
    const QHostAddress other = otherHostAddress();
    if (other.isNull())
        QSKIP("no address other than loopback here");
    QTcpServer server;
    // A real listener on the outside address, so that an attempt to connect would be seen and not
    // just fail unnoticed.
    QVERIFY(server.listen(other));
    const QString outside = QString("http://%1:%2/ostrand.deb").arg(other.toString()).arg(server.serverPort());
    QVERIFY(m_platform.setReply("GET", packagePath, {{"status", 302}, {"headers", QJsonObject{{"Location", outside}}}},
                                false));
    const std::unique_ptr<updater> checker = makeUpdater();
    const QString url = kind == "http" ? outside
                        : kind == "redirect" ? m_platform.url(packagePath).toString()
                                             : "file:///etc/passwd";
    // Checksum and length need not fit, since each of these downloads has to end before there is
    // content to compare.
    const QSharedPointer<version> offered = offerPackage(*checker, url, "ab", 11);
    QSignalSpy finished(offered.data(), &version::downloadingFinished);
    // The check inside offerPackage made a request of its own, which must not be counted here.
    m_network.created = 0;

    offered->download();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(1).toBool(), false);
    // The redirect row has to ask the permitted host first to learn of the other address. The two
    // other rows are refused by the address itself, before a request is created.
    QCOMPARE(m_network.created > 0, kind == "redirect");
    QCoreApplication::processEvents();
    QVERIFY(!server.hasPendingConnections());
    // The pending list holds only connections the event loop has already handled. This call also
    // looks at the socket itself, without waiting.
    QVERIFY(!server.waitForNewConnection(0));
    QVERIFY(!checker->openPackage(finished.at(0).at(0).toString()));
}

void tst_updater::secondDownloadWhileOneRuns()
{
    const QByteArray package = "the package";
    QVERIFY(m_platform.setReply("GET", packagePath, {{"body", QString::fromUtf8(package)}}, false));
    QVERIFY(m_platform.setFailure("GET", packagePath, 0, 500, 1));
    const std::unique_ptr<updater> checker = makeUpdater();
    const QSharedPointer<version> offered =
        offerPackage(*checker, m_platform.url(packagePath).toString(),
                     QCryptographicHash::hash(package, QCryptographicHash::Sha1).toHex(), package.size());
    QSignalSpy finished(offered.data(), &version::downloadingFinished);
    m_network.created = 0;

    offered->download();
    // The state must be set as soon as download() returns, since the second call relies on it to
    // do nothing: one request and one finished signal in all.
    QVERIFY(offered->downloading());
    offered->download();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_network.created, 1);
    QVERIFY(finished.at(0).at(1).toBool());
    QCOMPARE(m_platform.requestsTo("GET", QString("/v1") + packagePath).size(), 1);
}

// The timer's check while the package downloads waits for the download's
// end: new version items would drop the one that downloads, and its
// download with it, without a word to the user.
void tst_updater::checkWaitsForTheDownload()
{
    const QByteArray package = "the package, sent in two parts";
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString url = QString("http://127.0.0.1:%1/ostrand.deb").arg(server.serverPort());
    const std::unique_ptr<updater> checker = makeUpdater();
    // Held as the program holds it: by the list and the updater only.
    const QPointer<version> offered = offerPackage(*checker, url, sha1Of(package), package.size()).data();
    QVERIFY(offered);
    QSignalSpy finished(offered.data(), &version::downloadingFinished);
    QSignalSpy latestChanged(checker.get(), &updater::latestVersionChanged);

    offered->download();
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket* socket = server.nextPendingConnection();
    QByteArray request;
    // The macro evaluates its expression again on each try, so the appending collects a request
    // that arrives in several pieces.
    QTRY_VERIFY((request += socket->readAll()).contains("\r\n\r\n"));
    // The full length of 30 bytes is announced but only 10 are sent, which keeps the download open
    // for as long as the test needs.
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(package.size()) + "\r\n\r\n"
                  + package.left(10));

    setVersions(stableVersions, versionsDocument({release("2.4.0")}));
    QVERIFY(m_platform.clearRequests());
    m_clock.advance(updater::checkInterval);
    // This one reply is the change log, which is not held back. The version check that fell due
    // with it has not been sent.
    awaitReplies(1);
    // The weak pointer turns null if the list lets go of the item, so this catches a check that
    // replaced it during the download.
    QVERIFY(offered);
    QVERIFY(offered->downloading());
    QCOMPARE(checker->latestVersion(), offered.data());
    QCOMPARE(latestChanged.size(), 0);
    QCOMPARE(m_platform.requestsTo("GET", QString("/v1") + stableVersions).size(), 0);

    socket->write(package.mid(10));
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(finished.at(0).at(1).toBool());
    // Then the check that waited runs.
    awaitReplies(3);
    QCOMPARE(checker->latestVersion()->id(), "2.4.0");
    // The finished package can still be opened although its version item has been replaced by
    // 2.4.0.
    QVERIFY(checker->openPackage(finished.at(0).at(0).toString()));
}

// A package downloaded again after "Later", or one an earlier run left,
// does not stay beside the latest; a link under the folder is not followed.
void tst_updater::keepsOnlyTheLatestPackage()
{
    const QByteArray package = "the package";
    QVERIFY(m_platform.setReply("GET", packagePath, {{"body", QString::fromUtf8(package)}}, false));
    const QString root = downloadRoot();
    // Plants the folder a former run would have left. Its name fits the "download-*" pattern by
    // which the folders are listed below.
    QVERIFY(QDir().mkpath(root + "/download-earlier"));
    QFile earlier(root + "/download-earlier/update-earlier.deb");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    QTemporaryDir outside;
    QFile kept(outside.filePath("kept"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString link = root + "/download-link";
    QVERIFY(QFile::link(outside.path(), link));
    // Removes the link itself, not its target, also when a failed check leaves the test early.
    // Otherwise later tests would find it in the shared folder.
    const auto dropLink = qScopeGuard([link] { QFile::remove(link); });

    const std::unique_ptr<updater> checker = makeUpdater();
    const QSharedPointer<version> offered =
        offerPackage(*checker, m_platform.url(packagePath).toString(), sha1Of(package), package.size());
    QStringList paths;
    for (int round = 0; round < 2; ++round) {
        // A new spy for each round, so that index 0 is the result of this round and not of the one
        // before.
        QSignalSpy finished(offered.data(), &version::downloadingFinished);
        offered->download();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(1).toBool());
        paths.append(finished.at(0).at(0).toString());
    }

    QVERIFY(!QFileInfo::exists(QFileInfo(paths.at(0)).path()));
    QVERIFY(QFile::exists(paths.at(1)));
    // Links are left out of the listing, as download-link is allowed to stay. Of the real folders,
    // the planted one and that of the first round must be gone.
    QCOMPARE(QDir(root).entryList({"download-*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks),
             QStringList{QFileInfo(QFileInfo(paths.at(1)).path()).fileName()});
    QVERIFY(QFile::exists(outside.filePath("kept")));
    QVERIFY(!checker->openPackage(paths.at(0)));
    QVERIFY(checker->openPackage(paths.at(1)));
}

// The package goes into its own folder only, never into the HTTP disk cache.
void tst_updater::packageBypassesTheCache()
{
    QTemporaryDir cacheFolder;
    auto* cache = new QNetworkDiskCache;
    cache->setCacheDirectory(cacheFolder.path());
    m_network.setCache(cache);
    // The manager owns the cache and deletes it when another is set. The guard therefore runs only
    // at the end of the test, after the last use of the pointer, and leaves the shared manager
    // without a cache.
    const auto dropCache = qScopeGuard([this] { m_network.setCache(nullptr); });
    const QByteArray package = "the package";
    // The reply allows caching for an hour, so it is the download's own request that has to keep
    // the package out of the cache.
    QVERIFY(m_platform.setReply("GET", packagePath,
                                {{"body", QString::fromUtf8(package)},
                                 {"headers", QJsonObject{{"Cache-Control", "public, max-age=3600"}}}},
                                false));
    const std::unique_ptr<updater> checker = makeUpdater();
    const QSharedPointer<version> offered =
        offerPackage(*checker, m_platform.url(packagePath).toString(), sha1Of(package), package.size());
    QSignalSpy finished(offered.data(), &version::downloadingFinished);
    offered->download();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(finished.at(0).at(1).toBool());
    QVERIFY(!cache->metaData(m_platform.url(packagePath)).isValid());
}

// The packages' checksums come from the channel: over plain http it is
// asked only on this machine. Another address turns the check off, as the
// administrator's switch does.
void tst_updater::channelOverPlainHttpRefused()
{
    const QHostAddress other = otherHostAddress();
    if (other.isNull())
        QSKIP("no address other than loopback here");
    QTcpServer server;
    QVERIFY(server.listen(other));
    // The address is read when the updater is built, so it has to change before that. init() sets
    // the usual one again for the next test.
    qputenv("ZUV_UPDATE_URL", QString("http://%1:%2/v1").arg(other.toString()).arg(server.serverPort()).toUtf8());
    m_network.created = 0;
    logTail log;

    // Not built with makeUpdater, which waits for a first reply; here no request may be made at
    // all. The check is asked for directly and must come to nothing.
    updater checker(&m_network, &m_versions, m_settings.get(), &m_clock);
    checker.checkUpdates("stable");
    QVERIFY(checker.disabled());
    QCOMPARE(m_network.created, 0);
    QCoreApplication::processEvents();
    QVERIFY(!server.waitForNewConnection(0));
    QVERIFY(log.text().contains("update channel refused"));
}

// The program never runs a package: it hands only a file it verified to the desktop.
void tst_updater::opensOnlyVerifiedPackages()
{
    const QByteArray package = "the package";
    QVERIFY(m_platform.setReply("GET", packagePath, {{"body", QString::fromUtf8(package)}}, false));
    const std::unique_ptr<updater> checker = makeUpdater();
    const QSharedPointer<version> offered =
        offerPackage(*checker, m_platform.url(packagePath).toString(),
                     QCryptographicHash::hash(package, QCryptographicHash::Sha1).toHex(), package.size());
    QSignalSpy finished(offered.data(), &version::downloadingFinished);
    offered->download();
    QTRY_COMPARE(finished.size(), 1);
    const QString path = finished.at(0).at(0).toString();
    // Finishing a download opens nothing by itself; that takes a call to openPackage.
    QVERIFY(m_desktop.opened.isEmpty());

    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath("ostrand.deb");
    // The copy has the same bytes as the verified package, yet it is refused: what counts is the
    // path that was verified, not the content.
    QVERIFY(QFile::copy(path, other));
    QVERIFY(!checker->openPackage(other));
    // Once simplified, this text names the verified file itself. It is refused all the same, so a
    // path has to be given just as the finished signal reported it.
    QVERIFY(!checker->openPackage(path + "/../" + QFileInfo(path).fileName()));
    QVERIFY(m_desktop.opened.isEmpty());

    QVERIFY(checker->openPackage(path));
    QCOMPARE(m_desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// Starts a plain QCoreApplication, so these tests need no display, and nothing here may use
// widgets or other GUI classes.
QTEST_GUILESS_MAIN(tst_updater)
#include "tst_updater.moc"
