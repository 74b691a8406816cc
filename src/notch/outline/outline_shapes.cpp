/*
 * Builds bubble outlines from a rectangle, a glass morph, a notch size and a warp. Callers with a
 * container get their bubble rectangle and content size from bubbleFrame first, while the box
 * shape brings both itself. The two routes meet in one memo lookup, which on a miss makes the
 * contour, warps it and flattens it. Device-pixel snapping comes after the memo and touches the
 * path only, so memo entries stay unsnapped.
 */
#include "outline_shapes.h"

#include "bubble_contour.h"
#include "contour_memo.h"
#include "contour_path.h"
#include "outline_math.h"

namespace tarvik {

namespace {

OutlinePath memoisedOutline(const QRectF &bubble, QSizeF content, QSizeF notch, bool fineTuning,
                            const GlassMorph &morph, const BubbleWarp &warp)
{
    // The position belongs in the key because the stored path is already placed at
    // bubble.topLeft(): the same bubble moved by one point is another entry.
    const ContourMemoKey key{bubble.x(),      bubble.y(),       bubble.width(),
                             bubble.height(), content.width(),  content.height(),
                             notch.width(),   notch.height(),   fineTuning,
                             morph,           warp.pull.x(),    warp.pull.y()};
    return outlineMemo().value(key, [&] {
        const BubbleContour contour = makeBubbleContour({fineTuning, morph, bubble.width(),
                                                         bubble.height(), content.width(),
                                                         content.height(), notch.width(),
                                                         notch.height()});
        return makeOutlinePath(
            warpedOutlinePath(contour, bubble.size(), warp, bubble.topLeft()));
    });
}

QSizeF sanitised(QSizeF s)
{
    return {outline_math::nonNegative(s.width()), outline_math::nonNegative(s.height())};
}

OutlinePath containerOutline(const QRectF &container, const GlassMorph &morph, QSizeF notchIn,
                             bool fineTuning, const BubbleWarp &warp)
{
    // Cleaned once here, so the frame and the memo key are worked out from the same notch size.
    const QSizeF notch = sanitised(notchIn);
    const BubbleFrame f = bubbleFrame(container, morph, notch, fineTuning);
    return memoisedOutline(f.rect, f.content, notch, fineTuning, morph, warp);
}

} // namespace

QPainterPath BubbleOutlineShape::path(const QRectF &rect) const
{
    const QPainterPath path = containerOutline(rect, morph, notchSize, fineTuning, warp).path;
    const double w = snapWeight(progress, restPose, snapScale);
    // At zero weight the unsnapped path goes out untouched and snappedPath is not run.
    if (w > 0.0)
        return blendedPath(path, snappedPath(path, snapScale), w);
    return path;
}

QPainterPath BubbleOutlineBoxShape::path(const QRectF &rect) const
{
    return outline(rect).path;
}

OutlinePath BubbleOutlineBoxShape::outline(const QRectF &rect) const
{
    // normalized() turns a backwards rectangle round before it becomes a key: x 10 with width -4
    // becomes x 6 with width 4.
    return memoisedOutline(rect.normalized(), content, sanitised(notchSize), fineTuning, morph,
                           warp);
}

QPainterPath GlassBubbleFootprintShape::path(const QRectF &rect) const
{
    return outline(rect).path;
}

OutlinePath GlassBubbleFootprintShape::outline(const QRectF &rect) const
{
    return containerOutline(rect, morph, notchSize, fineTuning, warp);
}

} // namespace tarvik
