#pragma once

#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/native/glass_pill_sync.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>

namespace tarvik {

class GlassBackdropSource;
class GlassSlabSource;

// Our GPU glass over the union of a surface's slabs: refracts, blurs, tints, lights and
// shadows the window's backdrop. Takes no input: clicks reach what lies beneath. Draws
// only when its slabs, look or place change.
class NativeGlassPillView : public QQuickItem, private GlassTreeRenderer {
    Q_OBJECT
    QML_ELEMENT
    // A parameter block (from GlassEnvironment), or null for the standard one.
    Q_PROPERTY(QVariant aspect READ aspect WRITE setAspect NOTIFY aspectChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QJSValue radiusProvider READ radiusProvider WRITE setRadiusProvider NOTIFY radiusProviderChanged)
    Q_PROPERTY(tarvik::GlassSlabSource* slabsProvider READ slabsProvider WRITE setSlabsProvider NOTIFY
                   slabsProviderChanged)
    Q_PROPERTY(qreal shadowScale READ shadowScale WRITE setShadowScale NOTIFY shadowScaleChanged)
    Q_PROPERTY(QVariant sdfSmoothness READ sdfSmoothness WRITE setSdfSmoothness NOTIFY sdfSmoothnessChanged)
    Q_PROPERTY(int builds READ builds NOTIFY drawn)

public:
    explicit NativeGlassPillView(QQuickItem* parent = nullptr);
    ~NativeGlassPillView() override;

    QVariant aspect() const { return aspect_; }
    void setAspect(const QVariant& aspect);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    QJSValue radiusProvider() const { return radiusProvider_; }
    void setRadiusProvider(const QJSValue& provider);
    GlassSlabSource* slabsProvider() const { return slabSource_; }
    void setSlabsProvider(GlassSlabSource* source);
    qreal shadowScale() const { return shadowScale_; }
    void setShadowScale(qreal scale);
    QVariant sdfSmoothness() const { return smoothness_; }
    void setSdfSmoothness(const QVariant& smoothness);

    // The seven assignments of a backdrop's inputs, in order.
    void setInputs(const glass_backdrop::NativePillInputs& inputs);
    // A slab list provider with storage identity, for owners that keep their list.
    void setSlabListProvider(GlassSlabListProvider provider);

    const GlassPillSync& sync() const { return sync_; }
    int builds() const { return builds_; }
    // The window's content in this item's coordinates.
    std::optional<QRectF> visibleArea() const;

    static NativeGlassParams paramsFrom(const QVariant& aspect);

Q_SIGNALS:
    void aspectChanged();
    void cornerRadiusChanged();
    void radiusProviderChanged();
    void slabsProviderChanged();
    void shadowScaleChanged();
    void sdfSmoothnessChanged();
    void drawn();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& next, const QRectF& previous) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void releaseResources() override;

private:
    // GlassTreeRenderer
    void cleared() override;
    void built(const GlassTree& tree) override;
    void resized(const GlassTree& tree) override;
    void elementConfigured(const GlassTree& tree, std::size_t index) override;
    void bakeContour(std::size_t index, const SDFBakeRequest& request) override;
    void filterChanged(const GlassTree& tree) override;
    void smoothnessChanged(const GlassTree& tree) override;
    void lensChanged(double strength) override;

    void applyInputs();
    void sendBake(std::size_t index, const SDFBakeRequest& request);
    void settleFields();
    void watchBackdrop();
    quintptr elementKey(std::size_t index) const { return reinterpret_cast<quintptr>(this) + index; }

    GlassPillSync sync_{*this};
    QVariant aspect_;
    qreal cornerRadius_ = -1;
    QJSValue radiusProvider_;
    QPointer<GlassSlabSource> slabSource_;
    GlassSlabListProvider listProvider_;
    qreal shadowScale_ = 1;
    QVariant smoothness_;
    double lensStrength_ = 0;
    QPointer<GlassBackdropSource> backdrop_;
    QMetaObject::Connection backdropConnection_;
    QMetaObject::Connection slabConnection_;

    // What the node takes at the next sync.
    std::optional<GlassTree> drawnTree_;
    std::map<std::size_t, std::shared_ptr<const SDFField>> fields_;
    quint64 fieldsRevision_ = 0;
    // Per element: when its field was last asked for, and the full-density request owed
    // once the outline is still.
    std::map<std::size_t, double> lastBake_;
    std::map<std::size_t, SDFBakeRequest> owed_;
    quint64 settleHandle_ = 0;
    int builds_ = 0;
};

} // namespace tarvik
