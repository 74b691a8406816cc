#pragma once

#include "glass/renderer/glass_slab.h"
#include "notch/outline/bubble_warp.h"
#include "notch/outline/contour_path.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace tarvik {

// The creator pill's lens and glass geometry. Every input that is not finite is read as
// the closed or unscaled state, so a broken spring never reaches a path or a slab.
namespace pill_lens {

constexpr double kRestHeight = 34.0;
constexpr double kPillHeight = 48.0;
constexpr double kSlabPad = 34.0;

// The selectors glass zoom as the lens's content scale: 1 when unset or broken, else 0.4 to 1.
double lensScale(double backdropZoom);
// The warp bump's radii for a pill `pillWidth` wide.
QSizeF sigma(double pillWidth);
// `amount` as the opening: 0 when not finite or below 0 (a spring may overshoot above 1).
double opening(double amount);
// The lens in a track `trackHeight` tall, centred vertically on `centerX`.
QRectF lensRect(double centerX, double amount, QSizeF rest, QSizeF pill, double trackHeight);
// The zoom of the lens content: 1 closed, `scale` fully open.
double contentZoom(double scale, double amount);
// The track shrunk by `zoom` about the lens centre.
QRectF zoomedTrack(QSizeF track, double centerX, double zoom);
// The lens's capsule outline bent by `warp`; empty for a lens without area.
QPainterPath lensOutline(const QRectF& lens, const BubbleWarp& warp, QSizeF sigma);
// Everything within `bounds` but the lens outline (even-odd): the grown bounds around a
// lens, the plain bounds without one.
QPainterPath aroundLens(const QPainterPath& outline, const QRectF& bounds);
// The warped capsule outline of `lens`: the lens itself when `inside`, else everything
// within `bounds` grown by 40 but the lens (even-odd).
QPainterPath lensCutout(const QRectF& lens, const BubbleWarp& warp, QSizeF sigma, bool inside, const QRectF& bounds);

// The native pill's one slab for a morph `scale` of a pill `pill` big, warped by `warp`;
// the contour starts with its start point and lies 34 inside the slab on every side.
GlassSlab pillSlab(QSizeF pill, QSizeF scale, const BubbleWarp& warp);

} // namespace pill_lens

// The scale and fade of a pill's insertion and removal: identity when shown, the active
// state (`scaleX`, `scaleY`, opacity 0) when gone.
struct GlassCollapseState {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double opacity = 1.0;

    // The glass pill shrinking into the resting capsule.
    static GlassCollapseState intoRest(QSizeF rest, QSizeF pill);
    // The resting capsule growing to the glass pill's size.
    static GlassCollapseState outOfRest(QSizeF rest, QSizeF pill);
    // Between this active state (shown 0) and identity (shown 1); a spring's overshoot
    // carries the scale on, the opacity stays within 0 to 1.
    GlassCollapseState at(double shown) const;
};

// The native glass pill fading and growing in: drawn only above 0.01.
struct NativePillMorphModel {
    static bool drawn(double amount);
    static QSizeF scale(QSizeF from, double amount);
    static double opacity(double amount);
};

} // namespace tarvik
