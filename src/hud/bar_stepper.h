#pragma once

#include "platform/scheduler.h"

#include <QObject>

namespace tarvik {

// The lit end of the volume bars: it does not jump to a new target but steps bar by bar,
// reaching it 0.125 s after the change however far it has to go. A new target mid-run
// starts from the bar then shown.
class BarStepper : public QObject {
    Q_OBJECT
public:
    static constexpr double kRunTime = 0.125;

    BarStepper(Scheduler& scheduler, int initial, QObject* parent = nullptr);
    ~BarStepper() override;

    int litIndex() const { return lit_; }
    int target() const { return target_; }
    bool isStepping() const { return scheduler_.isPending(tick_); }
    void setTarget(int target);

Q_SIGNALS:
    void litIndexChanged();

private:
    void step(double interval);

    Scheduler& scheduler_;
    int lit_;
    int target_;
    Scheduler::Handle tick_ = Scheduler::kNoHandle;
};

} // namespace tarvik
