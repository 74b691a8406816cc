/*
 * Carries panel state to the items that must move with the bubble. Signals from the pointer model
 * and the screen's state lead to follow(), which recomputes the target and hands pose and pull to
 * the animator along with the animation of the change that caused them. Each presentedChanged then
 * makes the linked transforms ask for an update, and they read presented() when Qt Quick applies
 * them. Without an animator the target itself is what is shown.
 */
#include "notch/view/bubble_warp_source.h"

#include "notch/interaction/notch_view_model.h"
#include "panel/tarvik_state.h"

#include <QMatrix4x4>
#include <QTransform>

namespace tarvik {

BubbleWarpSource::BubbleWarpSource(PanelAnimator* animator, QObject* parent) : QObject(parent), animator_(animator)
{
    // Taken before the channels exist so that the pose channel starts at its resting value.
    // Nothing is attached yet, so that is pose 1 with no pull.
    target_ = drive();
    if (animator) {
        pose_ = animator->add(target_.pose);
        pullX_ = animator->add(0);
        pullY_ = animator->add(0);
        connect(animator, &PanelAnimator::advanced, this, &BubbleWarpSource::presentedChanged);
    }
}

BubbleWarpSource::~BubbleWarpSource() = default;

BubbleWarpSource* BubbleWarpSource::defaultSource()
{
    // Never deleted here, so it outlives the items that fall back on it.
    static auto* source = new BubbleWarpSource;
    return source;
}

void BubbleWarpSource::attach(NotchViewModel* model, TarvikState* state)
{
    // Old links go first; otherwise a model or state that was replaced would still drive this
    // source.
    for (const auto& link : std::as_const(links_))
        disconnect(link);
    links_.clear();
    model_ = model;
    state_ = state;
    if (model) {
        for (auto signal : {&NotchViewModel::scrubWarpChanged, &NotchViewModel::scrubExpansionChanged,
                            &NotchViewModel::notchStateChanged, &NotchViewModel::showIntroChanged})
            links_ << connect(model, signal, this, &BubbleWarpSource::followModel);
        // QPointers are already cleared when destroyed() is emitted, so drive() finds the model
        // gone and returns the detached values.
        links_ << connect(model, &QObject::destroyed, this, [this] { follow(std::nullopt); });
    }
    if (state) {
        for (auto signal : {&TarvikState::modeChanged, &TarvikState::indicatorChanged})
            links_ << connect(state, signal, this, &BubbleWarpSource::followState);
        links_ << connect(state, &QObject::destroyed, this, [this] { follow(std::nullopt); });
    }
    follow(std::nullopt);
}

void BubbleWarpSource::setNotchSize(const QSizeF& size)
{
    if (size == notchSize_)
        return;
    notchSize_ = size;
    Q_EMIT notchSizeChanged();
    follow(std::nullopt);
}

void BubbleWarpSource::setTranslucent(bool on)
{
    if (on == translucent_)
        return;
    translucent_ = on;
    Q_EMIT translucentChanged();
    follow(std::nullopt);
}

Driven BubbleWarpSource::drive() const
{
    BubbleWarpDriveInputs in;
    in.attached = model_ && state_;
    in.translucent = translucent_;
    in.notchSize = notchSize_;
    // Past this check both pointers are non-null. With either missing, the inputs keep their
    // defaults and makeDriven returns its detached result.
    if (in.attached) {
        in.indicatorShown = state_->indicator().has_value();
        in.fineTuningWidth = model_->notchState() == NotchState::fineTuningWidth;
        in.fineTuningHeight = model_->notchState() == NotchState::fineTuningHeight;
        in.scrubWarp = model_->scrubWarp();
        in.scrubExpansion = model_->scrubExpansion();
        in.showIntro = model_->showIntro();
        in.introPose = introPose ? introPose() : 1.0;
        in.modeClosed = state_->mode() == NotchMode::closed;
    }
    return makeDriven(in);
}

Driven BubbleWarpSource::presented() const
{
    Driven d = target_;
    // An id of -1 means no animator was given. One that was destroyed later nulls the pointer, and
    // the target is then shown as it stands.
    if (animator_ && pose_ >= 0) {
        d.pose = animator_->value(pose_);
        d.warp.pull = QPointF(animator_->value(pullX_), animator_->value(pullY_));
    }
    return d;
}

void BubbleWarpSource::followState()
{
    // The conditional yields a temporary, which the const reference keeps alive until the function
    // ends.
    const AnimationSpec& last = state_ ? state_->lastAnimation() : AnimationSpec{};
    follow(last.animated ? std::optional<Spring>(last.spring) : std::nullopt);
}

void BubbleWarpSource::followModel()
{
    follow(model_ ? model_->gestureAnimation() : std::nullopt);
}

void BubbleWarpSource::follow(const std::optional<Spring>& animation)
{
    const Driven next = drive();
    // These parts have no animator channel, so no animation step would announce them. A new notch
    // size must therefore signal at once, while pose and pull rely on the animator's advanced
    // signal.
    const bool jumped = next.warp.pinned != target_.warp.pinned || next.warp.pinInset != target_.warp.pinInset
                        || next.notchSize != target_.notchSize || next.fineTuning != target_.fineTuning;
    // Stored before the signal below, because listeners read presented(), which is built on
    // target_.
    target_ = next;
    if (animator_ && pose_ >= 0) {
        animator_->set(pose_, next.pose, animation);
        animator_->set(pullX_, next.warp.pull.x(), animation);
        animator_->set(pullY_, next.warp.pull.y(), animation);
    }
    if (jumped || !animator_)
        Q_EMIT presentedChanged();
}

// ---- BubbleWarpContent -------------------------------------------------------------------

BubbleWarpContent::BubbleWarpContent(QObject* parent) : QQuickTransform(parent) {}

void BubbleWarpContent::setSource(BubbleWarpSource* source)
{
    if (source_ == source)
        return;
    // On the first call the link is still empty, and disconnecting it does nothing.
    disconnect(sourceLink_);
    source_ = source;
    if (source)
        sourceLink_ = connect(source, &BubbleWarpSource::presentedChanged, this, [this] { update(); });
    Q_EMIT sourceChanged();
    update();
}

void BubbleWarpContent::watch(QQuickItem* item, QList<QMetaObject::Connection>& links)
{
    for (const auto& link : std::as_const(links))
        disconnect(link);
    links.clear();
    if (!item)
        return;
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                        &QQuickItem::heightChanged})
        links << connect(item, signal, this, [this] { update(); });
    // Connected apart from the loop because this signal carries an argument and so has another
    // type. A new parent changes both the item's frame in the space and whether it is inside at
    // all.
    links << connect(item, &QQuickItem::parentChanged, this, [this] { update(); });
}

