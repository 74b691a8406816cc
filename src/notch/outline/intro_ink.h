#pragma once

#include "bubble_warp.h"
#include "glass_morph.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>
#include <span>
#include <vector>

class QPainterPath;

namespace tarvik {

using InkRun = std::vector<QPointF>;
using InkSegments = std::array<InkRun, 9>;

// Walks a path as flattened runs (16 chords per curve); closed or interrupted
// runs of more than 2 points are finished.
struct InkFlattener
{
    InkRun current;
    std::vector<InkRun> finished;
    QPointF last;

    void moveTo(QPointF a);
    void lineTo(QPointF a);
    void cubicTo(QPointF c1, QPointF c2, QPointF a);
    void close();
};

// Signed area, positive for a run that goes clockwise on screen (y down).
double shoelaceArea(std::span<const QPointF> run) noexcept;

// The flattened subpath of largest area, wound clockwise on screen; the first
// wins a tie. Empty when the path has no run of 3 points.
InkRun largestSubpathPoints(const QPainterPath &path);
InkRun largestRun(std::vector<InkRun> runs);

// The run started at its point nearest `target` (the first on ties).
InkRun rotatedToNearest(const InkRun &run, QPointF target);

std::optional<QRectF> pointBounds(std::span<const QPointF> run) noexcept;

// `n` samples evenly spaced along the open polyline, the last point excluded.
std::optional<InkRun> resampledByArcLength(std::span<const QPointF> run, int n);

// Nine matching pieces of an outline starting at its top centre and running
// clockwise, resampled to 720 points in all; none when the outline lacks a
// top band, a bottom or a side on `rect` within `tolerance`.
std::optional<InkSegments> inkSegments(std::span<const QPointF> run, const QRectF &rect,
                                       double tolerance);

// The single outline of the classic notch (body and ears merged under the
// winding rule), flattened as the ink blend reads it.
InkRun mergedClassicRun(const QPainterPath &classic);

// The ink veil of the introduction: the classic outline at ink 1, the glass
// bubble at ink 0, a point-by-point blend of the two between.
struct IntroInkShape
{
    double ink = 1.0;
    GlassMorph morph;
    BubbleWarp warp;
    QSizeF notchSize;
    bool fineTuning = false;

    QPainterPath path(const QRectF &rect) const;
};

// The eight numbers a pose-driven host animates (pose, morph, pull); the
// pinned flag and inset of the warp are not animated and switch at once.
struct PoseDrive
{
    double pose = 0.0;
    GlassMorph morph;
    BubbleWarp warp;

    std::array<double, 8> animatableData() const noexcept;
    void setAnimatableData(const std::array<double, 8> &data) noexcept;
};

// From `from` toward `to` by `t`; pinned and pinInset are taken from `to`.
PoseDrive interpolate(const PoseDrive &from, const PoseDrive &to, double t) noexcept;

} // namespace tarvik
