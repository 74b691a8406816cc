#include "notch/view/notch_shape_presenter.h"

namespace tarvik {

namespace {

// What the drawing depends on besides the animated values.
bool sameLook(const NotchShapeInputs& a, const NotchShapeLayout& la, const NotchShapeInputs& b,
              const NotchShapeLayout& lb)
{
    return a.glass == b.glass && a.notchSize == b.notchSize && a.fineTuning == b.fineTuning
        && a.isHeightFineTuning == b.isHeightFineTuning && a.scaleDown == b.scaleDown && la.warp == lb.warp
        && la.bloomEnabled == lb.bloomEnabled && la.shadowed == lb.shadowed
        && la.transparentHandle == lb.transparentHandle && la.hoverLook == lb.hoverLook;
}

} // namespace

NotchShapePresenter::NotchShapePresenter(PanelAnimator& animator, QObject* parent)
    : QObject(parent), animator_(&animator)
{
    for (auto& id : channels_)
        id = animator.add(0);
    connect(&animator, &PanelAnimator::advanced, this, &NotchShapePresenter::presentedChanged);
}

void NotchShapePresenter::update(const NotchShapeInputs& in, bool renderVisible, bool widthFineTuning,
                                 const std::optional<Spring>& animation)
{
    const NotchShapeLayout next = layoutNotchShape(in);
    const bool lookChanged = !sameLook(in_, layout_, in, next) || widthFineTuning != widthFineTuning_;
    in_ = in;
    layout_ = next;
    widthFineTuning_ = widthFineTuning;
    if (animator_) {
        const GlassMorph& m = next.morph;
        const double values[channelCount] = {next.pose, m.bead, m.open, m.top, m.strip, m.peek, next.press,
                                             in.geometry.width(), in.geometry.height()};
        for (int i = 0; i < channelCount; ++i)
            animator_->set(channels_[i], values[i], animation);
    }
    if (lookChanged)
        Q_EMIT layoutChanged();
    if (renderVisible != renderVisible_) {
        renderVisible_ = renderVisible;
        Q_EMIT renderVisibleChanged();
    }
}

void NotchShapePresenter::setMaskEpoch(int epoch)
{
    if (epoch == maskEpoch_)
        return;
    maskEpoch_ = epoch;
    Q_EMIT maskEpochChanged();
}

double NotchShapePresenter::pose() const
{
    return value(pose_);
}

GlassMorph NotchShapePresenter::morph() const
{
    return {value(bead), value(open), value(top), value(strip), value(peek)};
}

double NotchShapePresenter::press() const
{
    return value(press_);
}

QSizeF NotchShapePresenter::frame() const
{
    const QSizeF base = notchShapeBase(QSizeF(value(geomW), value(geomH)), in_.scaleDown, in_.notchSize.height(),
                                       in_.isHeightFineTuning);
    return glassBloomFrame(base, in_.notchSize, layout_.bloomEnabled, morph(), press());
}

QSizeF NotchShapePresenter::targetFrame() const
{
    return glassBloomFrame(layout_.base, in_.notchSize, layout_.bloomEnabled, layout_.morph, layout_.press);
}

} // namespace tarvik
