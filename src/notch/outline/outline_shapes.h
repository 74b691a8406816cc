#pragma once

#include "bubble_warp.h"
#include "glass_morph.h"
#include "outline_path.h"

#include <QSizeF>

namespace tarvik {

// The glass bubble filling a container the way the drawn bubble does, snapped
// to device pixels near its rest pose.
struct BubbleOutlineShape
{
    double progress = 0.0;
    QSizeF notchSize;
    bool fineTuning = false;
    double snapScale = 0.0; // device pixels per point; <= 0 turns snapping off
    double restPose = 0.0;
    BubbleWarp warp;
    GlassMorph morph;

    QPainterPath path(const QRectF &rect) const;
};

// The bubble outline for a bubble rectangle given directly; no snapping.
struct BubbleOutlineBoxShape
{
    QSizeF content;
    QSizeF notchSize;
    bool fineTuning = false;
    GlassMorph morph;
    BubbleWarp warp;

    QPainterPath path(const QRectF &rect) const;
    OutlinePath outline(const QRectF &rect) const;
};

// The outline the glass bubble occupies in a container: what is drawn, hit
// and clipped. Same path and memo entry as BubbleOutlineShape without snapping.
struct GlassBubbleFootprintShape
{
    GlassMorph morph;
    QSizeF notchSize;
    bool fineTuning = false;
    BubbleWarp warp;

    QPainterPath path(const QRectF &rect) const;
    // With the flattened polygon for hit-testing and the input region.
    OutlinePath outline(const QRectF &rect) const;
};

} // namespace tarvik
