#pragma once

#include "platform/scheduler.h"

#include <QEasingCurve>
#include <QQuickWindow>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class FramePump;

// The fold of the Liquid pane's surface tabs. With liquid glass off the tabs fold to half
// their height and the pane asks for that much less room; a switch while the pane is shown
// eases the pane's height (and so the window, which is sized to its pane) over 0.35 s on
// the window's frames, at once under reduce motion or without frames. During a shrink the
// tabs stay unfolded (`foldOverride` false) until the window has reached its new height.
class LiquidPaneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool transluscent READ transluscent WRITE setTransluscent NOTIFY transluscentChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool reduceMotion MEMBER reduceMotion_ NOTIFY reduceMotionChanged)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QObject* scheduler READ scheduler WRITE setScheduler NOTIFY schedulerChanged)
    // undefined while unset.
    Q_PROPERTY(QVariant foldOverride READ foldOverride NOTIFY foldChanged)
    Q_PROPERTY(bool folded READ folded NOTIFY foldChanged)
    // How much less height the pane asks for now, 0 to `foldDistance`.
    Q_PROPERTY(double heightCut READ heightCut NOTIFY heightCutChanged)
    Q_PROPERTY(bool resizing READ resizing NOTIFY resizingChanged)
    Q_PROPERTY(double foldDistance READ foldDistance CONSTANT)
public:
    using PumpFactory = std::function<std::unique_ptr<FramePump>(QQuickWindow*, std::function<void()>)>;

    static constexpr double kFoldDistance = 259;
    static constexpr double kResizeSeconds = 0.35;

    explicit LiquidPaneState(QObject* parent = nullptr);
    ~LiquidPaneState() override;

    bool transluscent() const { return transluscent_.value_or(true); }
    void setTransluscent(bool on);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    QObject* scheduler() const;
    void setScheduler(QObject* scheduler);
    void setClock(Scheduler* clock) { clock_ = clock; }
    void setPumps(PumpFactory pumps) { pumps_ = std::move(pumps); }

    QVariant foldOverride() const { return foldOverride_ ? QVariant(*foldOverride_) : QVariant(); }
    bool folded() const { return foldOverride_.value_or(!transluscent()); }
    double heightCut() const { return heightCut_; }
    bool resizing() const { return pump_ != nullptr; }
    double foldDistance() const { return kFoldDistance; }

    // One frame of a running resize.
    void tick();

Q_SIGNALS:
    void transluscentChanged();
    void shownChanged();
    void reduceMotionChanged();
    void windowChanged();
    void schedulerChanged();
    void foldChanged();
    void heightCutChanged();
    void resizingChanged();

private:
    void setFoldOverride(std::optional<bool> value);
    void setHeightCut(double cut);
    void stopResize();

    std::optional<bool> transluscent_;
    bool shown_ = false;
    bool reduceMotion_ = false;
    QPointer<QQuickWindow> window_;
    QPointer<Scheduler> clock_;
    PumpFactory pumps_;
    std::unique_ptr<FramePump> pump_;
    std::unique_ptr<FramePump> retired_;
    QEasingCurve easing_{QEasingCurve::BezierSpline};
    std::optional<bool> foldOverride_;
    double heightCut_ = 0;
    double fromCut_ = 0;
    double toCut_ = 0;
    double startTime_ = 0;
};

} // namespace tarvik
