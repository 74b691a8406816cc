#pragma once

#include <QSGGeometryNode>
#include <QSGMaterial>

#include <array>
#include <memory>

class QSGTexture;

namespace tarvik {

// The glass shader's block after qt_Matrix and qt_Opacity (offset 68), std140.
struct NativeGlassUniforms {
    float elementCount = 0;
    float lensStrength = 0;
    float smoothness = 0;
    float view[4] = {};
    float backdropMap[4] = {};
    float refraction[4] = {};
    float refraction2[4] = {};
    float face[4] = {};
    float faceTint[4] = {};
    float shadow[4] = {};
    float shadow2[4] = {};
    float ringDistance[4] = {};
    float ringOpacity[4] = {};
    float ring4[4] = {};
    float bleed[4] = {};
    float highlight[4] = {};
    float highlight2[4] = {};
    float highlightColorA[4] = {};
    float highlightColorB[4] = {};
    float aberration[4] = {};
    float captureMap[4] = {}; // capture uv = xy + point * zw; zw 0: no capture
    // What every point would work out alike: the highlight's direction, the split's turn,
    // the blur's level per unit of ring opacity, the highlight's width, the shadow's falloff.
    float turns[4] = {};
    float derived[4] = {};
    float elements[128][4] = {};
};
static_assert(sizeof(NativeGlassUniforms) == 2448 - 68);

// Our glass: one material per kind of quad of a glass item (see Region), up to 64 elements,
// the backdrop and up to twelve contour fields as textures. With the capture that is 14
// samplers, within the 16 every GLES 3.0 fragment stage has. The bindings match liquidglass.frag's.
class NativeGlassMaterial : public QSGMaterial {
public:
    static constexpr int kFieldSlots = 12;
    static constexpr int kBackdropBinding = 1;
    static constexpr int kFirstFieldBinding = 2;
    static constexpr int kCaptureBinding = kFirstFieldBinding + kFieldSlots;
    static constexpr int kUniformsOffset = 68;

    // Which quads it draws: the rim (everything), the cores or the shadow beyond the outline.
    enum class Region { rim, core, shadow };

    explicit NativeGlassMaterial(Region region = Region::rim);
    // Everything but the region, from the material of the same glass's rim.
    void takeStateOf(const NativeGlassMaterial& other);
    // The shader is built for 0, 1, 4 or 12 field slots; the smallest that holds the slots
    // in use draws.
    static int fieldVariant(int slotsUsed) noexcept;
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override;

    NativeGlassUniforms uniforms;
    std::shared_ptr<QSGTexture> backdrop;
    // What it refracts: the window's capture, or the capture of what its layer lies over.
    QSGTexture* capture = nullptr;
    // The size in device pixels of the window's capture of the top item that holds it: a
    // pass into a target of that size is that capture's, in which the glass draws nothing.
    QSize capturePixels;
    // The glass lies in a layer that tells what it lies over, and `capture` is a capture of
    // that: every other pass draws it over that capture.
    bool overBeneath = false;
    // For glass a layer lies on: the size of the whole capture of what the layer lies over,
    // into which this glass draws for the layer's glass to refract, and the bare capture
    // (`bare`; uv = bareMap's xy + point * zw), into which it draws nothing and which it
    // refracts there in place of the window's capture: that one holds the layer, through
    // which the layer's glass would see itself.
    QSize beneathPixels;
    QSize barePixels;
    QSGTexture* bare = nullptr;
    std::array<float, 4> bareMap{};
    // The window's size in device pixels. A pass into any other target is a parent's layer
    // (the notch masks its content through one): the capture holds that layer, glass and
    // all, so there glass in a layer that tells nothing refracts the dark of `beneathInLayer`.
    QSize windowPixels;
    QSGTexture* beneathInLayer = nullptr;
    std::array<QSGTexture*, kFieldSlots> fields{};
    // How many of `fields` the elements sample, from the first.
    int fieldSlotsUsed = kFieldSlots;
    QSGTexture* placeholder = nullptr;
    const Region region;
};

} // namespace tarvik