void BubbleWarpContent::setTarget(QQuickItem* item)
{
    if (target_ == item)
        return;
    target_ = item;
    // Also drops the previous item's links, so it can no longer cause updates here.
    watch(item, targetLinks_);
    Q_EMIT targetChanged();
    update();
}

void BubbleWarpContent::setSpace(QQuickItem* item)
{
    if (space_ == item)
        return;
    space_ = item;
    watch(item, spaceLinks_);
    Q_EMIT spaceChanged();
    update();
}

void BubbleWarpContent::setOverlay(bool on)
{
    if (overlay_ == on)
        return;
    overlay_ = on;
    Q_EMIT overlayChanged();
    update();
}

QTransform BubbleWarpContent::currentTransform() const
{
    if (!target_)
        return {};
    BubbleWarpSource* source = source_ ? source_.data() : BubbleWarpSource::defaultSource();
    const Driven drive = source->presented();
    std::optional<QSizeF> spaceSize;
    QRectF frame(target_->position(), target_->size());
    // An overlay skips the ancestor search but must share the space's window, and it needs a
    // parent because its frame is mapped through one.
    bool inside = overlay_ && space_ && target_->parentItem() && space_->window() == target_->window();
    // The search starts at the parent, so a target that is itself the space does not count as
    // inside it.
    for (QQuickItem* p = target_->parentItem(); p && space_ && !inside; p = p->parentItem()) {
        if (p == space_) {
            inside = true;
            break;
        }
    }
    // Otherwise spaceSize stays empty, which makes the transform the identity.
    if (inside) {
        spaceSize = space_->size();
        // Through the parent: the target's own transform (this one) stays out of its frame.
        frame = target_->parentItem()->mapRectToItem(space_, frame);
    }
    return bubbleWarpContentTransform(drive, spaceSize, frame);
}

void BubbleWarpContent::applyTo(QMatrix4x4* matrix) const
{
    const QTransform t = currentTransform();
    // Multiplied on the right, so it acts on the item's own coordinates before whatever the matrix
    // already holds.
    if (!t.isIdentity())
        *matrix *= QMatrix4x4(t);
}

} // namespace tarvik
