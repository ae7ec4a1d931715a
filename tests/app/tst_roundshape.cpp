/*
 * Renders round shapes in a real window, reads single pixels back from grabbed frames and compares
 * them with expected colours. Qt Test calls init() and cleanup() around each data row, so each row
 * gets a new window; shape() puts items into it and grab() renders the frame that the checks read.
 * The batch account is installed once, before the first window exists, and is read only by the
 * batching test. The setter test counts change signals on an item that is in no window.
 */
#include "app/roundshape.h"
#include "tests/support/batchaccount.h"
#include "tests/support/timescale.h"

#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>

using zuv::RoundShape;

namespace {

// Blue, against the red fill and green border most rows use, so fill, border and window each have
// a different dominant channel and cannot pass for one another.
const QColor background(Qt::blue);
// Where shapes sit in the window, so that the window shows around them.
const QPointF origin(10, 10);

// Allows a difference of 2 in each channel, so slight rounding in rendering does not fail a test:
// 253 matches 255, 252 does not. Alpha is not compared.
bool near(const QColor& actual, const QColor& expected)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
    return close(actual.red(), expected.red()) && close(actual.green(), expected.green())
           && close(actual.blue(), expected.blue());
}

} // namespace

// Round shapes on the OpenGL scene graph: the pixels they draw, and that
// shapes of any colours and sizes are drawn in one batch; and the pixels of
// the software scene graph's pictures of them.
class tst_roundshape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pixels_data();
    void pixels();
    void changeRedraws_data();
    void changeRedraws();
    void settersSignalOnlyOnChange();
    void shapesShareOneBatch();

private:
    RoundShape* shape(const QSizeF& size);
    QImage grab();

    std::unique_ptr<QQuickWindow> m_window;
};

void tst_roundshape::initTestCase()
{
    batchAccount::install();
}

void tst_roundshape::cleanupTestCase()
{
    batchAccount::uninstall();
}

void tst_roundshape::init()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(background);
    m_window->resize(200, 80);
    m_window->show();
    // Rendering and grabbing need an exposed window, so a window that never appears fails here and
    // not as a wrong pixel later.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), scaledMs(5000)));
    // The software run (QT_QUICK_BACKEND=software) checks the painted pictures.
    const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
    QVERIFY2(m_window->rendererInterface()->graphicsApi()
                 == (software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL),
             "the shaders' pixels need OpenGL: run under Xvfb with QT_QPA_PLATFORM=xcb and QSG_RHI_BACKEND=opengl");
}

void tst_roundshape::cleanup()
{
    m_window.reset();
}

// Gives the shape the window's content item as its parent, so the returned pointer must not be
// used after cleanup() has destroyed the window.
RoundShape* tst_roundshape::shape(const QSizeF& size)
{
    auto* item = new RoundShape(m_window->contentItem());
    item->setPosition(origin);
    item->setSize(size);
    return item;
}

QImage tst_roundshape::grab()
{
    return m_window->grabWindow();
}

void tst_roundshape::pixels_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("borderWidth");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    const QSizeF square(40, 40);
    const QColor red(Qt::red);
    const QColor green(Qt::green);
    QTest::newRow("inside: fill") << square << 10.0 << 2.0 << red << QPoint(20, 20) << red;
    QTest::newRow("edge: border") << square << 10.0 << 2.0 << red << QPoint(1, 20) << green;
    // The corner's arc has its centre at (10, 10) with radius 10. The centre of pixel (2, 2) is
    // 7.5 away on both axes, about 10.6 in all, so it lies just outside the arc.
    QTest::newRow("corner: outside") << square << 10.0 << 2.0 << red << QPoint(2, 2) << background;
    QTest::newRow("corner of a square: border") << square << 0.0 << 2.0 << red << QPoint(0, 0) << green;
    QTest::newRow("beside: outside") << square << 10.0 << 2.0 << red << QPoint(45, 20) << background;
    QTest::newRow("no border: fill to the edge") << square << 10.0 << 0.0 << red << QPoint(1, 20) << red;
    QTest::newRow("clear fill: background inside") << square << 10.0 << 2.0 << QColor(Qt::transparent)
                                                   << QPoint(20, 20) << background;
    // The radius is clamped to half the shorter side: a pill.
    QTest::newRow("pill: middle") << QSizeF(120, 20) << 100.0 << 2.0 << red << QPoint(60, 10) << red;
    // With the radius clamped from 100 to 10, the centre of pixel (1, 1) is about 12 from the
    // arc's centre, so the window shows there.
    QTest::newRow("pill: end's corner") << QSizeF(120, 20) << 100.0 << 2.0 << red << QPoint(1, 1) << background;
    QTest::newRow("pill: flat side") << QSizeF(120, 20) << 100.0 << 2.0 << red << QPoint(60, 0) << green;
}

