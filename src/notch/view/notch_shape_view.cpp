/*
 * Draws and measures the notch outline that a presenter describes, and answers hit tests against
 * the classic outline. Signals from the presenter lead to follow(), which sizes the item, repaints
 * it if filled, measures the side inset again and passes the pose on to the pointer model. The
 * path is built afresh from the presenter and the item's size whenever it is needed, so painting
 * and measuring use the same outline. The hit mask needs no presenter and works from its own notch
 * size and target item.
 */
#include "notch/view/notch_shape_view.h"

#include "notch/interaction/notch_view_model.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_shapes.h"
#include "notch/view/notch_shape_presenter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvik {

NotchShapeView::NotchShapeView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShapeView::setPresenter(NotchShapePresenter* presenter)
{
    if (presenter == presenter_)
        return;
    // Without this the former presenter would go on driving the item through follow().
    for (auto& link : links_)
        disconnect(link);
    presenter_ = presenter;
    if (presenter) {
        links_[0] = connect(presenter, &NotchShapePresenter::presentedChanged, this, &NotchShapeView::follow);
        links_[1] = connect(presenter, &NotchShapePresenter::layoutChanged, this, &NotchShapeView::follow);
    }
    Q_EMIT presenterChanged();
    follow();
}

void NotchShapeView::setViewModel(NotchViewModel* model)
{
    if (model == model_)
        return;
    model_ = model;
    // Forgets the last reported pose, so a new model is told the current one even if it has not
    // moved.
    reported_.reset();
    Q_EMIT viewModelChanged();
    follow();
}

void NotchShapeView::setIsMask(bool mask)
{
    if (mask == isMask_)
        return;
    isMask_ = mask;
    reported_.reset();
    Q_EMIT isMaskChanged();
    follow();
}

// Setting the implicit size may resize the item and measure the inset through geometryChange(). It
// is measured again here because the outline can change shape while the size stays the same.
void NotchShapeView::follow()
{
    if (!presenter_)
        return;
    const QSizeF frame = presenter_->frame();
    setImplicitSize(frame.width(), frame.height());
    if (filled_)
        update();
    measureInset();
    if (isMask_ || !model_)
        return;
    const double pose = presenter_->pose();
    // An empty reported_ equals no number, so the first pose after a reset is passed on.
    if (reported_ == pose)
        return;
    reported_ = pose;
    model_->hover().setPresentedPose(pose);
}

void NotchShapeView::setInsetProbeY(double y)
{
    // Written as a negated comparison so that NaN is turned away along with negative heights.
    if (!(y >= 0.0) || y == insetProbeY_)
        return;
    insetProbeY_ = y;
    Q_EMIT insetProbeYChanged();
    measureInset();
}

void NotchShapeView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The outline is in the item's own coordinates, so a mere move leaves the inset as it was.
    if (newGeometry.size() != oldGeometry.size())
        measureInset();
}

void NotchShapeView::measureInset()
{
    double inset = 0.0;
    const double y = insetProbeY_;
    const double w = width();
    if (y > 0.0 && w > 0.0 && y < height()) {
        const QPainterPath outline = path();
        const auto inside = [&](double x) { return outline.contains(QPointF(x, y)); };
        if (!inside(w / 2)) {
            inset = w / 2; // nothing of the outline reaches that high
        } else {
            // The outline is one span at any height: bisect each side to a tenth of a point.
            const auto edge = [&](double out, double in) {
                if (inside(out))
                    return out;
                // Keeps `in` inside the outline and `out` outside it. With a width of 200 the gap
                // of 100 halves ten times, down to about 0.098. Returning the inner end means the
                // inset is never too small, and is too large by 0.1 at most.
                while (std::abs(in - out) > 0.1) {
                    const double mid = (in + out) / 2;
                    (inside(mid) ? in : out) = mid;
                }
                return in;
            };
            // The larger of the two sides wins, so one number keeps content clear on both.
            inset = std::max(edge(0.0, w / 2), w - edge(w, w / 2));
        }
    }
    // qFuzzyCompare is of no use against 0, a common inset here; adding 1 to both sides makes it
    // work.
    if (qFuzzyCompare(inset + 1.0, sideInset_ + 1.0))
        return;
    sideInset_ = inset;
    Q_EMIT sideInsetChanged();
}

QPainterPath NotchShapeView::path() const
{
    // With no presenter or no area the path is empty: paint() then draws nothing and
    // measureInset() finds the centre outside.
    if (!presenter_ || width() <= 0 || height() <= 0)
        return {};
    const QRectF rect(0, 0, width(), height());
    const NotchShapeInputs& in = presenter_->inputs();
    if (in.glass) {
        GlassBubbleFootprintShape shape;
        shape.morph = presenter_->morph().clamped();
        shape.notchSize = in.notchSize;
        shape.fineTuning = in.fineTuning;
        shape.warp = presenter_->layout().warp;
        return shape.path(rect);
    }
    NotchShape shape;
    shape.notchSize = in.notchSize;
    shape.isWidthFineTuning = presenter_->widthFineTuning();
    // The ears lie outside the bounds and are cut off with them.
    return shape.path(rect);
}

void NotchShapeView::setFilled(bool on)
{
    if (on == filled_)
        return;
    filled_ = on;
    Q_EMIT filledChanged();
    update();
}

void NotchShapeView::paint(QPainter* painter)
{
    if (!filled_)
        return;
    const QPainterPath p = path();
    if (p.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(p, Qt::black);
}

void NotchShapeMask::setTarget(QQuickItem* item)
{
    if (item == target_)
        return;
    target_ = item;
    Q_EMIT targetChanged();
}

bool NotchShapeMask::contains(const QPointF& point) const
{
    // With nothing to mask, no point is a hit.
    if (!target_)
        return false;
    const QRectF bounds(0, 0, target_->width(), target_->height());
    // A screen without a notch shows a plain handle: the rounded outline would be sized
    // for a notch of no height and miss most of it.
    if (notchSize_.height() <= 0)
        return bounds.contains(point);
    NotchShape shape;
    shape.notchSize = notchSize_;
    shape.isWidthFineTuning = widthFineTuning_;
    return shape.path(bounds).contains(point);
}

} // namespace tarvik
