/*
 * Keeps one frame per key and finds the one under a point. setTargetFrame hands a known key's
 * frame to writeIfChanged, so an unmoved target reports no change; hoveredDropAction scans the
 * same list in order.
 */
#include "drop_targets.h"

namespace tarvik {

bool writeIfChanged(QRectF& bound, const QRectF& frame)
{
    // QRectF's own == is fuzzy; a frame that moved by a hair is still a new frame.
    if (bound.x() == frame.x() && bound.y() == frame.y() && bound.width() == frame.width()
        && bound.height() == frame.height())
        return false;
    bound = frame;
    return true;
}

bool setTargetFrame(DropTargetFrames& frames, const QString& key, const QRectF& frame)
{
    for (DropTargetFrame& target : frames) {
        if (target.key == key)
            return writeIfChanged(target.frame, frame);
    }
    frames.append({key, frame});
    return true;
}

std::optional<QString> hoveredDropAction(const std::optional<QPointF>& droppingCoords,
                                         const DropTargetFrames& targets)
{
    if (!droppingCoords)
        return std::nullopt;
    const QPointF p = *droppingCoords;
    for (const DropTargetFrame& target : targets) {
        // A negative width would put left past right, and the frame would hold no point.
        const QRectF r = target.frame.normalized();
        // With frames spanning 0 to 100 and 100 to 200, x = 100 is in the second.
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom())
            return target.key;
    }
    return std::nullopt;
}

} // namespace tarvik
