#pragma once

#include "onboarding/mascot/smile_face.h"

#include <QPointF>

#include <optional>
#include <span>

namespace tarvik {

// What the stage's input asks of the face. The director's side of presses, grabs, pressure
// and fingers grows with the reactions; until then most of these do nothing.
class DirectorPort {
public:
    virtual ~DirectorPort() = default;
    virtual void poke(SmileFace::Zone zone) = 0;
    virtual void startle() = 0;
    virtual bool grab() = 0;
    virtual void drag(SmileVec2 offset) = 0;  // face units, y up
    virtual void letGo() = 0;
    virtual void release(SmileFace::Zone zone, int clicks) = 0;
    virtual void pressureChanged(int stage, double pressure) = 0;
    virtual void lean(std::optional<SmileFace::Zone> zone, double amount) = 0;
    virtual void relaxLean() = 0;
    virtual bool beginFingers(std::optional<SmileFace::Zone> zone) = 0;
    virtual void pinchChanged(double amount) = 0;
    virtual void twistChanged(double amount) = 0;
    virtual void endFingers() = 0;
    // The stage gave up a press without a release: no click.
    virtual void cancelPress() = 0;
};

// Counts clicks as the desktop does: a press within the double-click interval and distance
// of the previous one continues its run.
class ClickCounter {
public:
    ClickCounter(double intervalSeconds, double distance) : interval_(intervalSeconds), distance_(distance) {}
    // The run's count including this press.
    int press(QPointF at, double now);
    // The count the matching mouse-up reports.
    int count() const { return count_; }

private:
    double interval_;
    double distance_;
    int count_ = 0;
    double lastAt_ = 0.0;
    QPointF lastPoint_;
};

// Where the stage is, for turning its points into face points.
struct StageFrame {
    QPointF centre;              // the face's resting centre, stage coordinates
    double C = 1.0;              // face units per point
    SmileVec2 offset;            // the face's displacement, y up
};

struct StageEvent {
    enum class Type { mouseDown, mouseUp, dragged, pressure, other };
    Type type = Type::other;
    QPointF point;           // stage coordinates
    int clicks = 1;
    int stage = 0;
    double pressure = 0.0;
    bool sameWindow = true;  // the event is the stage's window's
    bool stageShown = true;  // the stage and its ancestors are visible
};

// The stage's mouse presses and two-finger contacts, turned into director calls.
class StageInput {
public:
    enum class Press { none, down, dragging };

    explicit StageInput(DirectorPort& port) : port_(port) {}

    // True when the event is the face's (swallowed).
    bool handle(const StageEvent& event, const StageFrame& frame);
    // One contact frame; `pointer` is the pointer's face point.
    void handleFingers(std::span<const SmileVec2> fingers, bool stageShown, SmileVec2 pointer);
    void handleTrackpadPressure(double pressure, double now, bool stageShown, SmileVec2 pointer);
    // The pointer moved more than half a point at `now`.
    void pointerMoved(double now) { movedAt_ = now; }
    // The stage left its window or was hidden: any press or gesture ends without a click.
    void abandon();

    Press press() const { return press_; }
    bool fingersOn() const { return fingersOn_; }

    static SmileVec2 facePoint(QPointF point, const StageFrame& frame);

private:
    void resetFingers();

    DirectorPort& port_;
    Press press_ = Press::none;
    SmileFace::Zone pressZone_;
    QPointF pressPoint_;
    struct FingerStart {
        double length = 0.0;
        double angle = 0.0;
    };
    std::optional<FingerStart> fingerStart_;
    bool fingersOn_ = false;
    bool fingersRefused_ = false;
    double turned_ = 0.0;
    double lastAngle_ = 0.0;
    double movedAt_ = 0.0;
};

} // namespace tarvik
