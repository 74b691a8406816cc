#pragma once

#include <QObject>

#include <optional>

namespace tarvik {

// The introduction's page swipe, one per panel, held by the panel's pointer model.
class IntroPager : public QObject {
    Q_OBJECT
    Q_PROPERTY(double swipe READ swipe NOTIFY swipeChanged)
public:
    enum class Axis { horizontal, vertical };
    Q_ENUM(Axis)

    static constexpr double kSwipeLimit = 480.0;

    using QObject::QObject;

    // The axis the running introduction swipe locked to, if any.
    std::optional<Axis> axis;

    double swipe() const { return swipe_; }
    // `direction` is the sign of the horizontal travel (+1 or -1).
    void beginSwipe(int direction) { direction_ = direction; }
    int direction() const { return direction_; }
    // Adds `delta` points, kept within ±480.
    void feedSwipe(double delta);

Q_SIGNALS:
    void swipeChanged();

private:
    double swipe_ = 0.0;
    int direction_ = 0;
};

} // namespace tarvik
