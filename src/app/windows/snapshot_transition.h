#pragma once

#include "ui-kit/motion/spring.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

namespace tarvik {

// The animated properties of a window's picture during a transition. (x, y) is where the
// anchor point lies, in the coordinates of the screen that shows the picture; the anchor
// is a fraction of the picture's size; rotation is in degrees, clockwise.
enum class SnapshotProperty { x, y, scaleX, scaleY, rotation, opacity, blur, count };

struct SnapshotFrame {
    QSizeF size;
    QPointF anchor{0.5, 0.5};
    std::array<double, std::size_t(SnapshotProperty::count)> values{0, 0, 1, 1, 0, 1, 0};

    double& operator[](SnapshotProperty p) { return values[std::size_t(p)]; }
    double operator[](SnapshotProperty p) const { return values[std::size_t(p)]; }
    // The picture's untransformed top-left corner.
    QPointF topLeft() const;
};

// One spring of a transition: from a value (the presented one when none) to another,
// beginning after a delay. A later spring of a property takes it over once it begins.
struct SnapshotSpring {
    SnapshotProperty property;
    std::optional<double> from;
    double to = 0;
    Spring spring;
    double delay = 0;
};

// A set of springs over a picture's start frame; presented values at any time.
class SnapshotTransition {
public:
    SnapshotTransition() = default;
    SnapshotTransition(SnapshotFrame start, std::vector<SnapshotSpring> springs);

    SnapshotFrame at(double t) const;
    // Until the last spring has settled.
    double duration() const { return duration_; }
    const std::vector<SnapshotSpring>& springs() const { return springs_; }

private:
    double valueAt(SnapshotProperty p, double t, std::size_t before) const;

    SnapshotFrame start_;
    std::vector<SnapshotSpring> springs_;
    double duration_ = 0;
};

namespace animated_window_rules {

// A spring given by mass, stiffness and damping.
Spring physicalSpring(double mass, double stiffness, double damping);
// The springs' default: mass 1, stiffness 60, damping 15.
Spring defaultSnapshotSpring();

// Where a window of `size` opens: centred in the visible frame.
QRectF centredFrame(const QRectF& visibleFrame, const QSizeF& size);

// How far (a fraction of the width, ±0.5 at most) the picture's anchor moves toward the
// side of the opening point. 0 when the frame leaves no room beside the window.
double anchorShift(double originX, const QRectF& visibleFrame, double width);

// How far the window's centre lies left of its screen's centre.
double closeOffset(const QRectF& screenFrame, const QRectF& windowFrame);
// The tilt of the closing picture in degrees, clockwise; none with no screen.
double closeTilt(double offset, double halfScreenWidth);

// The growth out of `origin` into `frame`, and the flight back toward the top of the
// screen; frames and points in the picture screen's coordinates.
SnapshotTransition openTransition(const QRectF& frame, const QPointF& origin, double shift);
SnapshotTransition closeTransition(const QRectF& frame, double offset, double tilt);

} // namespace animated_window_rules

} // namespace tarvik
