#pragma once

#include "glass/buttons/glass_button_frames.h"
#include "glass/renderer/glass_slab.h"
#include "glass/renderer/native_glass_params.h"

#include <QSizeF>
#include <QUuid>

#include <vector>

namespace tarvik {

class GlassButtonGroupModel;
struct LiquidGlassSettings;

// The slabs a group's native glass merges into one surface: one per button, in button
// order, on a canvas 26 pt larger than the group on every side.
struct GlassNativeOutput {
    std::vector<GlassSlab> slabs;
    QSizeF design;
    NativeGlassParams params;
    double smoothness = 1.0;
};

// What a rebuild was made from; equal within 0.1 pt for rectangles and the container.
struct GlassNativeMemoKey {
    std::vector<QUuid> ids;
    std::vector<QRectF> rects;
    std::vector<double> heights;
    std::vector<std::optional<double>> radii;
    QSizeF container;
    NativeGlassParams params;
    qint64 tick = 0;
    qint64 inputVersion = 0;

    bool operator==(const GlassNativeMemoKey& o) const;
};

namespace glass_native {

// Builds the slabs from the model's states; replaces the model's goo skins.
GlassNativeOutput nativeOutput(GlassButtonGroupModel& model, const std::vector<QUuid>& ids,
                               const QHash<QUuid, QRectF>& rects, const GlassButtonFrames& frames,
                               const NativeGlassParams& params, QSizeF size);

// The output for the group now: the model's memo when its key still holds, else a rebuild
// stored as the new memo. `settings` are the floatables glass settings.
const GlassNativeOutput& memoizedOutput(GlassButtonGroupModel& model, const std::vector<QUuid>& ids,
                                        const QHash<QUuid, QRectF>& rects, const GlassButtonFrames& frames,
                                        const LiquidGlassSettings& settings, QSizeF size);

// Slabs built for one canvas size, for another: only a real change of scale rescales.
std::vector<GlassSlab> scaleSlabs(const std::vector<GlassSlab>& slabs, QSizeF from, QSizeF to);
QRectF boundingBox(const std::vector<QPointF>& points);

} // namespace glass_native

} // namespace tarvik
