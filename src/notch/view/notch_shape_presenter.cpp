/*
 * Turns each state of the panel into targets on a shared animator and publishes the values in
 * motion as one surface state. update() computes the layout, retargets the channels and the stain,
 * then settles the glow and publishes. Between updates the animator's advanced signal publishes
 * again, so the surface follows the springs with no new input. Values that do not animate, such as
 * the warp and the fine tuning, are read from the last inputs and layout and take effect at once.
 */
#include "notch/view/notch_shape_presenter.h"

#include "notch/outline/glass_decorations.h"
#include "platform/scheduler.h"

#include <cmath>

namespace tarvik {

namespace {

// What the drawing depends on besides the animated values.
bool sameLook(const NotchShapeInputs& a, const NotchShapeLayout& la, const NotchShapeInputs& b,
              const NotchShapeLayout& lb)
{
    // Geometry, pose, morph and press are left out because the animator channels carry them and
    // presentedChanged announces them. A field added here makes layoutChanged fire whenever it
    // differs.
    return a.glass == b.glass && a.notchSize == b.notchSize && a.fineTuning == b.fineTuning
        && a.isHeightFineTuning == b.isHeightFineTuning && a.scaleDown == b.scaleDown && la.warp == lb.warp
        && la.bloomEnabled == lb.bloomEnabled && la.shadowed == lb.shadowed
        && la.transparentHandle == lb.transparentHandle && la.hoverLook == lb.hoverLook
        && a.introKey == b.introKey && a.introMorphing == b.introMorphing;
}

// The stain trails the pose on this spring and stops at its target.
const Spring kStainLagSpring{kStainLagResponse, kStainLagDampingFraction};
constexpr double kGlowOffDelay = 0.75;

} // namespace

NotchShapePresenter::NotchShapePresenter(PanelAnimator& animator, QObject* parent)
    : QObject(parent), animator_(&animator), surface_(new NotchSurface(this))
{
    // Every channel starts at 0, which reads as closed until the first update().
    for (auto& id : channels_)
        id = animator.add(0);
    // Qt runs these two in the order they are connected: presentedChanged goes out first, then the
    // surface state is rebuilt from the same values.
    connect(&animator, &PanelAnimator::advanced, this, &NotchShapePresenter::presentedChanged);
    connect(&animator, &PanelAnimator::advanced, this, &NotchShapePresenter::publishSurface);
}

void NotchShapePresenter::update(const NotchShapeInputs& in, bool renderVisible, bool widthFineTuning,
                                 const std::optional<Spring>& animation)
{
    const NotchShapeLayout next = layoutNotchShape(in);
    // Compared before in_, layout_ and widthFineTuning_ are overwritten; any later and old and new
    // would be the same.
    const bool lookChanged = !sameLook(in_, layout_, in, next) || widthFineTuning != widthFineTuning_;
    in_ = in;
    layout_ = next;
    widthFineTuning_ = widthFineTuning;
    if (animator_) {
        const GlassMorph& m = next.morph;
        // The order must match Channel from pose_ to geomH. The array has one slot more for stain,
        // which the loop stops short of because the stain has its own rule below.
        const double values[channelCount] = {next.pose, m.bead, m.open, m.top, m.strip, m.peek, next.press,
                                             in.geometry.width(), in.geometry.height()};
        // A non-finite value (a broken scrub) reads as closed, never as open.
        for (int i = 0; i < stain; ++i)
            animator_->set(channels_[i], std::isfinite(values[i]) ? values[i] : 0.0, animation);
    }
    const double lastTarget = surfacePose_.target;
    surfacePose_ = notchSurfacePose(!in.closed, in.indicatorShown, next.scrub, next.restingPose, next.hoverLook);
    // An unchanged target leaves the stain's spring alone. stainSet_ lets the first update through
    // even when its target equals the default one.
    if (animator_ && (!stainSet_ || surfacePose_.target != lastTarget)) {
        // A scrub moves the stain with it; otherwise the glass's stain springs after the pose
        // (the classic look draws none).
        const bool springs = in.glass && !next.scrub.has_value();
        animator_->set(channels_[stain], surfacePose_.target,
                       springs ? std::optional<Spring>(kStainLagSpring) : std::nullopt, springs);
        stainSet_ = true;
    }
    if (lookChanged)
        Q_EMIT layoutChanged();
    const bool visibilityChanged = renderVisible != renderVisible_;
    renderVisible_ = renderVisible;
    // Settles glowActive_ first, so that the publish on the next line carries it.
    followGlow();
    publishSurface();
    if (visibilityChanged)
        Q_EMIT renderVisibleChanged();
}

// The glow goes 0.75 s after the panel stops being drawn; drawn again meanwhile, it stays.
void NotchShapePresenter::followGlow()
{
    if (!animator_)
        return;
    Scheduler& clock = animator_->clock();
    if (renderVisible_) {
        clock.cancel(glowOff_);
        glowOff_ = Scheduler::kNoHandle;
        glowActive_ = true;
    } else if (!in_.glass) {
        // The classic look has no glow to keep: nothing waits.
        clock.cancel(glowOff_);
        glowOff_ = Scheduler::kNoHandle;
        // Further updates while hidden do not extend the wait: hidden at 0 s and updated at 0.5 s,
        // the glow still goes at 0.75 s.
        glowActive_ = false;
    } else if (glowActive_ && !clock.isPending(glowOff_)) {
        glowOff_ = clock.after(kGlowOffDelay, this, [this] {
            glowOff_ = Scheduler::kNoHandle;
            glowActive_ = false;
            // No update() need be running when the delay ends, so the change is published from
            // here.
            publishSurface();
        });
    }
}

void NotchShapePresenter::setWallpaper(SlabVideoBackdrop wallpaper)
{
    if (wallpaper == wallpaper_)
        return;
    wallpaper_ = wallpaper;
    publishSurface();
}

void NotchShapePresenter::setSpotlight(const GlassSpotlightSettings& settings)
{
    spotlight_ = settings;
    publishSurface();
}

void NotchShapePresenter::publishSurface()
{
    // Built whole each time. The state holds both the presented pose and the target it is heading
    // for, which differ while a spring runs.
    NotchSurfaceState s;
    s.wallpaper = wallpaper_;
    s.spotlight = spotlight_;
    s.glassLook = in_.glass;
    s.notchSize = in_.notchSize;
    s.fineTuning = in_.fineTuning;
    s.widthFineTuning = widthFineTuning_;
    s.isShadowed = layout_.shadowed;
    s.transparentHandle = layout_.transparentHandle;
    s.isHovering = isHovering();
    s.solidVeil = solidVeil();
    s.veilMorphing = veilMorphing();
    s.renderVisible = renderVisible_;
    s.glowActive = glowActive_;
    s.pose = pose();
    s.morph = morph();
    s.warp = layout_.warp;
    s.targetPose = surfacePose_.target;
    s.engaged = surfacePose_.engaged;
    s.stainLag = stainLag();
    surface_->setState(s);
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
    // Filled by position, so the order must stay that of GlassMorph's fields.
    return {value(bead), value(open), value(top), value(strip), value(peek)};
}

double NotchShapePresenter::stainLag() const
{
    return value(stain);
}

double NotchShapePresenter::press() const
{
    return value(press_);
}

QSizeF NotchShapePresenter::frame() const
{
    // The bloom is worked out afresh from the presented size, morph and press, so the frame stays
    // in step with them halfway through a spring.
    const QSizeF base = notchShapeBase(QSizeF(value(geomW), value(geomH)), in_.scaleDown, in_.notchSize.height(),
                                       in_.isHeightFineTuning);
    return glassBloomFrame(base, in_.notchSize, layout_.bloomEnabled, morph(), press());
}

QSizeF NotchShapePresenter::targetFrame() const
{
    // Uses the layout's own values instead of the channels, so the answer is the same at the start
    // and the end of an animation.
    return glassBloomFrame(layout_.base, in_.notchSize, layout_.bloomEnabled, layout_.morph, layout_.press);
}

} // namespace tarvik
