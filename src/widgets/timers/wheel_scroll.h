#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QQuickItem>

namespace tarvik {

class GlassFrameTicker;
class Haptics;
class Scheduler;

enum class TimerWheelUnit { hours, minutes, seconds };

// The wheels' ticks and the pill's focus change, played only while the user's haptics
// switch is on; each wheel's ticks at most once per 16 ms.
class TimerHaptics {
public:
    TimerHaptics(Haptics* haptics, Scheduler* scheduler, std::function<bool()> disabled);
    static TimerHaptics& shared();
    static void installShared(TimerHaptics* haptics);

    void tick(TimerWheelUnit unit);
    void focusChange();
    bool allowTick(TimerWheelUnit unit);

private:
    bool enabled() const { return haptics_ && !(disabled_ && disabled_()); }
    Haptics* haptics_;
    Scheduler* scheduler_;
    std::function<bool()> disabled_;
    std::optional<double> lastTick_[3];
    QObject guard_;
};

// One number wheel's scroll model: rows of 30 pt, a rubber band of less than 0.6 rows
// past either end, a fling that lands on (position + 0.16 s of velocity) and a critically
// damped spring onto whole values, integrated in steps of at most 1/240 s.
class WheelScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int lower READ lower WRITE setLower NOTIFY rangeChanged)
    Q_PROPERTY(int upper READ upper WRITE setUpper NOTIFY rangeChanged)
    Q_PROPERTY(int unit READ unitIndex WRITE setUnitIndex NOTIFY rangeChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(int value READ value NOTIFY positionChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit WheelScroll(QObject* parent = nullptr);
    ~WheelScroll() override;

    int lower() const { return lower_; }
    int upper() const { return upper_; }
    void setLower(int v);
    void setUpper(int v);
    int unitIndex() const { return int(unit_); }
    void setUnitIndex(int v);
    double position() const { return position_; }
    int value() const;
    bool animating() const { return target_.has_value(); }
    std::optional<int> target() const { return target_; }
    double velocity() const { return velocity_; }

    Q_INVOKABLE void dragChanged(double translation);
    Q_INVOKABLE void dragEnded(double velocity);
    Q_INVOKABLE void select(int value);
    Q_INVOKABLE void setValue(int value);
    // A mouse-wheel click: dy < 0 goes one row on, dy > 0 one row back.
    Q_INVOKABLE void wheelClick(double dx, double dy);
    // Row tapped at `y` within the 150 pt wheel.
    Q_INVOKABLE void tapAt(double y);
    // One spring step; false once settled (the ticker stops).
    bool step(double dt);
    // Takes scrolls and wheel clicks of a scroll-only input item.
    Q_INVOKABLE void attachInput(QQuickItem* input);
    // Steps through `start` when set (tests), else the frame ticker.
    void setStarter(std::function<void()> start) { starter_ = std::move(start); }

Q_SIGNALS:
    void valueCommitted(int value); // onChange
    void interacted();              // onInteract
    void scrubbed(double dx, double dy);
    void scrubEnded();
    void wheelTicked(double dx, double dy);
    void rangeChanged();
    void positionChanged();
    void animatingChanged();

private:
    void applyPosition(double p);
    void startTicker();
    void stopTicker();
    int clampValue(int v) const { return std::clamp(v, lower_, upper_); }

    int lower_ = 0;
    int upper_ = 59;
    TimerWheelUnit unit_ = TimerWheelUnit::minutes;
    double position_ = 0;
    double velocity_ = 0;
    int lastValue_ = 0;
    bool silent_ = false;
    std::optional<double> dragStart_;
    std::optional<int> target_;
    std::unique_ptr<GlassFrameTicker> ticker_;
    std::function<void()> starter_;
};

} // namespace tarvik
