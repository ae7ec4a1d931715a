#include "app/roundshape.h"

#include "app/roundshapematerial.h"

#include <QSGGeometryNode>

namespace zuv {

namespace {

void premultiplied(const QColor& colour, unsigned char* rgba)
{
    const QRgb value = qPremultiply(colour.rgba());
    rgba[0] = static_cast<unsigned char>(qRed(value));
    rgba[1] = static_cast<unsigned char>(qGreen(value));
    rgba[2] = static_cast<unsigned char>(qBlue(value));
    rgba[3] = static_cast<unsigned char>(qAlpha(value));
}

} // namespace

RoundShape::RoundShape(QQuickItem* parent)
    : QQuickItem(parent)
{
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
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* RoundShape::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    const bool empty = width() <= 0 || height() <= 0 || (m_fillColor.alpha() == 0 && (m_borderColor.alpha() == 0 || m_borderWidth <= 0));
    if (empty) {
        delete node;
        return nullptr;
    }
    auto* shape = static_cast<QSGGeometryNode*>(node);
    if (!shape) {
        shape = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(RoundShapeMaterial::attributes(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        shape->setGeometry(geometry);
        shape->setMaterial(new RoundShapeMaterial);
        shape->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    const float halfWidth = static_cast<float>(width() / 2);
    const float halfHeight = static_cast<float>(height() / 2);
    auto* vertices = static_cast<RoundShapeMaterial::Vertex*>(shape->geometry()->vertexData());
    // The strip's corners: top left, bottom left, top right, bottom right.
    for (int i = 0; i < 4; ++i) {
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
    shape->markDirty(QSGNode::DirtyGeometry);
    return shape;
}

} // namespace zuv
