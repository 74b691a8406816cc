#include "notch/view/notch_shape_view.h"

#include "notch/interaction/notch_view_model.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_shapes.h"
#include "notch/view/notch_shape_presenter.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvik {

NotchShapeView::NotchShapeView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShapeView::setPresenter(NotchShapePresenter* presenter)
{
    if (presenter == presenter_)
        return;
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

void NotchShapeView::follow()
{
    if (!presenter_)
        return;
    const QSizeF frame = presenter_->frame();
    setImplicitSize(frame.width(), frame.height());
    update();
    if (isMask_ || !model_)
        return;
    const double pose = presenter_->pose();
    if (reported_ == pose)
        return;
    reported_ = pose;
    model_->hover().setPresentedPose(pose);
}

QPainterPath NotchShapeView::path() const
{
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

void NotchShapeView::paint(QPainter* painter)
{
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
