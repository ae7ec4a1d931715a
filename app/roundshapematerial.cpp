/*
 * Connects the vertex layout of round shapes to their two shader stages. attributes(), type() and
 * compare() give the same answer for each material, which lets the renderer batch shapes that look
 * different. The matrix and opacity are not in the vertices and reach the shaders through the
 * uniform block.
 */
#include "app/roundshapematerial.h"

#include <QSGMaterialShader>

#include <cstring>

namespace zuv {

namespace {

// The uniform block of both stages: the matrix, then the opacity.
class RoundShapeShader : public QSGMaterialShader
{
public:
    RoundShapeShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/zuv/components/roundshape.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/zuv/components/roundshape.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override
    {
        // Sixteen floats of 4 bytes make the 4 by 4 matrix, so the opacity starts at byte 64.
        // These offsets must match the block declared in the shaders.
        constexpr qsizetype matrixSize = 64;
        QByteArray* buffer = state.uniformData();
        bool changed = false;
        // Only the parts that changed are written, and the result tells the renderer whether the
        // block was changed.
        if (state.isMatrixDirty()) {
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), matrixSize);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + matrixSize, &opacity, sizeof opacity);
            changed = true;
        }
        return changed;
    }
};

} // namespace

RoundShapeMaterial::RoundShapeMaterial()
{
    // The corners and translucent colours need blending; without the flag the quad would be
    // treated as opaque.
    setFlag(Blending);
}

const QSGGeometry::AttributeSet& RoundShapeMaterial::attributes()
{
    using Attribute = QSGGeometry::Attribute;
    // Entries follow the order of Vertex without gaps: eight floats and eight bytes, 40 bytes in
    // all. A changed field must be changed here and in the shader inputs too.
    static const Attribute list[] = {
        Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        Attribute::createWithAttributeType(2, 4, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        Attribute::createWithAttributeType(3, 4, QSGGeometry::UnsignedByteType, QSGGeometry::ColorAttribute),
        Attribute::createWithAttributeType(4, 4, QSGGeometry::UnsignedByteType, QSGGeometry::ColorAttribute)};
    static const QSGGeometry::AttributeSet set = {5, sizeof(Vertex), list};
    return set;
}

QSGMaterialType* RoundShapeMaterial::type() const
{
    // The address is the identity, so it must be one static object for all materials.
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* RoundShapeMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new RoundShapeShader;
}

int RoundShapeMaterial::compare(const QSGMaterial*) const
{
    // Everything that tells shapes apart is in their vertices.
    return 0;
}

} // namespace zuv
