#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvik {

// How long the moving glass waits, from a frame just shown, before it ticks again, given
// the time since its last tick and how long the window spent drawing since then: what is
// left of `intervalMs`, but at least twice that drawing time, and never past a second
// after the tick. A renderer that draws the glass on the processor then rests two-thirds of
// the time instead of drawing back to back; a fast one keeps the interval.
int pacedTickDelayMs(qint64 sinceTickMs, qint64 drawnMs, int intervalMs);

// The tick of the panel's moving glass: like a repeating timer of `interval`, paced by how
// long `window` spends drawing what each tick changed (the frames it asked for and those
// they in turn asked for).
class GlassTick : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit GlassTick(QObject *parent = nullptr);
    ~GlassTick() override;

    bool running() const { return running_; }
    void setRunning(bool running);
    int interval() const { return interval_; }
    void setInterval(int interval);
    QQuickWindow *window() const { return window_; }
    void setWindow(QQuickWindow *window);

    struct DrawMeter;

Q_SIGNALS:
    void triggered();
    void runningChanged();
    void intervalChanged();
    void windowChanged();

private:
    void fire();
    void frameShown();
    void unhook();
    // Hooked to the window's frames only while running: a stopped tick costs a morph nothing.
    void rehook();

    QTimer timer_;
    QPointer<QQuickWindow> window_;
    std::shared_ptr<DrawMeter> meter_;
    QMetaObject::Connection links_[3];
    qint64 tickedAt_ = -1;
    qint64 drawnAtTick_ = 0;
    int interval_ = 33;
    bool running_ = false;
};

} // namespace tarvik
