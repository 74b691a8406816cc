/*
 * Holds the geometry and textures of one glass item as a node with two children, for the cores and
 * the shadow. setCover() turns quads into triangles; takeWindowTextures() and then
 * takeLayerTextures() put textures and pass sizes into the rim's material, and shareMaterial()
 * comes last to copy that state to the children. preprocess() refreshes the captures before the
 * frame is drawn. The node frees its field textures and its two single texels itself, while
 * captures are only looked up through their providers.
 */
#include "glass/renderer/native/native_glass_node.h"

#include "glass/renderer/native/glass_backdrop_source.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGGeometry>
#include <QSGTexture>
#include <QSGTextureProvider>

namespace tarvik {

namespace {

// Per vertex: its position, the item's point there, and its quad's element span and depth.
struct GlassVertex {
    // Seven floats in the order of glassAttributes(): two, two and three. The struct's size is the
    // stride, so a change here needs the same change there.
    float x, y, px, py, first, end, depth;
};

const QSGGeometry::AttributeSet& glassAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 3, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
    };
    static const QSGGeometry::AttributeSet set = {3, sizeof(GlassVertex), attributes};
    return set;
}

QSGGeometry* makeGeometry()
{
    auto* geometry = new QSGGeometry(glassAttributes(), 0);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    return geometry;
}

void fill(QSGGeometryNode& node, const std::vector<CoverQuad>& quads)
{
    QSGGeometry* g = node.geometry();
    g->allocate(int(quads.size()) * 6);
    auto* v = static_cast<GlassVertex*>(g->vertexData());
    for (const CoverQuad& q : quads) {
        const QRect& r = q.rect;
        const float x0 = float(r.left()), y0 = float(r.top());
        // QRect::right() is left + width - 1, so the far edges are summed by hand: left 10 and
        // width 20 give 30 where right() gives 29, and neighbouring quads meet without a gap.
        const float x1 = float(r.left() + r.width()), y1 = float(r.top() + r.height());
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : corners)
            *v++ = {c[0], c[1], c[0], c[1], q.first, q.end, q.depth};
    }
    node.markDirty(QSGNode::DirtyGeometry);
}

QSGGeometryNode* makeChild(NativeGlassMaterial::Region region)
{
    auto* node = new QSGGeometryNode;
    node->setGeometry(makeGeometry());
    node->setMaterial(new NativeGlassMaterial(region));
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial | QSGNode::OwnedByParent);
    return node;
}

} // namespace

NativeGlassNode::NativeGlassNode()
    : core_(makeChild(NativeGlassMaterial::Region::core))
    , shadow_(makeChild(NativeGlassMaterial::Region::shadow))
{
    setGeometry(makeGeometry());
    setMaterial(new NativeGlassMaterial);
    // Without UsePreprocess the renderer would not call preprocess(), which brings the captures up
    // to date.
    setFlags(OwnsGeometry | OwnsMaterial | UsePreprocess);
    appendChildNode(core_);
    appendChildNode(shadow_);
}

void NativeGlassNode::shareMaterial()
{
    // The renderer reads every material's uniforms and textures each frame it draws. A
    // node marked dirty would also mark the window's capture of what lies beneath glass
    // for rendering again, though the glass draws nothing in it; so only a change of
    // shader (which the renderer must see to pick it) is marked.
    for (QSGGeometryNode* node : {static_cast<QSGGeometryNode*>(this), core_, shadow_}) {
        auto* m = static_cast<NativeGlassMaterial*>(node->material());
        if (node != this)
            m->takeStateOf(*glass());
        // types_ starts out null, so the first call marks all three nodes. Later, going from 1 to
        // 2 field slots marks the rim and the shadow, whose shader changes from 1 to 4 fields;
        // going from 2 to 3 marks none.
        QSGMaterialType*& shown = node == this ? types_[0] : node == core_ ? types_[1] : types_[2];
        if (shown != m->type()) {
            shown = m->type();
            node->markDirty(DirtyMaterial);
        }
    }
}