void tst_roundshape::pixels()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, radius);
    QFETCH(qreal, borderWidth);
    QFETCH(QColor, fill);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);

    RoundShape* item = shape(size);
    item->setRadius(radius);
    item->setBorderWidth(borderWidth);
    item->setBorderColor(Qt::green);
    item->setFillColor(fill);
    // Rows give pixels relative to the shape, so its position is added. The sum indexes the image
    // directly, which holds only where one logical unit is one image pixel.
    const QColor actual = grab().pixelColor(pixel + origin.toPoint());
    QVERIFY2(near(actual, expected), qPrintable(actual.name() + " where " + expected.name() + " was expected"));
}

void tst_roundshape::changeRedraws_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("fill colour") << "fillColor" << QVariant(QColor(Qt::yellow)) << QPoint(20, 20) << QColor(Qt::yellow);
    QTest::newRow("border colour") << "borderColor" << QVariant(QColor(Qt::white)) << QPoint(1, 20)
                                   << QColor(Qt::white);
    // Each row picks a pixel whose colour differs before and after the change. Here (1, 20) lies
    // in the 2 wide green border at first, and in the red fill once the border is gone.
    QTest::newRow("border width") << "borderWidth" << QVariant(0.0) << QPoint(1, 20) << QColor(Qt::red);
    QTest::newRow("radius") << "radius" << QVariant(0.0) << QPoint(1, 1) << QColor(Qt::green);
    QTest::newRow("size") << "width" << QVariant(80.0) << QPoint(60, 20) << QColor(Qt::red);
}

// A shape already drawn draws anew when one of its properties changes.
void tst_roundshape::changeRedraws()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);

    RoundShape* item = shape(QSizeF(40, 40));
    item->setRadius(10);
    item->setBorderWidth(2);
    item->setBorderColor(Qt::green);
    item->setFillColor(Qt::red);
    // This grab draws the shape for the first time, and also proves that the pixel does not have
    // the expected colour yet; otherwise the second check could pass without a redraw.
    QVERIFY(!near(grab().pixelColor(pixel + origin.toPoint()), expected));
    // setProperty() returns false for a name that is not a declared property, so a misspelt row
    // fails here.
    QVERIFY(item->setProperty(qPrintable(property), value));
    const QColor actual = grab().pixelColor(pixel + origin.toPoint());
    QVERIFY2(near(actual, expected), qPrintable(actual.name() + " where " + expected.name() + " was expected"));
}

void tst_roundshape::settersSignalOnlyOnChange()
{
    RoundShape item;
    const struct
    {
        const char* property;
        const char* signal;
        QVariant value;
    } cases[] = {
        {"fillColor", SIGNAL(fillColorChanged()), QColor(Qt::red)},
        {"borderColor", SIGNAL(borderColorChanged()), QColor(Qt::red)},
        {"borderWidth", SIGNAL(borderWidthChanged()), 2.0},
        {"radius", SIGNAL(radiusChanged()), 5.0},
    };
    // Each value is set twice and must signal once. The values therefore have to differ from a new
    // item's defaults, or the first call would not count as a change.
    for (const auto& each : cases) {
        QSignalSpy spy(&item, each.signal);
        item.setProperty(each.property, each.value);
        item.setProperty(each.property, each.value);
        QCOMPARE(spy.count(), 1);
    }
}

// Shapes of different colours, sizes, radii and borders, side by side and
// overlapping, are drawn together: the scene graph's one batch.
void tst_roundshape::shapesShareOneBatch()
{
    // The formulas below limit this number: a seventh shape would end at x = 204, past the 200
    // wide window, and an eighth would get the hue -10.
    constexpr int count = 6;
    for (int i = 0; i < count; ++i) {
        RoundShape* item = shape(QSizeF(20 + 4 * i, 30));
        // Steps of 25 against widths growing from 20 to 40 give both layouts: shape 0 ends at 30
        // before shape 1 starts at 35, while shape 2 ends at 88 after shape 3 starts at 85.
        item->setX(10 + 25 * i);
        item->setRadius(2 * i);
        item->setBorderWidth(i % 3);
        item->setBorderColor(QColor::fromHsv(30 * i, 255, 255));
        item->setFillColor(QColor::fromHsv(200 - 30 * i, 200, 255, 100 + 20 * i));
    }
    // Drops what earlier frames have logged, so that the account read below comes from the grab.
    batchAccount::clear();
    QVERIFY(!grab().isNull());

    // The grabbed frame's account is the last.
    const QRegularExpressionMatch match = batchAccount::lastAlpha();
    QVERIFY2(match.hasMatch(), qPrintable("no account of the frame's batches in: " + batchAccount::text()));
    // The first number must account for all six shapes; without it, a single batch holding only
    // some of them would pass.
    QCOMPARE(match.captured(1).toInt(), count);
    QCOMPARE(match.captured(2).toInt(), 1);
}

// Supplies main(), which runs the private slots. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_roundshape)

#include "tst_roundshape.moc"
