/*
 * Turns flips of one boolean in the bound settings record into a timed lock and a stop signal.
 * Setting the binding stores the switch's present state as a baseline, and each later record
 * change is compared with it, so a change that leaves the switch as it was does nothing. A flip
 * locks at once; the scheduler's callback unlocks.
 */
#include "settings-window/hud_toggle_lock.h"

#include "settings-model/settings_binding.h"

namespace tarvik {

QObject* HudToggleLock::binding() const
{
    return binding_.data();
}

void HudToggleLock::setBinding(QObject* binding)
{
    auto* b = qobject_cast<SettingsBinding*>(binding);
    if (b == binding_)
        return;
    if (binding_)
        disconnect(binding_, nullptr, this, nullptr);
    binding_ = b;
    last_.reset();
    if (binding_) {
        connect(binding_, &SettingsBinding::valueChanged, this, &HudToggleLock::recordChanged);
        last_ = binding_->value().toMap().value(QStringLiteral("enableHUDReplacement")).toBool();
    }
    Q_EMIT bindingChanged();
}

QObject* HudToggleLock::scheduler() const
{
    return scheduler_.data();
}

void HudToggleLock::setScheduler(QObject* scheduler)
{
    scheduler_ = qobject_cast<Scheduler*>(scheduler);
}

void HudToggleLock::recordChanged()
{
    const bool on = binding_->value().toMap().value(QStringLiteral("enableHUDReplacement")).toBool();
    if (last_ && *last_ == on)
        return;
    const bool first = !last_;
    last_ = on;
    if (first)
        return;
    if (!locked_) {
        locked_ = true;
        Q_EMIT lockedChanged();
    }
    if (!on)
        Q_EMIT stopListener();
    if (!scheduler_)
        return;
    // Only the latest change's unlock counts: an earlier one never ends a newer lock early.
    const auto t = token_.bump();
    // With flips at 0 s and 1 s, the callback at 2 s holds an outdated token and returns; the one
    // at 3 s unlocks.
    scheduler_->after(kLockSeconds, this, [this, t] {
        if (!token_.isCurrent(t) || !locked_)
            return;
        locked_ = false;
        Q_EMIT lockedChanged();
    });
}

} // namespace tarvik
