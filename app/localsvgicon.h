#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QSvgRenderer>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// A monochrome SVG icon from a local file, drawn in any colour. Every fill and
// stroke of the document is rewritten to `color`; the rewritten documents are
// cached for the whole process by source text and colour, so the many icons of
// the interface read and rewrite each file once per colour. The document is
// drawn, stretched to the item, into a picture at the item's size in device
// pixels; equal icons share one picture, and in each window one texture in the
// scene graph's atlas, so that icons are drawn together in a few batches
// rather than one each. GUI thread only, but for drawing, which runs on the
// render thread while the GUI thread waits.
class LocalSvgIcon : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // A file path, a ":/" resource path or a "file://" URL; empty shows nothing.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // Alpha is ignored: the icon is always drawn opaque.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit LocalSvgIcon(QQuickItem* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // The document with every fill and stroke colour (except a "none"
    // attribute) set to the colour's "#rrggbb"; the document unchanged, with a
    // warning, when it is not well-formed XML.
    static QString recoloured(const QString& document, const QColor& color);

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void reload();
    // False, with a warning, when the file cannot be read.
    bool loadFile(const QString& key);
    // The loaded document drawn at `pixels`, from the process's pictures.
    QImage picture(const QSize& pixels);

    QString m_source;
    QColor m_color = Qt::black;
    QSvgRenderer m_renderer;
    // The cache key (source and colour) of the document the renderer holds.
    QString m_loaded;
};

} // namespace zuv
