/*
 * Draws the item through the scene graph. The setters and a change of size only store values and
 * call update(); the scene graph later calls updatePaintNode(), which drops the node when nothing
 * would show and otherwise passes it to shaderNode() or paintedNode(). Each of those reuses the
 * node it made before, and its static cast relies on the node coming from the same branch.
 */
#include "app/roundshape.h"

#include "app/roundshapematerial.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>

#include <algorithm>
#include <memory>

namespace zuv {

namespace {

void premultiplied(const QColor& colour, unsigned char* rgba)
{
    // The scene graph blends premultiplied colours: pure red with alpha 128 becomes 128, 0, 0,
    // 128.
    const QRgb value = qPremultiply(colour.rgba());
    rgba[0] = static_cast<unsigned char>(qRed(value));
    rgba[1] = static_cast<unsigned char>(qGreen(value));
    rgba[2] = static_cast<unsigned char>(qBlue(value));
    rgba[3] = static_cast<unsigned char>(qAlpha(value));
}

// The shape's picture on the software renderer. The node keeps the texture
// itself: whether an image node frees a texture it is handed again has
// differed between Qt versions, and each change hands it a new one.
class PaintedShapeNode : public QSGNode
{
public:
    explicit PaintedShapeNode(QQuickWindow* window)
        : m_image(window->createImageNode())
    {
        // Deleting the child in the destructor also detaches it from this parent, so the base
        // destructor does not delete it a second time.
        appendChildNode(m_image);
    }

    // The image node goes first: it must not outlive its texture.
    ~PaintedShapeNode() override { delete m_image; }

    void show(std::unique_ptr<QSGTexture> texture, const QRectF& rect)
    {
        // The image node gets the new texture before the move below frees the old one, so it never
        // points at a freed texture.
        m_image->setTexture(texture.get());
        m_texture = std::move(texture);
        m_image->setRect(rect);
    }

private:
    QSGImageNode* m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

RoundShape::RoundShape(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph would not call updatePaintNode().
    setFlag(ItemHasContents);
}

void RoundShape::setFillColor(const QColor& color)
{
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    update();
    Q_EMIT fillColorChanged();
}

void RoundShape::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
    Q_EMIT borderColorChanged();
}

void RoundShape::setBorderWidth(qreal width)
{
    // The comparison is relative: zero matches only zero, so a small width still replaces the
    // default, while a rounding difference between two larger widths causes no repaint.
    if (qFuzzyCompare(width, m_borderWidth))
        return;
    m_borderWidth = width;
    update();
    Q_EMIT borderWidthChanged();
}

void RoundShape::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void RoundShape::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone changes the item's transform, not its node, so only a new size needs a repaint.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* RoundShape::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    // A border counts only with both alpha and width: a transparent fill with an opaque border of
    // width 0 draws nothing. The node is then deleted here, and a later call starts from null and
    // builds a new one.
    const bool clear = m_fillColor.alpha() == 0 && (m_borderColor.alpha() == 0 || m_borderWidth <= 0);
    if (clear || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return paintedNode(node);
    return shaderNode(node);
}

QSGNode* RoundShape::shaderNode(QSGNode* node) const
{
    auto* shape = static_cast<QSGGeometryNode*>(node);
    if (!shape) {
        shape = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(RoundShapeMaterial::attributes(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        shape->setGeometry(geometry);
        shape->setMaterial(new RoundShapeMaterial);
        // The node frees the geometry and material with itself, so later calls only rewrite the
        // four vertices.
        shape->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    const float halfWidth = static_cast<float>(width() / 2);
    const float halfHeight = static_cast<float>(height() / 2);
    auto* vertices = static_cast<RoundShapeMaterial::Vertex*>(shape->geometry()->vertexData());
    // The strip's corners: top left, bottom left, top right, bottom right.
    for (int i = 0; i < 4; ++i) {
        // For a 40 by 20 shape, i = 2 gives sides 1 and -1: position (40, 0), and (20, -10) from
        // the centre. The sizes and colours are the same in all four vertices, so interpolation
        // leaves them constant across the quad.
        RoundShapeMaterial::Vertex& vertex = vertices[i];
        const float sideX = i < 2 ? -1.0f : 1.0f;
        const float sideY = i % 2 == 0 ? -1.0f : 1.0f;
        vertex.x = halfWidth * (1 + sideX);
        vertex.y = halfHeight * (1 + sideY);
        vertex.fromCentreX = halfWidth * sideX;
        vertex.fromCentreY = halfHeight * sideY;
        vertex.halfWidth = halfWidth;
        vertex.halfHeight = halfHeight;
        vertex.radius = static_cast<float>(m_radius);
        vertex.borderWidth = static_cast<float>(m_borderWidth);
        premultiplied(m_fillColor, vertex.fill);
        premultiplied(m_borderColor, vertex.border);
    }
    // Writing into the vertex data goes unnoticed by the renderer until the geometry is marked
    // dirty.
    shape->markDirty(QSGNode::DirtyGeometry);
    return shape;
}

QSGNode* RoundShape::paintedNode(QSGNode* node) const
{
    auto* picture = static_cast<PaintedShapeNode*>(node);
    if (!picture)
        picture = new PaintedShapeNode(window());
    picture->show(std::unique_ptr<QSGTexture>(window()->createTextureFromImage(painted())), boundingRect());
    return picture;
}

QImage RoundShape::painted() const
{
    const qreal ratio = window()->effectiveDevicePixelRatio();
    // A 40 by 20 item at ratio 1.5 gets 60 by 30 pixels, and the ratio set on the image lets the
    // painter keep working in item units. The minimum of one pixel avoids a null image when a tiny
    // size rounds to 0.
    QImage image((size() * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // In a 40 by 20 item, radius 50 becomes 10; a border of 3 then leaves an inner corner of 7,
    // which keeps the two curves concentric.
    const qreal corner = std::min(m_radius, std::min(width(), height()) / 2);
    const qreal border = std::clamp(m_borderWidth, 0.0, std::min(width(), height()) / 2);
    QPainterPath outer;
    outer.addRoundedRect(boundingRect(), corner, corner);
    QPainterPath inner;
    const qreal innerCorner = std::max(corner - border, 0.0);
    inner.addRoundedRect(boundingRect().adjusted(border, border, -border, -border), innerCorner, innerCorner);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the ring is filled with the border colour, so a translucent border does not mix with
    // the fill.
    painter.fillPath(outer.subtracted(inner), m_borderColor);
    painter.fillPath(inner, m_fillColor);
    return image;
}

} // namespace zuv
