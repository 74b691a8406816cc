/*
 * Draws glass quads in Qt's scene graph, with a shader picked by region and by the number of
 * contour fields in use. The renderer uses type() to find a shader that fits and createShader() to
 * make a new one; updateUniformData() and updateSampledImage() then feed it the material's state.
 * Both call passOf(), which tells from the target's pixel size which picture is being drawn, to
 * keep the glass from sampling the picture it is drawn into. The core and shadow materials copy
 * the rim's state through takeStateOf(), so that has to follow the changes to the rim.
 */
#include "glass/renderer/native/native_glass_material.h"

#include <QSGMaterialShader>
#include <QSGTexture>

#include <array>
#include <cstring>

namespace tarvik {

namespace {

static_assert(NativeGlassMaterial::kCaptureBinding == 14, "liquidglass.frag samples the capture at binding 14");

enum class Pass { window, capture, beneath, layer };

// The target's size is the only sign of the pass, so the order of the tests matters: a capture is
// recognised first, even for glass with overBeneath set. An empty size means there is no such
// picture and matches nothing. With a window of 1200x900 and a capture of 1200x1000 pixels, a
// 1200x1000 target gives capture and a 1200x900 one gives window.
Pass passOf(const QSGMaterialShader::RenderState& state, const NativeGlassMaterial& mat)
{
    const QSize target = state.viewportRect().size();
    if ((!mat.capturePixels.isEmpty() && target == mat.capturePixels)
        || (!mat.barePixels.isEmpty() && target == mat.barePixels))
        return Pass::capture;
    if (mat.overBeneath)
        return Pass::window;
    if (!mat.beneathPixels.isEmpty() && target == mat.beneathPixels)
        return Pass::beneath;
    // Without beneathInLayer there is nothing to sample instead, so the draw then counts as a
    // window pass and uses the ordinary capture.
    if (!mat.windowPixels.isEmpty() && target != mat.windowPixels && mat.beneathInLayer)
        return Pass::layer;
    return Pass::window;
}

// Must ascend and end with kFieldSlots: fieldVariant() takes the first entry that is large enough,
// and the shader's constructor turns that index back into the count in the file name.
constexpr std::array<int, 4> kFieldVariants{0, 1, 4, NativeGlassMaterial::kFieldSlots};

class NativeGlassShader : public QSGMaterialShader {
public:
    NativeGlassShader(NativeGlassMaterial::Region region, int variant)
    {
        setShaderFileName(VertexStage, QStringLiteral(":/tarvik/glass/shaders/liquidglass.vert.qsb"));
        const int count = kFieldVariants[std::size_t(variant)];
        QString fragment;
        if (region == NativeGlassMaterial::Region::core)
            fragment = QStringLiteral(":/tarvik/glass/shaders/liquidglass-core.frag.qsb");
        else if (region == NativeGlassMaterial::Region::shadow)
            fragment = QStringLiteral(":/tarvik/glass/shaders/liquidglass-shadow-fields%1.frag.qsb").arg(count);
        else if (count == NativeGlassMaterial::kFieldSlots)
            fragment = QStringLiteral(":/tarvik/glass/shaders/liquidglass.frag.qsb");
        else
            fragment = QStringLiteral(":/tarvik/glass/shaders/liquidglass-fields%1.frag.qsb").arg(count);
        setShaderFileName(FragmentStage, fragment);
    }

