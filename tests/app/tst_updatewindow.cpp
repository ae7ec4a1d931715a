/*
 * Drives the update window as a user would: the fake platform serves a list of versions and a
 * package, the application's own updater fetches them, and the tests read the message and press
 * buttons found by object name. initTestCase builds one window that every test shares, so each
 * test begins with offer(), which publishes a version and waits until the window shows it. What
 * the window hands to the desktop is recorded in m_desktop, which init() empties before each test.
 */
#include "app/modules.h"
#include "settings/updater.h"
#include "tests/app/platformapp.h"
#include "tests/support/desktophandover.h"

#include <QCryptographicHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

using zuv::application;

namespace {

constexpr auto betaVersions = "/ulmora/varnis/v2/x86/beta/linux/versions";
constexpr auto packagePath = "/packages/ostrand.deb";
const QByteArray package = "the package";

} // namespace

// The update window over the real updater, which reads the stand-in's channel.
class tst_updatewindow : public QObject
{
    Q_OBJECT

public:
    // Only references are kept, so both objects must outlive the fixture.
    tst_updatewindow(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();

    void downloadsAndOpensOnlyWhenAsked();
    void failedDownloadOffersItAgain();
    void remindLaterHidesUntilTheNextFind();
    void versionTextIsPlain();

private:
    void offer(const QString& sha1, const QString& versionText = "2.3.0");
    QQuickItem* child(const char* name) const;
    QString message() const { return child("__updateMessage")->property("text").toString(); }
    void click(const char* name);
    void screenshot(const QString& name);

    application& m_app;
    fakePlatformProcess& m_platform;
    QQuickView m_view;
    QQuickItem* m_window = nullptr;
    desktopHandover m_desktop{"file"};
};

void tst_updatewindow::initTestCase()
{
    // The engine is prepared before anything is created from it, so that what prepareEngine sets
    // up is in place when the window's bindings first run.
    m_app.prepareEngine(*m_view.engine());
    QQmlComponent component(m_view.engine());
    component.setData(R"(
        import QtQuick
        import "qrc:/ui/Modules" as Modules
        Item {
            width: 800
            height: 600
            FontLoader { id: fontRegular; source: "qrc:/ui/Fonts/Inter_24pt-Regular.ttf" }
            FontLoader { id: fontMedium; source: "qrc:/ui/Fonts/Inter_24pt-Medium.ttf" }
            Modules.NewUpdateWindow { anchors.fill: parent }
        }
    )", QUrl("qrc:/tst_updatewindow.qml"));
    // create() returns null when the QML does not load, and errorString() then tells why.
    QQuickItem* root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // The item needs two parents: the visual one puts it in the view's scene, the QObject one
    // makes the view its owner, since create() leaves ownership to the caller.
    root->setParentItem(m_view.contentItem());
    root->setParent(&m_view);
    m_view.resize(800, 600);
    m_view.show();
    m_window = root->findChild<QQuickItem*>("newUpdateWindow");
    QVERIFY(m_window);
    // The window must stay hidden until the updater has found something.
    QVERIFY(!m_window->isVisible());
    // The package stays the same for all tests; they differ in the checksum and the version text
    // they offer.
    QVERIFY(m_platform.setReply("GET", packagePath, {{"body", QString::fromUtf8(package)}}, false));
}

void tst_updatewindow::init()
{
    m_desktop.opened.clear();
}

// Offers that version of beta whose package has that checksum.
void tst_updatewindow::offer(const QString& sha1, const QString& versionText)
{
    // The checksum is taken as given and may disagree with the package, which is how the tests
    // stage a failed download.
    const QJsonObject download{{"platform", "Q_OS_LINUX"},
                               {"url", m_platform.url(packagePath).toString()},
                               {"sha1", sha1},
                               {"length", package.size()}};
    const QJsonObject release{{"version", versionText}, {"branch", "beta"}, {"platforms", QJsonArray{download}}};
    QVERIFY(m_platform.setReply("GET", betaVersions, {{"json", QJsonObject{{"versions", QJsonArray{release}}}}},
                                false));
    zuv::updater* updater = m_app.modules()->preferences()->updaterManager();
    // Attached before the check starts. wait() counts only signals that arrive while it runs the
    // event loop, so the updater has to announce the version after checkUpdates has returned, even
    // when it is the same version as before.
    QSignalSpy found(updater, &zuv::updater::latestVersionChanged);
    updater->checkUpdates("beta");
    QVERIFY(found.wait(scaledMs(5000)));
    QTRY_VERIFY(m_window->isVisible());
    // Also shows that a message left by an earlier test has been replaced.
    QCOMPARE(message(), "New version " + versionText + " is available");
}

// A missing name ends the whole run through qFatal, so callers use the result without a null
// check.
QQuickItem* tst_updatewindow::child(const char* name) const
{
    QQuickItem* item = m_window->findChild<QQuickItem*>(name);
    if (!item)
        qFatal("no %s in the update window", name);
    return item;
}

void tst_updatewindow::click(const char* name)
{
    // Invoking the signal by name goes past the mouse and would work on a hidden button too, so
    // visibility is checked first.
    QVERIFY(child(name)->isVisible());
    QVERIFY(QMetaObject::invokeMethod(child(name), "clicked"));
}

// Saved when ZUV_SCREENSHOT_DIR names a folder, to look at.
void tst_updatewindow::screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("ZUV_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(m_view.grabWindow().save(folder + "/update-window-" + name + ".png"));
}

void tst_updatewindow::downloadsAndOpensOnlyWhenAsked()
{
    // toHex() gives lower case; the upper-case form makes sure that the updater compares checksums
    // without regard to case.
    offer(QCryptographicHash::hash(package, QCryptographicHash::Sha1).toHex().toUpper());
    screenshot("offer");
    click("__updateNowButton");
    // The download runs in the background, so the message is polled until it changes.
    QTRY_COMPARE(message(), "The update has been downloaded and verified. Open the installer now?");
    screenshot("ready");
    QVERIFY(!child("__updateNowButton")->isVisible());
    QVERIFY(m_desktop.opened.isEmpty());

    click("__openInstallerButton");
    // Read without waiting: the file must have been handed over by the time the click returns.
    QCOMPARE(m_desktop.opened.size(), 1);
    QVERIFY(m_desktop.opened.at(0).isLocalFile());
    QVERIFY(m_desktop.opened.at(0).toLocalFile().endsWith(".deb"));
    QCOMPARE(message(), "The installer has been opened. Follow its steps to finish the update.");
    QVERIFY(!child("__openInstallerButton")->isVisible());
    screenshot("opened");

    click("__closeButton");
    QVERIFY(!m_window->isVisible());
    // Closing the window must not open the installer a second time.
    QCOMPARE(m_desktop.opened.size(), 1);
}

void tst_updatewindow::failedDownloadOffersItAgain()
{
    // Forty zeros have the length of a SHA-1 in hex but do not match the package, so the file
    // arrives and then fails its check. The user sees the same message as for a failed download.
    offer(QString(40, '0'));
    click("__updateNowButton");
    QTRY_COMPARE(message(), "The update could not be downloaded. Please try again later.");
    // The button must come back, or the user could not try again without a new check.
    QVERIFY(child("__updateNowButton")->isVisible());
    QVERIFY(!child("__openInstallerButton")->isVisible());
    QVERIFY(m_desktop.opened.isEmpty());
}

void tst_updatewindow::remindLaterHidesUntilTheNextFind()
{
    offer(QString(40, '0'));
    click("__remindLaterButton");
    QVERIFY(!m_window->isVisible());
    // The same offer once more: offer() itself checks that the window is visible again, so putting
    // it off lasts only until the next find.
    offer(QString(40, '0'));
}

// The channel's text is shown as it came, never as markup.
void tst_updatewindow::versionTextIsPlain()
{
    // As markup each of the eight breaks would start a line; as text the
    // line only wraps.
    constexpr int breaks = 8;
    offer(QString(40, '0'), "9.0.0" + QString("<br>").repeated(breaks));
    // The text property reads the same whether or not it is drawn as markup, so offer() cannot
    // tell the difference; the number of lines can. Eight breaks would give at least nine lines,
    // and the plain text has to stay below eight.
    QVERIFY(child("__updateMessage")->property("lineCount").toInt() < breaks);
}

int main(int argc, char** argv)
{
    // Takes the place of Qt's usual test main, which could not pass the constructor its two
    // arguments.
    return runWithPlatform<tst_updatewindow>(argc, argv);
}

#include "tst_updatewindow.moc"
