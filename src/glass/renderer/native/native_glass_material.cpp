#include "glass/renderer/native/native_glass_material.h"

#include <QSGMaterialShader>
#include <QSGTexture>

#include <cstring>

namespace tarvik {

namespace {

class NativeGlassShader : public QSGMaterialShader {
public:
    NativeGlassShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/tarvik/glass/shaders/liquidglass.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/tarvik/glass/shaders/liquidglass.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* material, QSGMaterial* old) override
    {
        QByteArray* buf = state.uniformData();
        if (buf->size() < int(NativeGlassMaterial::kUniformsOffset + sizeof(NativeGlassUniforms)))
            return false;
        char* data = buf->data();
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 m = state.combinedMatrix();
            std::memcpy(data, m.constData(), 64);
            changed = true;
        }
        auto* mat = static_cast<NativeGlassMaterial*>(material);
        // Each render target has its own buffer, so the opacity is written every time.
        const bool ownCapture = !mat->capturePixels.isEmpty() && state.viewportRect().size() == mat->capturePixels;
        const float opacity = ownCapture ? 0.f : state.opacity();
        float was = 0;
        std::memcpy(&was, data + 64, 4);
        if (state.isOpacityDirty() || was != opacity) {
            std::memcpy(data + 64, &opacity, 4);
            changed = true;
        }
        char* at = data + NativeGlassMaterial::kUniformsOffset;
        if (old != material || std::memcmp(at, &mat->uniforms, sizeof mat->uniforms) != 0) {
            std::memcpy(at, &mat->uniforms, sizeof mat->uniforms);
            changed = true;
        }
        return changed;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override
    {
        auto* mat = static_cast<NativeGlassMaterial*>(material);
        QSGTexture* t = nullptr;
        if (binding == 1)
            t = mat->backdrop.get();
        else if (binding == 6)
            t = mat->capture;
        else if (binding >= 2 && binding < 2 + NativeGlassMaterial::kFieldSlots)
            t = mat->fields[std::size_t(binding - 2)];
        if (!t)
            t = mat->placeholder;
        if (t)
            t->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = t;
    }
};

} // namespace

NativeGlassMaterial::NativeGlassMaterial() { setFlag(Blending); }

QSGMaterialType* NativeGlassMaterial::type() const
{
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* NativeGlassMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new NativeGlassShader;
}

int NativeGlassMaterial::compare(const QSGMaterial* other) const
{
    // Every glass item draws its own surface: never merged with another.
    return this == other ? 0 : (this < other ? -1 : 1);
}

} // namespace tarvik
