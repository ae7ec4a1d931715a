#include "app/windowplacement.h"

#include <QTest>

using zuv::windowPlacement;

namespace {

const QSize smallest(944, 754);
// A laptop with a panel at the bottom, and a monitor to its right.
const windowPlacement::screenArea laptop{"eDP-1", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
const windowPlacement::screenArea monitor{"HDMI-1", QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};

} // namespace

// Where a stored place puts the main window on the screens there are now.
class tst_windowplacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
};

void tst_windowplacement::plan_data()
{
    QTest::addColumn<bool>("monitorPlugged");
    QTest::addColumn<QString>("screenId");
    QTest::addColumn<QRectF>("stored");
    QTest::addColumn<int>("visibility");
    // The window's screen now, and the width of a mode of fixed width (0: none).
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("fixedWidth");
    // -1: the plan is empty (the stored screen is gone).
    QTest::addColumn<int>("screen");
    // Null: the geometry stays; -1: the visibility stays.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("shownAs");

    const int windowed = QWindow::Windowed;
    QTest::newRow("nothing stored") << true << "" << QRectF(-1, -1, 944, 754) << windowed << 0 << 0 << 0 << QRect()
                                    << -1;
    QTest::newRow("no screen stored") << true << "" << QRectF(2000, 50, 1000, 800) << windowed << 1 << 0 << 1
                                      << QRect(2000, 50, 1000, 800) << windowed;
    QTest::newRow("back to the monitor") << true << "HDMI-1" << QRectF(2000, 100, 1000, 800) << windowed << 0 << 0 << 1
                                         << QRect(2000, 100, 1000, 800) << windowed;
    QTest::newRow("monitor unplugged") << false << "HDMI-1" << QRectF(2000, 100, 1000, 800) << windowed << 0 << 0 << -1
                                       << QRect() << -1;
    QTest::newRow("position off its screen") << true << "eDP-1" << QRectF(2500, 100, 1000, 800) << windowed << 1 << 0
                                             << 0 << QRect() << -1;
    QTest::newRow("slim keeps its width") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << windowed << 0 << 424 << 0
                                          << QRect(37, 45, 424, 800) << windowed;
    QTest::newRow("narrower than expanded") << true << "eDP-1" << QRectF(37, 45, 500, 800) << windowed << 0 << 0 << 0
                                            << QRect(37, 45, 944, 800) << windowed;
    // Edges count as on the screen; the window then moves in to be seen.
    QTest::newRow("at the right edge") << true << "eDP-1" << QRectF(1920, 500, 1000, 800) << windowed << 0 << 0 << 0
                                       << QRect(920, 240, 1000, 800) << windowed;
    QTest::newRow("larger than the screen") << true << "HDMI-1" << QRectF(1920, 0, 2500, 1400) << windowed << 0 << 0
                                            << 1 << QRect(1920, 0, 1280, 1024) << windowed;
    QTest::newRow("larger than the slim screen") << true << "eDP-1" << QRectF(10, 10, 944, 2000) << windowed << 0
                                                 << 424 << 0 << QRect(10, 0, 424, 1040) << windowed;
    QTest::newRow("maximised") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << int(QWindow::Maximized) << 0 << 0
                               << 0 << QRect(37, 45, 1000, 800) << int(QWindow::Maximized);
    QTest::newRow("minimised opens windowed") << true << "eDP-1" << QRectF(37, 45, 1000, 800)
                                              << int(QWindow::Minimized) << 0 << 0 << 0 << QRect(37, 45, 1000, 800)
                                              << windowed;
    QTest::newRow("hidden opens windowed") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << int(QWindow::Hidden) << 1
                                           << 0 << 0 << QRect(37, 45, 1000, 800) << windowed;
    QTest::newRow("unknown state opens windowed") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << 42 << 0 << 0 << 0
                                                  << QRect(37, 45, 1000, 800) << windowed;
}

void tst_windowplacement::plan()
{
    QFETCH(bool, monitorPlugged);
    QFETCH(QString, screenId);
    QFETCH(QRectF, stored);
    QFETCH(int, visibility);
    QFETCH(int, current);
    QFETCH(int, fixedWidth);
    QFETCH(int, screen);
    QFETCH(QRect, geometry);
    QFETCH(int, shownAs);

    QList<windowPlacement::screenArea> screens{laptop};
    if (monitorPlugged)
        screens << monitor;
    const std::optional<windowPlacement::plan> place =
        windowPlacement::planFor({screenId, stored, visibility}, screens, current, fixedWidth, smallest);
    QCOMPARE(place.has_value(), screen != -1);
    if (!place)
        return;
    QCOMPARE(place->screen, screen);
    QCOMPARE(place->geometry.value_or(QRect()), geometry);
    QCOMPARE(place->visibility ? int(*place->visibility) : -1, shownAs);
}

QTEST_GUILESS_MAIN(tst_windowplacement)

#include "tst_windowplacement.moc"
