#pragma once

#include "ui-kit/frame_pump.h"
#include "ui-kit/motion/motion_value.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class Scheduler;

// The animated values of one panel. Each keeps its target, the value shown now and its
// velocity; a new target set inside an animation springs there from where the value is,
// keeping its velocity, and one set outside any animation jumps. Values advance on the
// panel window's frames, and a frame pump exists only while some value moves: at rest
// nothing ticks.
class PanelAnimator : public QObject {
    Q_OBJECT
public:
    using MakePump = std::function<std::unique_ptr<FramePump>(FramePump::Tick)>;
    using Id = int;

    // `clock` gives the frame times; `makePump` the panel's frames (none: values jump).
    PanelAnimator(Scheduler& clock, MakePump makePump, QObject* parent = nullptr);
    ~PanelAnimator() override;

    Id add(double initial);
    // `wallStop`: the motion ends the first time the value reaches its target.
    void set(Id id, double target, const std::optional<Spring>& animation, bool wallStop = false);
    double value(Id id) const;
    double target(Id id) const;
    double velocity(Id id) const;
    bool isMoving() const;
    bool isMoving(Id id) const;

    // One frame: every moving value advances to the clock's time.
    void tick();

    // The clock the values move by, for rules timed along with them.
    Scheduler& clock() const { return clock_; }

Q_SIGNALS:
    // The shown values changed (after a frame or a jump).
    void advanced();

private:
    struct Channel {
        double target = 0.0;
        double from = 0.0;      // displacement from the target when the motion began
        double v0 = 0.0;        // velocity then
        double start = 0.0;     // clock time then
        std::optional<Spring> spring;
        bool wallStop = false;
        double value = 0.0;
        double velocity = 0.0;
    };
    void advance(Channel& c, double now) const;
    void ensurePump();

    Scheduler& clock_;
    MakePump makePump_;
    std::unique_ptr<FramePump> pump_;
    std::vector<Channel> channels_;
};

} // namespace tarvik
