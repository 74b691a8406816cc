#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace tarvik {

// The pointer pull of a glass outline.
struct BubbleWarp
{
    QPointF pull;          // raw pull of the pointer or scrub, points
    bool pinned = false;   // one side stays while the other follows
    double pinInset = 0.0; // how far the fixed side gives way at full pull

    static BubbleWarp zero() { return {}; }

    // Exact comparison of the pull components (QPointF's own == is fuzzy).
    friend bool operator==(const BubbleWarp &a, const BubbleWarp &b) noexcept
    {
        return a.pull.x() == b.pull.x() && a.pull.y() == b.pull.y() && a.pinned == b.pinned
            && a.pinInset == b.pinInset;
    }
};

enum class BubbleWarpMode { Bump, Pinned };

struct BubbleWarpField
{
    QPointF center;    // in the bubble's frame
    QPointF direction; // unit vector of the scaled pull
    double magnitude = 0.0; // G, length of the scaled pull
    double radiusX = 0.0;
    double radiusY = 0.0;
    double strength = 0.0; // pinch strength, at most 0.3
    bool topFade = false;
    QSizeF size;           // pinned mode only
    BubbleWarpMode mode = BubbleWarpMode::Bump;
    double pinDepth = 0.0; // pinned mode only
};

struct BubbleWarpFieldOptions
{
    bool topFade = true;
    QSizeF fixedRadii; // used when not adaptive; a radius <= 0 gives no field
    bool adaptive = true;
};

// The displacement field of a pull over a bubble of `size`, or none when there
// is nothing to warp. The defaults are the ones the notch outlines use.
std::optional<BubbleWarpField> makeBubbleWarpField(QSizeF size, QPointF pull, bool pinned,
                                                   double pinInset,
                                                   const BubbleWarpFieldOptions &options = {});

// Displacement of a point of the bubble (in the bubble's frame).
QPointF bubbleWarpOffset(QPointF point, const BubbleWarpField &field) noexcept;

} // namespace tarvik
