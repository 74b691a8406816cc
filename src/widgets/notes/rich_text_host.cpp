/*
 * Derives a steady layout size for the text and the scale that maps it onto the item's real size.
 * Both setters store their input and run apply(), which recomputes the pair and signals only when
 * one of them differs.
 */
#include "rich_text_host.h"

#include <cmath>

namespace tarvik {

namespace richhost {

double roundToHalfPoint(double value)
{
    const double doubled = value * 2;
    // The offset is the largest double below 0.5, so a value just under a half is not carried up
    // by the addition. 10.25 becomes 10.5, and -10.25 becomes -10.5.
    return std::trunc(doubled + std::copysign(0.49999999999999994, doubled)) / 2;
}

std::optional<QSizeF> designSizeFor(const QSizeF& proposal)
{
    const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
    if (!usable(proposal.width()) || !usable(proposal.height()))
        return std::nullopt;
    return QSizeF(roundToHalfPoint(proposal.width()), roundToHalfPoint(proposal.height()));
}

QSizeF designScale(const QSizeF& design, const QSizeF& frame)
{
    if (!(design.width() > 0 && design.height() > 0))
        return {1, 1};
    const double sx = frame.width() / design.width();
    const double sy = frame.height() / design.height();
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return {1, 1};
    // A frame of 200.05 over a design of 200 gives 1.00025 and counts as unscaled.
    if (std::abs(sx - 1) > 0.0005 || std::abs(sy - 1) > 0.0005)
        return {sx, sy};
    return {1, 1};
}

std::optional<QSizeF> stableClipSize(const QSizeF& current, const QSizeF& requested)
{
    // A step from 300 to 300.6 is ignored, while 300.9 snaps to 301.
    if (std::abs(requested.width() - current.width()) < 0.75
        && std::abs(requested.height() - current.height()) < 0.75)
        return std::nullopt;
    return QSizeF(roundToHalfPoint(requested.width()), roundToHalfPoint(requested.height()));
}

} // namespace richhost

CRichTextHostView::CRichTextHostView(QObject* parent) : QObject(parent) {}

void CRichTextHostView::setProposedSize(const QSizeF& size)
{
    if (proposed_ == size)
        return;
    proposed_ = size;
    Q_EMIT proposedSizeChanged();
    // An unusable proposal leaves the last design size in force.
    if (const auto design = richhost::designSizeFor(size); design && *design != design_) {
        design_ = *design;
        apply();
    }
}

void CRichTextHostView::setFrameSize(const QSizeF& size)
{
    if (frame_ == size)
        return;
    frame_ = size;
    apply();
}

void CRichTextHostView::apply()
{
    const bool hasDesign = design_.width() > 0 && design_.height() > 0;
    const QSizeF base = hasDesign ? design_ : frame_;
    QSizeF layout = layout_;
    if (const auto next = richhost::stableClipSize(layout_, base))
        layout = *next;
    // Measured against the filtered layout, not design_, so the drawn text fills the frame even
    // when the filter kept the older size.
    const QSizeF scale = hasDesign ? richhost::designScale(layout, frame_) : QSizeF(1, 1);
    if (layout == layout_ && scale == scale_)
        return;
    layout_ = layout;
    scale_ = scale;
    Q_EMIT layoutChanged();
}

} // namespace tarvik
