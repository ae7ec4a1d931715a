#include "app/localsvgicon.h"
#include "tests/support/batchaccount.h"
#include "tests/support/logtail.h"
#include "tests/support/timescale.h"

#include <QFile>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using zuv::LocalSvgIcon;

namespace {

// Icons are drawn stretched to this square; the fixtures are 20 by 20.
constexpr int side = 40;

QString fixture(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("ZUV_TEST_SOURCE_DIR")) + "/tests/fixtures/svg/" + name;
}

// Puts a fixture at `path`, replacing what is there.
void place(const QString& fixtureName, const QString& path)
{
    QFile::remove(path);
    QVERIFY(QFile::copy(fixture(fixtureName), path));
}

// One icon alone in an offscreen window.
QImage drawn(LocalSvgIcon& icon)
{
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(side, side);
    icon.setParentItem(window.contentItem());
    icon.setSize(QSizeF(side, side));
    const QImage image = window.grabWindow();
    icon.setParentItem(nullptr);
    return image;
}

// What a grabbed icon shows, told apart by the columns bars.svg and
// stripe.svg draw: the left bar, the gap between the bars, the right bar.
QString picture(const QImage& image)
{
    const auto isDrawn = [&image](int x) { return image.pixelColor(x, side / 2) != QColor(Qt::white); };
    const bool left = isDrawn(8);
    const bool middle = isDrawn(side / 2);
    const bool right = isDrawn(32);
    if (left && right && !middle)
        return "bars";
    if (middle && !left && !right)
        return "stripe";
    if (!left && !middle && !right)
        return "nothing";
    return "something else";
}

// Places bars.svg at `path` and shows it in the icon.
void showBars(LocalSvgIcon& icon, const QString& path)
{
    place("bars.svg", path);
    icon.setSource(path);
    QCOMPARE(picture(drawn(icon)), "bars");
}

const QColor background(Qt::blue);
// Where icons sit in a shown window, so that the window shows around them.
const QPoint origin(10, 10);

// A window on the screen for icons that stay in it while they change.
std::unique_ptr<QQuickWindow> shownWindow()
{
    auto window = std::make_unique<QQuickWindow>();
    window->setColor(background);
    window->resize(200, 80);
    window->show();
    return QTest::qWaitForWindowExposed(window.get(), scaledMs(5000)) ? std::move(window) : nullptr;
}

// A fixture's icon in a colour, placed in the window.
LocalSvgIcon* iconIn(QQuickWindow& window, const QString& fixtureName, const QColor& colour, const QRectF& place)
{
    auto* icon = new LocalSvgIcon(window.contentItem());
    icon->setPosition(place.topLeft());
    icon->setSize(place.size());
    icon->setColor(colour);
    icon->setSource(fixture(fixtureName));
    return icon;
}

// A warning of the icon as the log's day file holds it, up to its data.
QByteArray warningRecord(const QString& description)
{
    return "class zuv::LocalSvgIcon\x1f " + description.toUtf8() + "\x1f ";
}

} // namespace

class tst_localsvgicon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void recolouring_data();
    void recolouring();
    void malformedDocumentStaysUnchanged_data();
    void malformedDocumentStaysUnchanged();

    void drawsInTheItemColour_data();
    void drawsInTheItemColour();
    void settersSignalOnlyOnChange();
    void sameSourceAndColourReadNoFile();
    void fileUrlAndPathAreSeparateEntries();
    void emptiedSourceShowsNothing();
    void missingFileKeepsThePicture();

    void pixels_data();
    void pixels();
    void changeRedraws_data();
    void changeRedraws();
    void changeTakesOneFrame();
    void iconsShareAFewBatches();

private:
    QTemporaryDir m_folder;
};

void tst_localsvgicon::initTestCase()
{
    QVERIFY(m_folder.isValid());
    batchAccount::install();
    // Run on the software scene graph (QT_QUICK_BACKEND=software) and on
    // OpenGL under Xvfb (QT_QPA_PLATFORM=xcb, QSG_RHI_BACKEND=opengl).
    const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
    QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
}

void tst_localsvgicon::cleanupTestCase()
{
    batchAccount::uninstall();
}

