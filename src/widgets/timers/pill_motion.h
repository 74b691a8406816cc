#pragma once

#include "glass/buttons/glass_warp_driver.h"

#include <QMatrix4x4>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class GlassFrameTicker;
class MonotonicClock;

// Where the creator's pill stands over the three wheels of a wheel area `areaWidth` wide:
// on the focused column at rest, following the pointer inside the wheel band, snapping
// onto a column within 13.5 pt of its centre (which focuses that wheel) and leaning
// softly toward the pointer in between. Pointer moves, scrubs and wheel clicks pull its
// glass; the pull springs back on a frame ticker that stops once it settles.
class PillMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY geometryChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY geometryChanged)
    Q_PROPERTY(int focusedWheel READ focusedWheel WRITE setFocusedWheel NOTIFY focusedWheelChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY geometryChanged)
    Q_PROPERTY(double restWidth READ restWidth NOTIFY geometryChanged)
    Q_PROPERTY(double pillWidth READ pillWidth NOTIFY geometryChanged)
    Q_PROPERTY(double pillX READ pillX NOTIFY pillXChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
    Q_PROPERTY(double warpX READ warpX NOTIFY warpChanged)
    Q_PROPERTY(double warpY READ warpY NOTIFY warpChanged)
    // The user-glass pill's bend: its warp on a pill of pillWidth x 48 with the lens sigma.
    Q_PROPERTY(QMatrix4x4 glassTransform READ glassTransform NOTIFY warpChanged)
public:
    static constexpr double kGap = 5.0;
    static constexpr double kSnap = 13.5;
    static constexpr double kBand = 48.0;

    static constexpr double kKick = 14.0;

    explicit PillMotion(QObject* parent = nullptr);
    ~PillMotion() override;

    double areaWidth() const { return width_; }
    void setAreaWidth(double w);
    double areaHeight() const { return height_; }
    void setAreaHeight(double h);
    int focusedWheel() const { return focused_; }
    void setFocusedWheel(int i);

    double columnWidth() const { return std::max((width_ - 10.0) / 3.0, 0.0); }
    double pitch() const { return columnWidth() + kGap; }
    double centre(int i) const { return i * pitch() + columnWidth() / 2.0; }
    double restWidth() const { return std::max(columnWidth() - 4.0, 0.0); }
    double pillWidth() const { return columnWidth() + 20.0; }
    double pillX() const { return pillX_ ? *pillX_ : centre(focused_); }
    bool hovering() const { return hovering_; }

    Q_INVOKABLE bool isInWheelBand(double x, double y) const;
    // A pointer at (x, y) of the wheel area.
    Q_INVOKABLE void hover(double x, double y);
    Q_INVOKABLE void endHover();
    // The pill's centre for a pointer at x between columns (the soft lean).
    double leanedX(double x) const;

    const BubbleWarp& warp() const { return warp_; }
    double warpX() const { return warp_.pull.x(); }
    double warpY() const { return warp_.pull.y(); }
    const GlassWarpDriver& driver() const { return driver_; }
    QMatrix4x4 glassTransform() const;
    // The native morph runs where our native glass runs and the desktop allows it.
    Q_INVOKABLE bool usesNativeGlass(bool privateGlassAvailable, bool reduceTransparency,
                                     bool increasedContrast) const;
    // Kicks the glass by `engine` and adds `stretch` (each axis kept within 270); a
    // movement that is not finite is dropped.
    Q_INVOKABLE void feed(double dx, double dy, double sx = 0, double sy = 0);
    // A wheel's trackpad scrub and its end; a mouse-wheel click.
    Q_INVOKABLE void scrub(double dx, double dy);
    Q_INVOKABLE void endScrub();
    Q_INVOKABLE void wheelTick(double dx, double dy);
    // One frame of the pull's spring; false once settled (the ticker stops).
    bool step(double dt, double now);
    bool ticking() const;
    // Tests: their clock, and frames through `start` instead of the frame ticker.
    void setTestHooks(MonotonicClock* clock, std::function<void()> start);

Q_SIGNALS:
    void geometryChanged();
    void focusedWheelChanged();
    void focusChangedByPointer(int wheel, int kick); // kick +14 to the right, -14 to the left
    void pillXChanged();
    void hoveringChanged();
    void warpChanged();
    // Every frame of the pull, for glass that rebuilds its outline without a view update.
    void stepped();

private:
    void followPointer(double x);
    void settle();
    void setPillX(std::optional<double> x);
    void setHovering(bool on);
    void calmWarp();
    void startTicker();
    double now() const;

    double width_ = 0;
    double height_ = 0;
    int focused_ = 1;
    std::optional<double> pillX_;
    bool hovering_ = false;
    std::optional<QPointF> lastHover_;
    bool wheelGesture_ = false;
    BubbleWarp warp_;
    GlassWarpDriver driver_;
    std::unique_ptr<GlassFrameTicker> ticker_;
    MonotonicClock* clock_ = nullptr;
    std::function<void()> starter_;
};

} // namespace tarvik