void NativeGlassNode::takeWindowTextures(QQuickWindow& window, GlassBackdropSource& source, const QQuickItem& user)
{
    NativeGlassMaterial* m = glass();
    m->backdrop = source.texture();
    QQuickItem* capture = source.madeCapture(user);
    // Set anew on each call, which also undoes what takeLayerTextures() put into provider and
    // capture the last time.
    provider = capture && capture->isTextureProvider() ? capture->textureProvider() : nullptr;
    m->capture = provider ? provider->texture() : nullptr;
    // Stays the size of the window's capture even when takeLayerTextures() replaces the capture,
    // because passOf() compares targets with it.
    m->capturePixels = m->capture ? m->capture->textureSize() : QSize();
    m->windowPixels = (QSizeF(window.size()) * window.effectiveDevicePixelRatio()).toSize();
    const auto texel = [&window](Qt::GlobalColor color) {
        QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
        image.fill(color);
        return window.createTextureFromImage(image);
    };
    if (!placeholder)
        placeholder = texel(Qt::transparent);
    m->placeholder = placeholder;
    if (!beneath)
        beneath = texel(Qt::black);
    m->beneathInLayer = beneath;
}

void NativeGlassNode::takeLayerTextures(GlassBackdropSource& source, const QQuickItem& user)
{
    NativeGlassMaterial* m = glass();
    const auto providerOf = [](QQuickItem* capture) {
        return capture && capture->isTextureProvider() ? capture->textureProvider() : nullptr;
    };
    // This local hides the member of the same name, which is the black texel.
    QSGTextureProvider* beneath = providerOf(source.madeBeneathCapture(user));
    m->overBeneath = beneath && beneath->texture();
    if (m->overBeneath) {
        provider = beneath;
        m->capture = beneath->texture();
    }
    const GlassBackdropSource::Holding held = source.beneathHolding(user);
    QSGTextureProvider* whole = providerOf(held.whole);
    bareProvider = providerOf(held.bare);
    QSGTexture* wholeTexture = whole ? whole->texture() : nullptr;
    m->bare = bareProvider ? bareProvider->texture() : nullptr;
    // All or nothing: if a capture or a root with a real size is missing, beneathPixels and
    // barePixels stay empty, and passOf() does not report a beneath pass.
    const bool lain = wholeTexture && m->bare && held.root && held.root->width() > 0 && held.root->height() > 0;
    m->beneathPixels = lain ? wholeTexture->textureSize() : QSize();
    m->barePixels = lain ? m->bare->textureSize() : QSize();
    m->bareMap = {};
    if (lain) {
        // For a root of 400x200 with the item at (100, 50) the map is {0.25, 0.25, 0.0025, 0.005},
        // so the item's point (40, 20) reads the capture at (0.35, 0.35).
        const QPointF at = user.mapToItem(held.root, QPointF(0, 0));
        m->bareMap = {float(at.x() / held.root->width()), float(at.y() / held.root->height()),
                      float(1 / held.root->width()), float(1 / held.root->height())};
    }
}

void NativeGlassNode::preprocess()
{
    // The QPointers turn null when a provider is destroyed, so a capture that has gone since the
    // last sync is skipped.
    for (QSGTextureProvider* p : {provider.data(), bareProvider.data()})
        if (p)
            if (auto* live = qobject_cast<QSGDynamicTexture*>(p->texture()))
                live->updateTexture();
}

NativeGlassNode::~NativeGlassNode()
{
    // The wrappers go before the GL textures whose ids they were made from; deleting the ids needs
    // a current context.
    for (FieldSlot& s : fieldSlots)
        delete s.texture;
    delete placeholder;
    delete beneath;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context)
        for (FieldSlot& s : fieldSlots)
            if (s.id)
                context->functions()->glDeleteTextures(1, &s.id);
}

// A region is refilled and marked dirty only if its own quads differ, so a change of the shadow
// leaves the rim's vertices alone. cover_ is replaced last, as the comparisons need the old one.
void NativeGlassNode::setCover(const GlassCover& cover)
{
    if (cover == cover_)
        return;
    if (cover.rim != cover_.rim)
        fill(*this, cover.rim);
    if (cover.core != cover_.core)
        fill(*core_, cover.core);
    if (cover.shadow != cover_.shadow)
        fill(*shadow_, cover.shadow);
    cover_ = cover;
}

} // namespace tarvik
