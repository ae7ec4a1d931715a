/*
 * Follows a badge along both of its ways out: as a D-Bus signal to the desktop's launcher and as a
 * drawn picture. main() starts a private session bus before the application exists, and
 * initTestCase subscribes a recording launcher to it. launcherEntry then changes the notifier's
 * value and error and takes the recorded updates one at a time through nextUpdate(), each exactly
 * once and in order. The picture tests need no notifier: they ask the image provider directly and
 * count the pixels that differ from a stored image.
 */
#include "app/badgeimageprovider.h"
#include "app/taskbarnotifier.h"
#include "tests/support/privatebus.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// What the desktop's launcher receives.
class launcher : public QObject
{
    Q_OBJECT

public:
    struct update
    {
        QString uri;
        qint64 count;
        bool countVisible;
        bool urgent;
        // Lets a test compare a whole update at once, so an unexpected flag fails as surely as a
        // wrong count.
        bool operator==(const update&) const = default;
    };
    QList<update> updates;

public Q_SLOTS:
    // A property missing from the map reads as 0 or false, so an update that leaves out "urgent"
    // looks the same as one that sends it as false.
    void onUpdate(const QString& uri, const QVariantMap& properties)
    {
        updates.append({uri, properties.value("count").toLongLong(), properties.value("count-visible").toBool(),
                        properties.value("urgent").toBool()});
    }
};

QString referencePath(const QString& name)
{
    return qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/badges/" + name + ".png";
}

// Pixels that differ in a channel by more than anti-aliasing and font
// hinting would make them.
int differingPixels(const QImage& a, const QImage& b)
{
    // Walks over the size of a, so b must have the same size; pictures() checks that first.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest difference of the four channels decides. Green 20 against 90 differs by
            // 70 and counts the pixel once; a difference of exactly 64 does not count.
            const int difference = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            count += difference > 64 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// The notifier's launcher entry on a session bus of the test's own, and its
// pictures against reference images (ZUV_WRITE_REFERENCES=1 writes them anew
// into the source folder).
class tst_taskbarnotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void launcherEntry();
    void pictures_data();
    void pictures();

private:
    // The next update the launcher received.
    launcher::update nextUpdate();

    launcher m_launcher;
    // Index of the first update in m_launcher.updates that no test has taken yet.
    qsizetype m_seen = 0;
};

void tst_taskbarnotifier::initTestCase()
{
    QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "launcher");
    QVERIFY(listener.isConnected());
    // The empty service and path accept the signal from any sender and object, so the test need
    // not know the notifier's bus name.
    QVERIFY(listener.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &m_launcher,
                             SLOT(onUpdate(QString,QVariantMap))));
}

launcher::update tst_taskbarnotifier::nextUpdate()
{
    // On a timeout the caller gets a count of -1, which no expected update has, so its comparison
    // fails. m_seen then stays where it is.
    if (!QTest::qWaitFor([this] { return m_launcher.updates.size() > m_seen; }, scaledMs(5000)))
        return {"no update", -1, false, false};
    return m_launcher.updates.at(m_seen++);
}

// One sender's signals arrive in order: an update that should not have been
// sent would come before the next expected one.
void tst_taskbarnotifier::launcherEntry()
{
    // Corresponds to the desktop file name "zuv" that main() sets.
    const QString uri = "application://zuv.desktop";
    zuv::taskbarNotifier notifier;
    QSignalSpy valueChanged(&notifier, &zuv::taskbarNotifier::valueChanged);
    QSignalSpy errorChanged(&notifier, &zuv::taskbarNotifier::errorChanged);

    // Outside a window: the properties change, nothing is shown.
    notifier.setValue(7);
    notifier.setError(true);
    QCOMPARE(valueChanged.count(), 1);
    QCOMPARE(errorChanged.count(), 1);
    QCOMPARE(notifier.picture(), QUrl());

    QQuickWindow window;
    // Entering the window sends the state gathered so far as a single update. The error takes
    // precedence: the count of 7 is sent as 0 and hidden until the error is cleared.
    notifier.setParentItem(window.contentItem());
    QCOMPARE(nextUpdate(), (launcher::update{uri, 0, false, true}));
    QCOMPARE(notifier.picture(), QUrl("image://taskbarbadge/error"));

    notifier.setError(false);
    QCOMPARE(nextUpdate(), (launcher::update{uri, 7, true, false}));
    QCOMPARE(notifier.picture(), QUrl("image://taskbarbadge/7"));

    // The same value again changes nothing.
    notifier.setValue(7);
    QCOMPARE(valueChanged.count(), 1);
    // The launcher gets the full number, although the drawn badge has one common picture from 100
    // on.
    notifier.setValue(120);
    QCOMPARE(nextUpdate(), (launcher::update{uri, 120, true, false}));
    notifier.setValue(0);
    QCOMPARE(nextUpdate(), (launcher::update{uri, 0, false, false}));
    QCOMPARE(notifier.picture(), QUrl());
    // The changes to 7, 120 and 0; the repeated 7 is not among them.
    QCOMPARE(valueChanged.count(), 3);
}

void tst_taskbarnotifier::pictures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("reference");
    QTest::newRow("5") << "5" << "badge-5";
    QTest::newRow("99") << "99" << "badge-99";
    // 100 is the first number with the shared picture and 12345 shows that more digits do not
    // alter it.
    QTest::newRow("100") << "100" << "badge-more";
    QTest::newRow("12345") << "12345" << "badge-more";
    QTest::newRow("warning") << "error" << "warning";
}

// The badge as drawn for the taskbar and handed to the tray.
void tst_taskbarnotifier::pictures()
{
    QFETCH(QString, id);
    QFETCH(QString, reference);
    zuv::badgeImageProvider provider;
    QSize size;
    // Both images are brought to the same format, so their pixel values can be compared directly.
    const QImage drawn = provider.requestPixmap(id, &size, QSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(size, drawn.size());
    // After writing, the test goes on and reads back the file it has just saved.
    if (qEnvironmentVariableIntValue("ZUV_WRITE_REFERENCES") == 1) {
        QDir().mkpath(QFileInfo(referencePath(reference)).path());
        QVERIFY(drawn.save(referencePath(reference)));
    }
    const QImage expected = QImage(referencePath(reference)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!expected.isNull(), qPrintable(referencePath(reference)));
    QCOMPARE(drawn.size(), expected.size());
    // Up to six clearly different pixels are accepted.
    QVERIFY2(differingPixels(drawn, expected) <= 6, qPrintable(QString::number(differingPixels(drawn, expected))));
    // Zero has no badge, in line with the empty picture address the notifier gives for it.
    QVERIFY(provider.requestPixmap("0", &size, QSize()).isNull());
}

int main(int argc, char** argv)
{
    // Must come before the application, so that whatever connects to the session bus finds this
    // one and not the user's. Declared first, it also outlives the application and the test.
    privateBus session;
    if (!session.startAsSessionBus())
        return 1;
    QGuiApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("zuv");
    tst_taskbarnotifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_taskbarnotifier.moc"