    bool updateUniformData(RenderState& state, QSGMaterial* material, QSGMaterial* old) override
    {
        QByteArray* buf = state.uniformData();
        // The copies below rely on this size; a smaller buffer is left unwritten and reported as
        // unchanged.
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
        const Pass pass = passOf(state, *mat);
        // Opacity 0 keeps the glass out of the capture it samples elsewhere. The value is compared
        // with the buffer's own, because isOpacityDirty() does not tell of a change of pass.
        const float opacity = pass == Pass::capture ? 0.f : state.opacity();
        float was = 0;
        std::memcpy(&was, data + 64, 4);
        if (state.isOpacityDirty() || was != opacity) {
            std::memcpy(data + 64, &opacity, 4);
            changed = true;
        }
        NativeGlassUniforms u = mat->uniforms;
        // The scale must not be 0, which would mean no capture. At 1e-9 a point at 2000 moves the
        // uv by only 0.000002, so the lookup stays in the middle of the texel.
        if (pass == Pass::layer) {
            // One texel of the dark beneath, wherever the glass looks.
            const float one[4] = {0.5f, 0.5f, 1e-9f, 1e-9f};
            std::memcpy(u.captureMap, one, sizeof one);
        } else if (pass == Pass::beneath) {
            // The window's capture holds the layer that lies over this glass, and the glass in
            // it, which would see itself through this glass: here the bare capture instead.
            std::memcpy(u.captureMap, mat->bareMap.data(), sizeof u.captureMap);
        }
        char* at = data + NativeGlassMaterial::kUniformsOffset;
        // The struct is all floats without padding, so memcmp compares nothing but values.
        if (old != material || std::memcmp(at, &u, sizeof u) != 0) {
            std::memcpy(at, &u, sizeof u);
            changed = true;
        }
        return changed;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override
    {
        auto* mat = static_cast<NativeGlassMaterial*>(material);
        QSGTexture* t = nullptr;
        if (binding == NativeGlassMaterial::kBackdropBinding)
            t = mat->backdrop.get();
        else if (binding == NativeGlassMaterial::kCaptureBinding) {
            // Never the picture this pass draws into: there the glass is drawn transparent.
            const Pass pass = passOf(state, *mat);
            t = pass == Pass::layer ? mat->beneathInLayer
                : pass == Pass::capture ? nullptr
                : pass == Pass::beneath ? mat->bare
                : mat->capture;
        }
        else if (binding >= NativeGlassMaterial::kFirstFieldBinding && binding < NativeGlassMaterial::kCaptureBinding)
            t = mat->fields[std::size_t(binding - NativeGlassMaterial::kFirstFieldBinding)];
        // A binding without a texture, such as an unused field slot or the capture in its own
        // pass, gets the placeholder, so the sampler still has something bound.
        if (!t)
            t = mat->placeholder;
        if (t)
            t->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = t;
    }
};

} // namespace

NativeGlassMaterial::NativeGlassMaterial(Region region)
    : region(region)
{
    setFlag(Blending);
}

// The region is const and stays as constructed; it decides which shader this material gets for the
// copied state.
void NativeGlassMaterial::takeStateOf(const NativeGlassMaterial& other)
{
    uniforms = other.uniforms;
    backdrop = other.backdrop;
    capture = other.capture;
    capturePixels = other.capturePixels;
    overBeneath = other.overBeneath;
    beneathPixels = other.beneathPixels;
    barePixels = other.barePixels;
    bare = other.bare;
    bareMap = other.bareMap;
    windowPixels = other.windowPixels;
    beneathInLayer = other.beneathInLayer;
    fields = other.fields;
    fieldSlotsUsed = other.fieldSlotsUsed;
    placeholder = other.placeholder;
}

// For example, 3 slots give index 2, the shader for 4 fields, and 5 slots give index 3, the one
// for 12. A count beyond the table falls back to the last entry.
int NativeGlassMaterial::fieldVariant(int slotsUsed) noexcept
{
    for (std::size_t i = 0; i < kFieldVariants.size(); ++i)
        if (slotsUsed <= kFieldVariants[i])
            return int(i);
    return int(kFieldVariants.size() - 1);
}

// The renderer reuses a shader for materials that return the same address, so type() and
// createShader() must choose the variant in the same way.
QSGMaterialType* NativeGlassMaterial::type() const
{
    // The core's shader samples no field: one type for all.
    static std::array<std::array<QSGMaterialType, kFieldVariants.size()>, 3> types;
    const int variant = region == Region::core ? 0 : fieldVariant(fieldSlotsUsed);
    return &types[std::size_t(region)][std::size_t(variant)];
}

QSGMaterialShader* NativeGlassMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new NativeGlassShader(region, region == Region::core ? 0 : fieldVariant(fieldSlotsUsed));
}

int NativeGlassMaterial::compare(const QSGMaterial* other) const
{
    // Every glass item draws its own surface: never merged with another.
    return this == other ? 0 : (this < other ? -1 : 1);
}

} // namespace tarvik
