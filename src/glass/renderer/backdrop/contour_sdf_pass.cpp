/*
 * Draws one packed distance field request as a single quad with its own material. The item
 * flattens the packer's output into a byte block, the scene graph update copies that block into
 * the material, and the shader class copies it on into the uniform buffer behind the matrix and
 * opacity. The order and sizes of the parts must agree with the shaders' uniform block at each
 * step.
 */
#include "glass/renderer/backdrop/contour_sdf_pass.h"

#include "glass/renderer/sdf/sdf_bake_request.h"

#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {
// Array sizes of the shaders' uniform block.
constexpr int kPolyVec4 = 256;
constexpr int kChunkVec4 = 64;
constexpr int kBoxVec4 = 16;
// The arrays take (256 + 64 + 16) * 16 = 5376 bytes after the fixed uniforms.
constexpr int kBlockBytes = int(sizeof(ContourSDFUniforms)) + (kPolyVec4 + kChunkVec4 + kBoxVec4) * 16;

class ContourSDFMaterial : public QSGMaterial {
public:
    QString prefix;
    std::vector<char> block;

    QSGMaterialType* type() const override
    {
        // Qt tells materials apart by this address, so it must be one static object for the class.
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    // Each pass is its own draw: never merged with another.
    int compare(const QSGMaterial* other) const override { return this == other ? 0 : (this < other ? -1 : 1); }
};

class ContourSDFShader : public QSGMaterialShader {
public:
    explicit ContourSDFShader(const QString& prefix)
    {
        setShaderFileName(VertexStage, prefix + QStringLiteral("contourSDF.vert.qsb"));
        setShaderFileName(FragmentStage, prefix + QStringLiteral("contourSDF.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* material, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        const auto& block = static_cast<ContourSDFMaterial*>(material)->block;
        // Copying into a shorter buffer would write past its end, so the update is given up and
        // reported as no change.
        if (buffer->size() < ContourSDFPassItem::kBlockOffset + int(block.size()))
            return false;
        // The matrix is 16 floats, bytes 0 to 63, and the opacity follows at 64. Both are
        // rewritten when Qt marks them as changed, the block at each call.
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
        }
        std::memcpy(buffer->data() + ContourSDFPassItem::kBlockOffset, block.data(), block.size());
        return true;
    }
};

QSGMaterialShader* ContourSDFMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new ContourSDFShader(prefix);
}

// Position in item coordinates, then the field's pixel coordinates.
struct PassVertex {
    float x, y, px, py;
};

const QSGGeometry::AttributeSet& passAttributes()
{
    // Two pairs of floats, 16 bytes in all, matching PassVertex; a change to one needs the other
    // changed too. Static because the geometry keeps a reference to the set.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
    };
    static const QSGGeometry::AttributeSet set = {2, sizeof(PassVertex), attributes};
    return set;
}
} // namespace

ContourSDFPassItem::ContourSDFPassItem(const QString& shaderPrefix, QQuickItem* parent)
    : QQuickItem(parent)
    , shaderPrefix_(shaderPrefix)
{
    // Without this flag Qt Quick does not call updatePaintNode.
    setFlag(ItemHasContents);
}

void ContourSDFPassItem::setPass(const ContourSDFPacker& packer)
{
    const ContourSDFUniforms& u = packer.uniforms();
    // Zeroed for each pass, so that the unused ends of the arrays hold nothing from a longer
    // request before.
    block_.assign(kBlockBytes, 0);
    char* out = block_.data();
    std::memcpy(out, &u, sizeof u);
    out += sizeof u;
    // The packer keeps to 511 points, 64 chunk boxes and 16 element boxes.
    const auto copy = [&out](const std::vector<float>& values, int vec4s) {
        // Cut to the array's capacity, while out moves on by the full capacity. Thus 26 floats
        // fill 104 bytes of the first array, and the next still starts 4096 bytes on.
        const std::size_t bytes = std::min(values.size() * sizeof(float), std::size_t(vec4s) * 16);
        std::memcpy(out, values.data(), bytes);
        out += vec4s * 16;
    };
    copy(packer.poly(), kPolyVec4);
    copy(packer.chunkBoxes(), kChunkVec4);
    copy(packer.elementBoxes(), kBoxVec4);
    pixelWidth_ = int(u.width);
    pixelHeight_ = int(u.height);
    update();
}

QSGNode* ContourSDFPassItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGGeometryNode*>(old);
    // Built on the first call and reused later. The two ownership flags make the node delete its
    // geometry and material.
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(passAttributes(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        auto* material = new ContourSDFMaterial;
        material->prefix = shaderPrefix_;
        node->setMaterial(material);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    auto* material = static_cast<ContourSDFMaterial*>(node->material());
    // The material gets its own copy, so rendering does not read the item's block.
    material->block = block_;
    const float w = float(width()), h = float(height());
    const float pw = float(pixelWidth_), ph = float(pixelHeight_);
    auto* v = static_cast<PassVertex*>(node->geometry()->vertexData());
    // Strip order: top left, top right, bottom left, bottom right. In an 8 x 8 pass the last
    // vertex is {8, 8, 8, 8}.
    v[0] = {0, 0, 0, 0};
    v[1] = {w, 0, pw, 0};
    v[2] = {0, h, 0, ph};
    v[3] = {w, h, pw, ph};
    // Vertices and block were changed in place, which Qt does not notice without these marks.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

} // namespace tarvik