void tst_localsvgicon::init()
{
    // Every warning a case expects is declared with ignoreMessage.
    QTest::failOnWarning(QRegularExpression(".*"));
}

void tst_localsvgicon::recolouring_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    // The writer's own declaration and closing line around the body.
    const auto written = [](const QString& body) { return R"(<?xml version="1.0"?>)" + body + "\n"; };

    QTest::newRow("fill and stroke, none kept")
        << R"(<svg><path fill="none" stroke="red"/><path fill="#fff" stroke="none"/></svg>)"
        << written(R"(<svg><path fill="none" stroke="#12ab34"/><path fill="#12ab34" stroke="none"/></svg>)");
    QTest::newRow("style, none replaced too")
        << R"(<svg><path style="fill:none;stroke:black;stroke-width:2"/></svg>)"
        << written(R"(<svg><path style="fill:#12ab34;stroke:#12ab34;stroke-width:2"/></svg>)");
    QTest::newRow("opacities and gradient colours kept")
        << R"(<svg><linearGradient id="g"><stop offset="0" stop-color="#ff0000" stop-opacity="0.5"/></linearGradient>)"
           R"svg(<rect fill="url(#g)" fill-opacity="0.5" stroke-width="3"/></svg>)svg"
        << written(R"(<svg><linearGradient id="g"><stop offset="0" stop-color="#ff0000" stop-opacity="0.5"/></linearGradient>)"
                   R"(<rect fill="#12ab34" fill-opacity="0.5" stroke-width="3"/></svg>)");
    QTest::newRow("names compared case-sensitively")
        << R"(<svg><path Fill="red" STROKE="red" Style="fill:red"/></svg>)"
        << written(R"(<svg><path Fill="red" STROKE="red" Style="fill:red"/></svg>)");
    QTest::newRow("namespaces and their prefixes kept")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)"
           R"(<use xlink:href="#a" fill="blue"/></svg>)"
        << written(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)"
                   R"(<use xlink:href="#a" fill="#12ab34"/></svg>)");
    QTest::newRow("comments and processing instructions kept")
        << R"(<!--top--><svg><?render fast?><!-- inner --></svg>)"
        << written(R"(<!--top--><svg><?render fast?><!-- inner --></svg>)");
    QTest::newRow("whitespace-only text dropped")
        << "<svg>\n  <text>\n a &lt; b </text>\n</svg>"
        << written("<svg><text>\n a &lt; b </text></svg>");
    QTest::newRow("own declaration, no doctype")
        << R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><!DOCTYPE svg [<!ENTITY c "red">]><svg fill="&c;">&c;</svg>)"
        << written(R"(<svg fill="#12ab34">red</svg>)");
}

void tst_localsvgicon::recolouring()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);
    // Alpha never reaches the document.
    QCOMPARE(LocalSvgIcon::recoloured(document, QColor(0x12, 0xab, 0x34, 0x80)), expected);
}

void tst_localsvgicon::malformedDocumentStaysUnchanged_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("unclosed element") << R"(<svg><path fill="red"></svg>)";
    QTest::newRow("undeclared prefix") << R"(<svg><x:path fill="red"/></svg>)";
    QTest::newRow("two roots") << R"(<svg fill="red"/><svg/>)";
    QTest::newRow("empty") << "";
}

void tst_localsvgicon::malformedDocumentStaysUnchanged()
{
    QFETCH(QString, document);
    logTail log;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("XML parsing error:"));
    QCOMPARE(LocalSvgIcon::recoloured(document, Qt::red), document);
    // With the reader's reason.
    QVERIFY2(log.text().contains(warningRecord("XML parsing error:")), log.text().constData());
    QVERIFY(!log.text().contains(warningRecord("XML parsing error:") + "\x1e"));
}

void tst_localsvgicon::drawsInTheItemColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << QColor(0xe0, 0x10, 0x20);
    QTest::newRow("blue") << QColor(0x10, 0x30, 0xd0);
}

