#include "base/utility.h"
#include "app/localsvgicon.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTest>
#include <QTextLayout>
#include <QUrl>

using zuv::LocalSvgIcon;
using zuv::utility;

namespace {

// Pixels per icon unit: large enough that hinting and antialiasing of the
// reference text stay below the tolerance of the comparison.
constexpr int scale = 8;
constexpr int box = 24 * scale;
// The icon's box sits in the middle of a canvas three boxes wide, so ink
// outside the box is drawn too.
constexpr int canvas = 3 * box;

// Pixels whose coverage differs between an icon and the font's own drawing
// of the glyph, as a share of the icon's inked pixels.
constexpr double tolerance = 0.03;

QString iconFile(const QString& name)
{
    return QUrl(utility::getImage(name)).toLocalFile();
}

QImage blankCanvas()
{
    QImage image(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage renderedIcon(const QString& name)
{
    QSvgRenderer renderer(iconFile(name));
    QImage image = blankCanvas();
    // A larger view box than the icon's keeps the renderer from clipping.
    renderer.setViewBox(QRectF(-24, -24, 72, 72));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, canvas, canvas));
    return image;
}

// The glyph as the font draws the typed ligature, one em high over the box.
QImage typedGlyph(const QString& family, const QString& ligature)
{
    QFont font(family);
    font.setPixelSize(box);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(ligature, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QImage image = blankCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1) {
        const QRawFont raw = runs.first().rawFont();
        painter.fillPath(raw.pathForGlyph(runs.first().glyphIndexes().first()).translated(box, box + raw.ascent()),
                         Qt::black);
    }
    return image;
}

bool inked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 127;
}

// The inked pixels' bounds, in icon units.
QRectF inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    const QRectF pixels(bounds);
    return QRectF(pixels.topLeft() / scale - QPointF(24, 24), pixels.size() / scale);
}

// Every "file name:ligature" entry of the icon table.
void addTableRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ligature");
    for (const QString& entry : QStringLiteral(ZUV_ICONS).split(u',')) {
        const QString name = entry.section(u':', 0, 0);
        QTest::newRow(qPrintable(name)) << name << entry.section(u':', 1);
    }
}

} // namespace

class tst_icons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void tableIconsBesideTheProgram_data();
    void tableIconsBesideTheProgram();
    void tableIconsAreTheFontsGlyphs_data();
    void tableIconsAreTheFontsGlyphs();
    void iconTakesTheItemColour();

private:
    // The family of the font the icons are drawn from.
    QString m_fontFamily;
};

void tst_icons::initTestCase()
{
    // The painted item needs no GPU; the software scene graph grabs without a screen.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const int font = QFontDatabase::addApplicationFont(QStringLiteral(ZUV_MATERIAL_ICONS_FONT));
    QVERIFY(font >= 0);
    m_fontFamily = QFontDatabase::applicationFontFamilies(font).value(0);
}

void tst_icons::tableIconsBesideTheProgram_data()
{
    addTableRows();
}

void tst_icons::tableIconsBesideTheProgram()
{
    QFETCH(QString, name);
    const QString file = iconFile(name);
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QSvgRenderer renderer(file);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
    QCOMPARE(renderer.defaultSize(), QSize(24, 24));

    const QImage image = renderedIcon(name);
    const QRectF ink = inkBounds(image);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(QRectF(0, 0, 24, 24).contains(ink), qPrintable(QString("ink at %1,%2 %3x%4")
                                                             .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // Black, so that a colour the tinting misses would show.
    for (int y = 0; y < canvas; ++y)
        for (int x = 0; x < canvas; ++x)
            if (inked(image, x, y))
                QCOMPARE(image.pixel(x, y) & 0xffffff, 0u);
}

void tst_icons::tableIconsAreTheFontsGlyphs_data()
{
    addTableRows();
}

void tst_icons::tableIconsAreTheFontsGlyphs()
{
    QFETCH(QString, name);
    QFETCH(QString, ligature);
    const QImage icon = renderedIcon(name);
    const QImage glyph = typedGlyph(m_fontFamily, ligature);
    int ink = 0;
    int differing = 0;
    for (int y = 0; y < canvas; ++y) {
        for (int x = 0; x < canvas; ++x) {
            ink += inked(icon, x, y);
            differing += inked(icon, x, y) != inked(glyph, x, y);
        }
    }
    QVERIFY(ink > 0);
    QVERIFY2(differing <= tolerance * ink, qPrintable(QString("%1 of %2 pixels differ").arg(differing).arg(ink)));
}

void tst_icons::iconTakesTheItemColour()
{
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(48, 48);
    LocalSvgIcon icon(window.contentItem());
    icon.setColor(QColor(0xe0, 0x10, 0x20));
    icon.setSource(utility::getImage("close.svg"));
    QCOMPARE(icon.implicitWidth(), 24.0);
    icon.setSize(QSizeF(48, 48));
    const QImage image = window.grabWindow();
    // The crossing of the two strokes, and the corners left blank.
    QCOMPARE(image.pixelColor(24, 24), QColor(0xe0, 0x10, 0x20));
    QCOMPARE(image.pixelColor(14, 14), QColor(0xe0, 0x10, 0x20));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(45, 45), QColor(Qt::white));
}

QTEST_MAIN(tst_icons)
#include "tst_icons.moc"
