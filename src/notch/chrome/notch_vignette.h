#pragma once

#include "glass/renderer/glass_ease_curve.h"
#include "notch/outline/glass_decorations.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QTransform>

class QThreadPool;

namespace tarvik {

inline constexpr int kVignetteImageSize = 512;
// The disc's radius as a share of the image: 254 of 512 pixels.
inline constexpr double kVignetteDiscFraction = 254.0 / 512.0;

// A black 16-bit disc whose alpha is 1 out to `innerRadius` (a share of the
// disc radius), then falls along 1 - falloff to 0 at the rim. Premultiplied.
QImage makeVignetteImage(const UnitCurve &falloff, double innerRadius);

// The two discs the stain is drawn from; each made once on first use, from any
// thread, and kept for the life of the process.
const QImage &vignetteRimImage();
const QImage &vignettePoolImage();
// The same discs in the 8-bit premultiplied format a painted layer draws in, so painting
// one converts nothing.
const QImage &vignetteRimImage8();
const QImage &vignettePoolImage8();

// Makes both vignette images on a worker so the first opening does not stall;
// `ready` turns true on the GUI thread once they exist.
class VignetteImageLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    using QObject::QObject;

    void load(QThreadPool *pool);
    bool ready() const { return m_ready; }

signals:
    void readyChanged();

private:
    bool m_loading = false;
    bool m_ready = false;
};

// How the stain sits over the glass bubble for one decoration context.
struct NotchVignetteLayout
{
    double level = 0.5;          // rim disc radius, a share of the frame
    double stain = 0.0;          // 0 at rest, 1 from a stain pose of 0.45
    double blurRadius = 0.001;   // of the whole stack
    double rimStrokeWidth = 0.0; // the shade lies within half of it inside the outline
    double poolOpacity = 0.001;
};

NotchVignetteLayout notchVignetteLayout(const GlassDecorationContext &ctx) noexcept;

// Where a vignette image is drawn so its disc has radii `radius` times the
// frame's size around `center` (both shares of `frame`).
QRectF placedVignetteRect(const QRectF &frame, double radius, QPointF center) noexcept;

// The pool is laid out in the stack's frame grown by 12 points left and right
// and 28 at the top and bottom.
QRectF vignettePoolFrame(const QRectF &stack) noexcept;

// How the pull bends the pool, in the stack's coordinates: as the bubble, its top kept on
// the stack's top edge.
QTransform vignettePoolWarp(const GlassDecorationContext &ctx, const QRectF &stack);

} // namespace tarvik