void tst_localsvgicon::drawsInTheItemColour()
{
    QFETCH(QColor, colour);
    const QString path = m_folder.filePath(QString("colour-%1.svg").arg(colour.name().mid(1)));
    place("bars.svg", path);

    LocalSvgIcon icon;
    icon.setColor(colour);
    icon.setSource(path);
    QCOMPARE(icon.implicitWidth(), 20.0);
    QCOMPARE(icon.implicitHeight(), 20.0);
    QImage image = drawn(icon);
    QCOMPARE(picture(image), "bars");
    QCOMPARE(image.pixelColor(8, 20), colour);
    QCOMPARE(image.pixelColor(32, 20), colour);

    // The same colour with another alpha is the same cache entry: no file is
    // read, and the icon stays opaque.
    QVERIFY(QFile::remove(path));
    QColor translucent = colour;
    translucent.setAlpha(0x40);
    icon.setColor(translucent);
    image = drawn(icon);
    QCOMPARE(picture(image), "bars");
    QCOMPARE(image.pixelColor(8, 20), colour);
    QCOMPARE(image.pixelColor(32, 20), colour);
}

void tst_localsvgicon::settersSignalOnlyOnChange()
{
    const QString path = m_folder.filePath("signals.svg");
    place("bars.svg", path);
    LocalSvgIcon icon;
    QSignalSpy sourceChanged(&icon, &LocalSvgIcon::sourceChanged);
    QSignalSpy colorChanged(&icon, &LocalSvgIcon::colorChanged);

    icon.setSource(path);
    icon.setSource(path);
    icon.setColor(Qt::black);
    icon.setColor(Qt::blue);
    icon.setColor(Qt::blue);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(colorChanged.count(), 1);
    QCOMPARE(icon.source(), path);
    QCOMPARE(icon.color(), QColor(Qt::blue));
}

void tst_localsvgicon::sameSourceAndColourReadNoFile()
{
    const QString path = m_folder.filePath("shared.svg");
    LocalSvgIcon first;
    showBars(first, path);

    place("stripe.svg", path);
    LocalSvgIcon second;
    second.setSource(path);
    QCOMPARE(second.implicitWidth(), 20.0);
    QCOMPARE(picture(drawn(second)), "bars");
    // Another colour is another entry, read from the file as it is now.
    second.setColor(Qt::darkGreen);
    QCOMPARE(picture(drawn(second)), "stripe");
}

void tst_localsvgicon::fileUrlAndPathAreSeparateEntries()
{
    const QString path = m_folder.filePath("url.svg");
    LocalSvgIcon icon;
    showBars(icon, path);

    place("stripe.svg", path);
    icon.setSource(QUrl::fromLocalFile(path).toString());
    QVERIFY(icon.source().startsWith("file:///"));
    QCOMPARE(picture(drawn(icon)), "stripe");
    icon.setSource(path);
    QCOMPARE(picture(drawn(icon)), "bars");
}

void tst_localsvgicon::emptiedSourceShowsNothing()
{
    const QString path = m_folder.filePath("emptied.svg");
    LocalSvgIcon icon;
    showBars(icon, path);

    icon.setSource(QString());
    QImage blank(side, side, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QCOMPARE(drawn(icon).convertToFormat(blank.format()), blank);

    icon.setSource(path);
    QCOMPARE(picture(drawn(icon)), "bars");
}

void tst_localsvgicon::missingFileKeepsThePicture()
{
    const QString path = m_folder.filePath("kept.svg");
    const QString missing = m_folder.filePath("missing.svg");
    LocalSvgIcon icon;
    showBars(icon, path);

    logTail log;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to open SVG file:"));
    icon.setSource(missing);
    QVERIFY2(log.text().contains(warningRecord("Failed to open SVG file:") + missing.toUtf8() + "\x1e"),
             log.text().constData());
    QCOMPARE(icon.source(), missing);
    QCOMPARE(picture(drawn(icon)), "bars");

    // Nothing was cached for the missing file: once it exists, it is read.
    place("stripe.svg", missing);
    icon.setColor(Qt::blue);
    icon.setColor(Qt::black);
    QCOMPARE(picture(drawn(icon)), "stripe");
}

void tst_localsvgicon::pixels_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    const QColor red(0xe0, 0x10, 0x20);
    const QSizeF square(side, side);
    QTest::newRow("left bar") << red << square << QPoint(8, 20) << red;
    QTest::newRow("right bar") << red << square << QPoint(32, 20) << red;
    QTest::newRow("gap") << red << square << QPoint(20, 20) << background;
    QTest::newRow("beside") << red << square << QPoint(side + 5, 20) << background;
    QTest::newRow("translucent colour, opaque") << QColor(0x10, 0x30, 0xd0, 0x40) << square << QPoint(8, 20)
                                                << QColor(0x10, 0x30, 0xd0);
    // Stretched, not kept square.
    QTest::newRow("wide: right bar") << red << QSizeF(100, 20) << QPoint(90, 10) << red;
    QTest::newRow("wide: gap") << red << QSizeF(100, 20) << QPoint(50, 10) << background;
}

