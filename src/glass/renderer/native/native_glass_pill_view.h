#pragma once

#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/native/glass_cover.h"
#include "glass/renderer/native/glass_tree.h"
#include "glass/renderer/native/glass_fields.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"
#include "platform/scheduler.h"

#include <QPointer>
#include <QQuickItem>
#include <QSGTextureProvider>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvik {

class GlassSlabSource;

// One glass surface drawn by our shader over the backdrop of its window: the union of its
// slabs (or one default slab over the item), refracting, toned, lit and shadowed. Any
// change of its inputs only asks for a layout; the layout brings the glass model up to
// date and the model decides what the node redraws. It takes no input: clicks pass
// through to whatever lies under it.
class NativeGlassPillView : public QQuickItem, private GlassTree::Renderer {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY inputsChanged)
    // A parameter block: a map of its fields (numbers; colours as [r, g, b, a] in sRGB).
    Q_PROPERTY(QVariant params READ paramsVariant WRITE setParamsVariant NOTIFY inputsChanged)
    Q_PROPERTY(GlassSlabSource* slabsProvider READ slabSource WRITE setSlabSource NOTIFY inputsChanged)
    Q_PROPERTY(qreal shadowScale READ shadowScale WRITE setShadowScale NOTIFY inputsChanged)
    // undefined: none.
    Q_PROPERTY(QVariant sdfSmoothness READ sdfSmoothnessVariant WRITE setSdfSmoothnessVariant NOTIFY inputsChanged)
    // A slab owner's redraw handle: a std::shared_ptr<GlassSlabPulse>; anything else is none.
    Q_PROPERTY(QVariant pulse READ pulseVariant WRITE setPulseVariant NOTIFY inputsChanged)

public:
    // One element as drawn, with the field baked for it (contours).
    struct Shown {
        GlassElement element;
        std::shared_ptr<const SDFField> field;
        quint64 revision = 0; // of the field, for its upload
        double scale = 0;     // px/pt the field was asked at: sparser than its request's while moving
    };

    explicit NativeGlassPillView(QQuickItem* parent = nullptr);
    ~NativeGlassPillView() override;

    // All inputs at once, in the order a backdrop hands them over.
    void setInputs(const glass_backdrop::NativePillInputs& inputs);
    const glass_backdrop::NativePillInputs& inputs() const { return inputs_; }

    qreal cornerRadius() const { return inputs_.cornerRadius; }
    void setCornerRadius(qreal radius);
    QVariant paramsVariant() const { return paramsVariant_; }
    void setParamsVariant(const QVariant& params);
    void setParams(const NativeGlassParams& params);
    GlassSlabSource* slabSource() const { return slabSource_; }
    void setSlabSource(GlassSlabSource* source);
    void setSlabsProvider(GlassSlabsProvider provider);
    void setRadiusProvider(GlassRadiusProvider provider);
    qreal shadowScale() const { return inputs_.shadowScale; }
    void setShadowScale(qreal scale);
    QVariant sdfSmoothnessVariant() const;
    void setSdfSmoothnessVariant(const QVariant& smoothness);
    void setSdfSmoothness(std::optional<double> smoothness);
    void setPulse(std::shared_ptr<GlassSlabPulse> pulse);
    QVariant pulseVariant() const;
    void setPulseVariant(const QVariant& pulse);

    // Brings the glass model to the current size and slabs (the layout step).
    void syncTree();

    const GlassTree& tree() const { return tree_; }
    // What the node draws: the tree as of its last complete set of fields.
    const std::vector<Shown>& shown() const { return shown_; }
    // Who follows the model: the node by default; a test may record instead.
    void setTreeObserver(GlassTree::Renderer* observer) { observer_ = observer; }
    // Every quad draws all of the glass, unsplit by kind: what the split kinds must match.
    void setUnsplit(bool unsplit)
    {
        unsplit_ = unsplit;
        coverMade_ = false;
        update();
    }
    int syncs() const { return syncs_; }

    // A parameter block from QML: a map of fields over the standard block.
    static NativeGlassParams paramsFrom(const QVariant& value);

Q_SIGNALS:
    void inputsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void releaseResources() override;

private:
    void built(const GlassTree& tree) override;
    void cleared() override;
    void resized(const GlassTree& tree) override;
    void elementConfigured(const GlassTree& tree, std::size_t index) override;
    void filterChanged(const GlassTree& tree) override;
    void smoothnessChanged(const GlassTree& tree) override;
    void bakeFields();
    void arrived(quint64 generation, std::size_t index, std::shared_ptr<const SDFField> field);

    glass_backdrop::NativePillInputs inputs_;
    QVariant paramsVariant_;
    QVariant smoothnessVariant_;
    QPointer<GlassSlabSource> slabSource_;
    QMetaObject::Connection slabConnection_;
    QPointer<GlassFields> fields_; // where this view's fields bake, from its first bake on
    Scheduler::Handle settle_ = Scheduler::kNoHandle; // the full-density re-bake, while outlines move
    GlassTree tree_;
    GlassTree::Renderer* observer_ = nullptr;
    std::optional<std::pair<QSizeF, std::vector<GlassSlab>>> lastProvided_;
    // The tree changes while fields bake; its picture changes only when every field of
    // one state has arrived, all at once, so a shape merged from several never shows
    // with a member missing. One set bakes at a time; a change meanwhile bakes next.
    std::vector<Shown> shown_;
    std::vector<Shown> next_;
    std::size_t waiting_ = 0;
    quint64 generation_ = 0;
    bool baking_ = false;
    bool again_ = false;
    bool fieldsDirty_ = false;
    std::size_t keys_ = 0; // worker keys this view has used
    quint64 fieldRevision_ = 0;
    bool treeDirty_ = true;
    int syncs_ = 0;
    bool warnedFieldSlots_ = false; // set on the render thread while the GUI thread waits
    bool unsplit_ = false;
    // What the node's quads were last made of (render thread, while the GUI thread waits).
    std::vector<CoverElement> coverOf_;
    double coverReach_ = 0, coverSmoothing_ = 0;
    bool coverShadowed_ = false, coverMade_ = false;
    // The capture of what this glass's layer lies over that it follows (render thread).
    QPointer<QSGTextureProvider> followed_;
    QMetaObject::Connection following_;
};

} // namespace tarvik
