/*
 * Keeps a cleared indicator drawn while its presence falls from 1 to 0 along a spring.
 * setIndicator decides: a present indicator cancels a closing and shows at once, while a cleared
 * one starts a SpringRun if the current animation yields a spring and vanishes at once if not. The
 * run drives setPresence and, at its end, queues finishClosing, which drops the run and the drawn
 * indicator. The animation has to be set before the indicator is cleared to apply to that clear.
 */
#include "indicator_presence.h"

#include <QAbstractAnimation>
#include <QMetaProperty>

#include <cmath>

namespace tarvik {

namespace {

// Only a non-null value with a meta-object counts; a plain number, for instance, reads as cleared.
bool present(const QVariant& indicator)
{
    return indicator.isValid() && !indicator.isNull() && indicator.metaType().metaObject();
}

QVariant gadgetProperty(const QVariant& gadget, const char* name)
{
    const QMetaObject* meta = gadget.metaType().metaObject();
    if (!gadget.isValid() || !meta)
        return {};
    const int index = meta->indexOfProperty(name);
    return index < 0 ? QVariant() : meta->property(index).readOnGadget(gadget.constData());
}

} // namespace

// Presence from 1 to 0 along the spring, on the animation driver (frames while it runs,
// nothing once it ends).
class SpringRun : public QAbstractAnimation {
public:
    SpringRun(IndicatorPresence& owner, Spring spring) : owner_(owner), spring_(spring) {}
    int duration() const override { return int(std::ceil(spring_.settlingDuration() * 1000.0)); }

protected:
    void updateCurrentTime(int ms) override
    {
        // The spring has only come close to its target at the settling time, so the last tick
        // lands on exactly 0.
        owner_.setPresence(ms >= duration() ? 0.0 : 1.0 - spring_.value(ms / 1000.0));
    }
    void updateState(State newState, State oldState) override
    {
        // A run halted early by stopClosing has not reached its duration and so does not finish.
        // The call is queued because finishClosing destroys this object, which is still inside its
        // own state change here.
        if (oldState == Running && newState == Stopped && currentTime() >= duration())
            QMetaObject::invokeMethod(&owner_, [owner = &owner_] { owner->finishClosing(); }, Qt::QueuedConnection);
    }

private:
    IndicatorPresence& owner_;
    Spring spring_;
};

IndicatorPresence::IndicatorPresence(QObject* parent) : QObject(parent) {}

IndicatorPresence::~IndicatorPresence() = default;

std::optional<Spring> IndicatorPresence::springOf(const QVariant& animation)
{
    if (!gadgetProperty(animation, "animated").toBool())
        return std::nullopt;
    bool okResponse = false;
    bool okDamping = false;
    const double response = gadgetProperty(animation, "response").toDouble(&okResponse);
    const double damping = gadgetProperty(animation, "dampingFraction").toDouble(&okDamping);
    if (!okResponse || !okDamping || !std::isfinite(response) || !std::isfinite(damping) || response <= 0.0
        || damping <= 0.0)
        return std::nullopt;
    return Spring{response, damping};
}

void IndicatorPresence::setAnimation(const QVariant& animation)
{
    if (animation_ == animation)
        return;
    animation_ = animation;
    Q_EMIT animationChanged();
}

void IndicatorPresence::setIndicator(const QVariant& indicator)
{
    if (indicator_ == indicator)
        return;
    indicator_ = indicator;
    Q_EMIT indicatorChanged();
    if (present(indicator)) {
        stopClosing();
        setShown(indicator);
        setPresence(1.0);
        return;
    }
    // A close already under way keeps the spring it began with.
    if (!shown_.isValid() || run_)
        return;
    const std::optional<Spring> spring = springOf(animation_);
    if (!spring) {
        setPresence(0.0);
        setShown({});
        return;
    }
    run_ = std::make_unique<SpringRun>(*this, *spring);
    Q_EMIT closingChanged();
    run_->start();
}

void IndicatorPresence::stopClosing()
{
    if (!run_)
        return;
    run_->stop();
    run_.reset();
    Q_EMIT closingChanged();
}

void IndicatorPresence::finishClosing()
{
    // The queued call may arrive after a new indicator has dropped the run, or after another close
    // has started one that is still going.
    if (!run_ || run_->state() != QAbstractAnimation::Stopped)
        return;
    run_.reset();
    Q_EMIT closingChanged();
    setPresence(0.0);
    setShown({});
}

void IndicatorPresence::setShown(const QVariant& shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

void IndicatorPresence::setPresence(double presence)
{
    if (presence_ == presence)
        return;
    presence_ = presence;
    Q_EMIT presenceChanged();
}

} // namespace tarvik
