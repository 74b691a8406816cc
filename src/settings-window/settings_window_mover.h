#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;

namespace tarvik {

class FramePump;
class Scheduler;

// Moves a window along a curved spring path, once per frame of that window, timed by the
// scheduler's clock. Ends at the end point, when the window goes, or as soon as anything
// else moves the window by more than a point. Points are window frame positions in Qt's
// coordinates.
class SettingsWindowSpringMover : public QObject {
    Q_OBJECT
public:
    using PumpFactory = std::function<std::unique_ptr<FramePump>(QQuickWindow*, std::function<void()>)>;

    SettingsWindowSpringMover(QQuickWindow* window, QPointF control, QPointF end, Scheduler& clock,
                              PumpFactory pumps, QObject* parent = nullptr);
    ~SettingsWindowSpringMover() override;

    void start();
    void stop();
    bool isRunning() const;
    void tick();

    QPointF end() const { return end_; }

Q_SIGNALS:
    void stopped();

private:
    QPointer<QQuickWindow> window_;
    QPointF start_point_;
    QPointF control_;
    QPointF end_;
    std::optional<double> startTime_;
    QPoint lastOrigin_;
    Scheduler& clock_;
    PumpFactory pumps_;
    std::unique_ptr<FramePump> link_;
};

} // namespace tarvik