void tst_localsvgicon::pixels()
{
    QFETCH(QColor, colour);
    QFETCH(QSizeF, size);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    const std::unique_ptr<QQuickWindow> window = shownWindow();
    QVERIFY(window);

    iconIn(*window, "bars.svg", colour, QRectF(origin, size));
    QCOMPARE(window->grabWindow().pixelColor(origin + pixel), expected);
}

void tst_localsvgicon::changeRedraws_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("colour") << "color" << QVariant(QColor(Qt::green)) << QPoint(8, 20) << QColor(Qt::green);
    QTest::newRow("size") << "width" << QVariant(80.0) << QPoint(70, 20) << QColor(Qt::red);
    QTest::newRow("source") << "source" << QVariant(fixture("stripe.svg")) << QPoint(20, 20) << QColor(Qt::red);
    QTest::newRow("emptied source") << "source" << QVariant(QString()) << QPoint(8, 20) << background;
}

// An icon already drawn draws anew when what it shows changes.
void tst_localsvgicon::changeRedraws()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    const std::unique_ptr<QQuickWindow> window = shownWindow();
    QVERIFY(window);

    LocalSvgIcon* icon = iconIn(*window, "bars.svg", Qt::red, QRectF(origin, QSizeF(side, side)));
    QVERIFY(window->grabWindow().pixelColor(origin + pixel) != expected);
    QVERIFY(icon->setProperty(qPrintable(property), value));
    QCOMPARE(window->grabWindow().pixelColor(origin + pixel), expected);
}

// A change is shown in one frame: drawing the new picture asks for no other.
void tst_localsvgicon::changeTakesOneFrame()
{
    const std::unique_ptr<QQuickWindow> window = shownWindow();
    QVERIFY(window);
    LocalSvgIcon* icon = iconIn(*window, "bars.svg", Qt::red, QRectF(origin, QSizeF(side, side)));
    QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
    QVERIFY(frames.wait(scaledMs(5000)));
    // Until the window is at rest.
    while (frames.wait(300))
        ;
    frames.clear();
    icon->setColor(Qt::green);
    QVERIFY(frames.wait(scaledMs(5000)));
    QVERIFY(!frames.wait(300));
    QCOMPARE(frames.count(), 1);
}

// Icons of different files, colours and sizes, some alike, are drawn together:
// a batch, where each icon drawn by itself would take one of its own.
void tst_localsvgicon::iconsShareAFewBatches()
{
    const std::unique_ptr<QQuickWindow> window = shownWindow();
    QVERIFY(window);
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        QSKIP("the software scene graph draws no batches");
    constexpr int count = 8;
    for (int i = 0; i < count; ++i)
        iconIn(*window, i % 2 ? "bars.svg" : "stripe.svg", QColor::fromHsv(40 * (i % 4), 255, 255),
               QRectF(4 + 24 * i, 10 + 2 * i, 16 + i % 3, 20));
    batchAccount::clear();
    QVERIFY(!window->grabWindow().isNull());
    const QRegularExpressionMatch match = batchAccount::lastAlpha();
    QVERIFY2(match.hasMatch(), qPrintable("no account of the frame's batches in: " + batchAccount::text()));
    QCOMPARE(match.captured(1).toInt(), count);
    QCOMPARE(match.captured(2).toInt(), 1);
}

QTEST_MAIN(tst_localsvgicon)
#include "tst_localsvgicon.moc"
