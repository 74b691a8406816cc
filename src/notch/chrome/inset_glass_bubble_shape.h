#pragma once

#include "notch/outline/bubble_warp.h"
#include "notch/outline/contour_memo.h"
#include "notch/outline/glass_morph.h"
#include "notch/outline/outline_path.h"

#include <QRectF>
#include <QSizeF>

namespace tarvik {

// What determines an inset outline. The pin of the warp is left out on purpose:
// two shapes differing only there share the path computed first.
struct InsetBubbleMemoKey
{
    ContourMemoKey base; // of the requested rectangle, content 0
    double snapScale = 0;
    double restPose = 0;
    double inset = 0;
    double pose = 0;

    bool operator==(const InsetBubbleMemoKey &o) const noexcept;
};

struct InsetBubbleMemoKeyHash
{
    size_t operator()(const InsetBubbleMemoKey &k) const noexcept;
};

using InsetBubbleMemo = ContourMemo<InsetBubbleMemoKey, OutlinePath, InsetBubbleMemoKeyHash>;

// The process-wide memo of finished inset outlines (after snapping and inset),
// apart from the shared outline memo underneath.
InsetBubbleMemo &insetBubbleMemo();

// The bubble kept one point inside the left, right and bottom edges of its
// rectangle, snapped near its rest pose and optionally moved inward (positive
// inset) or outward. The clip of the glass decorations and the wallpaper video.
struct InsetGlassBubbleShape
{
    double pose = 0.0;
    QSizeF notchSize;
    bool fineTuning = false;
    double snapScale = 0.0; // device pixels per point; <= 0 turns snapping off
    double restPose = 0.0;
    double insetAmount = 0.0;
    BubbleWarp warp;
    GlassMorph morph;

    struct Frame
    {
        QRectF bubble;  // where the outline sits inside the rectangle
        QSizeF content; // the content size the contour is built for
    };
    Frame frame(const QRectF &rect) const noexcept;

    InsetBubbleMemoKey memoKey(const QRectF &rect) const noexcept;

    QPainterPath path(const QRectF &rect) const;
    // With the flattening, for masks and hit-testing.
    OutlinePath outline(const QRectF &rect) const;

    InsetGlassBubbleShape inset(double amount) const
    {
        InsetGlassBubbleShape s = *this;
        s.insetAmount += amount;
        return s;
    }

    friend bool operator==(const InsetGlassBubbleShape &, const InsetGlassBubbleShape &) = default;
};

// `path` moved `amount` points inward (negative: outward) with round joins.
// Flattened; an amount beyond ±kMaxOutlineInset is taken as that bound, a
// non-finite one as 0.
inline constexpr double kMaxOutlineInset = 4096.0;
QPainterPath insetOutlinePath(const QPainterPath &path, double amount);

} // namespace tarvik
