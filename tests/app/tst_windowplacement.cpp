/*
 * Checks the placement arithmetic for two windows on made-up screens, so neither a display nor a
 * real window is needed. planFor gets the stored place, the list of screens, the index of the
 * current one, a fixed width and a smallest size, and answers with an optional plan whose geometry
 * and visibility may each be absent. operatorPlaceIn fits a window and its frame into a free area.
 * The tables mark absent parts with -1 or a null rectangle, and the tests turn the optionals into
 * those marks before comparing.
 */
#include "app/windowplacement.h"

#include <QTest>

using zuv::windowPlacement;

namespace {

// Passed to planFor for each row. Its width is the lower bound that widens a stored 500 to 944,
// unless a fixed width is given.
const QSize smallest(944, 754);
// A laptop with a panel at the bottom, and a monitor to its right.
const windowPlacement::screenArea laptop{"eDP-1", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
// It begins at x 1920, where the laptop ends, so stored positions are in coordinates shared by
// both screens. With no panel, its free area is the whole screen.
const windowPlacement::screenArea monitor{"HDMI-1", QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};

} // namespace

// Where a stored place puts the main window on the screens there are now.
class tst_windowplacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void operatorPlace_data();
    void operatorPlace();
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

    // The columns are of type int, and Qt Test wants streamed values to match the column's type,
    // so the enum values are converted.
    const int windowed = QWindow::Windowed;
    // A position of -1, -1 stands for nothing stored: the plan names the current screen and leaves
    // geometry and visibility alone.
    QTest::newRow("nothing stored") << true << "" << QRectF(-1, -1, 944, 754) << windowed << 0 << 0 << 0 << QRect()
                                    << -1;
    // Without a stored screen name the current screen, index 1, is used, and x 2000 lies on it.
    QTest::newRow("no screen stored") << true << "" << QRectF(2000, 50, 1000, 800) << windowed << 1 << 0 << 1
                                      << QRect(2000, 50, 1000, 800) << windowed;
    QTest::newRow("back to the monitor") << true << "HDMI-1" << QRectF(2000, 100, 1000, 800) << windowed << 0 << 0 << 1
                                         << QRect(2000, 100, 1000, 800) << windowed;
    // The plan is empty and does not fall back to the laptop, although that is still there.
    QTest::newRow("monitor unplugged") << false << "HDMI-1" << QRectF(2000, 100, 1000, 800) << windowed << 0 << 0 << -1
                                       << QRect() << -1;
    // The named screen exists but ends at x 1920, so 2500 is off it. The window goes to that
    // screen without the stored geometry or state.
    QTest::newRow("position off its screen") << true << "eDP-1" << QRectF(2500, 100, 1000, 800) << windowed << 1 << 0
                                             << 0 << QRect() << -1;
    // The fixed width of 424 wins over both the stored 1000 and the smallest width of 944.
    QTest::newRow("slim keeps its width") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << windowed << 0 << 424 << 0
                                          << QRect(37, 45, 424, 800) << windowed;
    QTest::newRow("narrower than expanded") << true << "eDP-1" << QRectF(37, 45, 500, 800) << windowed << 0 << 0 << 0
                                            << QRect(37, 45, 944, 800) << windowed;
    // Edges count as on the screen; the window then moves in to be seen.
    QTest::newRow("at the right edge") << true << "eDP-1" << QRectF(1920, 500, 1000, 800) << windowed << 0 << 0 << 0
                                       << QRect(920, 240, 1000, 800) << windowed;
    QTest::newRow("larger than the screen") << true << "HDMI-1" << QRectF(1920, 0, 2500, 1400) << windowed << 0 << 0
                                            << 1 << QRect(1920, 0, 1280, 1024) << windowed;
    // The height is cut from 2000 to the free 1040, which moves y from 10 to 0. x stays at 10,
    // since 10 + 424 fits.
    QTest::newRow("larger than the slim screen") << true << "eDP-1" << QRectF(10, 10, 944, 2000) << windowed << 0
                                                 << 424 << 0 << QRect(10, 0, 424, 1040) << windowed;
    // The stored rectangle is planned along with the maximised state, not replaced by the size of
    // the screen.
    QTest::newRow("maximised") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << int(QWindow::Maximized) << 0 << 0
                               << 0 << QRect(37, 45, 1000, 800) << int(QWindow::Maximized);
    QTest::newRow("minimised opens windowed") << true << "eDP-1" << QRectF(37, 45, 1000, 800)
                                              << int(QWindow::Minimized) << 0 << 0 << 0 << QRect(37, 45, 1000, 800)
                                              << windowed;
    QTest::newRow("hidden opens windowed") << true << "eDP-1" << QRectF(37, 45, 1000, 800) << int(QWindow::Hidden) << 1
                                           << 0 << 0 << QRect(37, 45, 1000, 800) << windowed;
    // 42 is no QWindow visibility; such a value from storage is shown as a normal window.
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

    // The order fixes the indices that the tables use: the laptop is 0, the monitor 1.
    QList<windowPlacement::screenArea> screens{laptop};
    if (monitorPlugged)
        screens << monitor;
    const std::optional<windowPlacement::plan> place =
        windowPlacement::planFor({screenId, stored, visibility}, screens, current, fixedWidth, smallest);
    QCOMPARE(place.has_value(), screen != -1);
    // An empty plan was expected if the check above passed, and there is nothing in it to compare.
    if (!place)
        return;
    QCOMPARE(place->screen, screen);
    QCOMPARE(place->geometry.value_or(QRect()), geometry);
    QCOMPARE(place->visibility ? int(*place->visibility) : -1, shownAs);
}

void tst_windowplacement::operatorPlace_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("minimumSize");

    QTest::newRow("full HD laptop with a panel") << laptop.available << QMargins() << QRect(0, 0, 1920, 1040)
                                                 << QSize(1920, 1040);
    // The frame takes 1 + 1 from the width and 30 + 1 from the height: 1600 becomes 1598, 1000
    // becomes 969, and the window starts at 1, 30.
    QTest::newRow("1600x1000 with a frame") << QRect(0, 0, 1600, 1000) << QMargins(1, 30, 1, 1)
                                            << QRect(1, 30, 1598, 969) << QSize(1598, 969);
    QTest::newRow("small monitor to the right") << monitor.available << QMargins(2, 2, 2, 2)
                                                << QRect(1922, 2, 1276, 1020) << QSize(1276, 1020);
    // The window fills all 2560 x 1376 that the frame leaves, but the minimum size stops at 1920 x
    // 1080.
    QTest::newRow("larger than full HD") << QRect(0, 0, 2560, 1400) << QMargins(0, 24, 0, 0)
                                         << QRect(0, 24, 2560, 1376) << QSize(1920, 1080);
}

// The operator window fills what its screen leaves free, its frame inside
// it, and asks for no more than that.
void tst_windowplacement::operatorPlace()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, geometry);
    QFETCH(QSize, minimumSize);
    const windowPlacement::operatorPlace place = windowPlacement::operatorPlaceIn(available, frame);
    QCOMPARE(place.geometry, geometry);
    QCOMPARE(place.minimumSize, minimumSize);
    // Holds whatever the table says: window and frame together must not reach beyond the free
    // area.
    QVERIFY(available.contains(place.geometry.marginsAdded(frame)));
}

QTEST_GUILESS_MAIN(tst_windowplacement)

#include "tst_windowplacement.moc"
