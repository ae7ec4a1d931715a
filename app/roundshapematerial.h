#pragma once

#include <QSGGeometry>
#include <QSGMaterial>

namespace zuv {

// The material of every round shape (RoundShape): each shape's size, radius,
// border width and colours travel in its vertices, so all shapes compare
// equal and the scene graph draws neighbouring ones in one batch.
class RoundShapeMaterial : public QSGMaterial
{
public:
    // One vertex of a shape's quad.
    struct Vertex
    {
        float x;
        float y;
        // The vertex from the shape's centre, in the shape's own pixels.
        float fromCentreX;
        float fromCentreY;
        float halfWidth;
        float halfHeight;
        float radius;
        float borderWidth;
        // Premultiplied.
        unsigned char fill[4];
        unsigned char border[4];
    };

    RoundShapeMaterial();

    // The layout of Vertex; the same object for every shape, which the
    // batching requires.
    static const QSGGeometry::AttributeSet& attributes();

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial* other) const override;
};

} // namespace zuv
