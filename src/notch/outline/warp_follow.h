#pragma once

#include "bubble_geometry.h"
#include "bubble_warp.h"
#include "glass_morph.h"

#include <QRectF>

#include <optional>

class QTransform;

namespace tarvik {

struct BubbleWarpField;

// The warp at one point as an affine map: its displacement and the local
// stretch by central differences one point apart.
struct WarpAffineParts
{
    QPointF offset;
    double a = 1, b = 0, c = 0, d = 1; // x' = a x + c y, y' = b x + d y
};
WarpAffineParts warpAffineAt(const BubbleWarpField &field, QPointF at) noexcept;

// `t` with its scale factors raised to at least 1 (a mirror stays a mirror),
// mapping `anchor` where `t` maps it. Identity for a non-finite transform.
QTransform noShrinkTransform(const QTransform &t, QPointF anchor) noexcept;

// What content inside the notch follows.
struct Driven
{
    BubbleWarp warp;
    double pose = 1.0;
    QSizeF notchSize;
    bool fineTuning = false;
};

// The panel state a drive is made from.
struct BubbleWarpDriveInputs
{
    bool attached = false; // pointer model and per-screen state both alive
    bool indicatorShown = false;
    bool translucent = false;
    bool fineTuningWidth = false;
    bool fineTuningHeight = false;
    BubbleWarp scrubWarp;
    std::optional<double> scrubExpansion;
    bool showIntro = false;
    double introPose = 0.0;
    bool modeClosed = true;
    QSizeF notchSize;
};
Driven makeDriven(const BubbleWarpDriveInputs &in) noexcept;

// Transform of content inside the "bubble-warp-content" space so it follows
// the pulled bubble without shrinking. `spaceSize` is that space's size (none
// when the content is outside it); `frame` is the content's frame in it.
QTransform bubbleWarpContentTransform(const Driven &drive, std::optional<QSizeF> spaceSize,
                                      const QRectF &frame,
                                      const BubbleMeasures &m = BubbleGeometry::measures());

// Transform of a layer filling the whole bubble container.
struct BubbleWarpAffine
{
    BubbleWarp warp;
    QSizeF notchSize;
    bool fineTuning = false;
    GlassMorph morph;
    std::optional<QPointF> point;
    std::optional<double> topCenterY;
    std::optional<double> glassHeightFraction;
    std::optional<double> pinTopY;

    QTransform transform(QSizeF contentSize,
                         const BubbleMeasures &m = BubbleGeometry::measures()) const;
};

// The vertical part of `t` replaced by a stretch about y = pinTopY that moves
// the evaluation row `ay` by `offsetY`.
QTransform pinTopStretch(const QTransform &t, double ay, bool hasAnchor, double pinTopY,
                         double offsetY) noexcept;

} // namespace tarvik
