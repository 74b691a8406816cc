#pragma once

#include "app/windows/snapshot_transition.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWindow;
class QScreen;

namespace tarvik {

class FramePump;
class Scheduler;
class SnapshotPicture;

// A window that grows out of a point when shown and flies back toward the top of its
// screen when closed. Each transition is played on a picture of the window in a
// transparent window over the whole screen, so it needs a compositing manager; without
// one the window simply shows and closes. A request made during a transition is dropped.
class AnimatedWindow : public QObject {
    Q_OBJECT
public:
    using PumpFactory = std::function<std::unique_ptr<FramePump>(QQuickWindow*, std::function<void()>)>;
    struct Deps {
        Scheduler* clock = nullptr;
        QQmlEngine* engine = nullptr;
        // Whether translucent windows are drawn over what lies below on that screen.
        std::function<bool(QScreen*)> compositing;
        PumpFactory pumps;
        // The window's picture; a null image when it cannot be taken.
        std::function<QImage(QQuickWindow*)> capture;
    };

    // Takes the window. No screen: the primary one.
    AnimatedWindow(std::unique_ptr<QQuickWindow> window, QScreen* screen, std::optional<QPointF> openingOrigin,
                   Deps deps, QObject* parent = nullptr);
    ~AnimatedWindow() override;

    // Called when the close begins, and after the window has really closed.
    std::function<void()> whileClosing;
    std::function<void()> onClose;

    QQuickWindow* window() const;
    QRectF visibleFrame() const { return visibleFrame_; }
    bool isTransitioning() const { return phase_ != Phase::idle; }
    // The transition window while one runs.
    QQuickWindow* transitionWindow() const;
    SnapshotPicture* picture() const { return picture_; }

    // Centres the window in the visible frame and shows it, growing out of the opening
    // point when there is one.
    void showAnimated();
    // Closes through the flight back; the window's own close (title bar, Ctrl+W) comes here.
    void close();
    // One frame of the transition under way.
    void tick();

Q_SIGNALS:
    void transitionFinished(bool closing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { idle, capturing, animating };
    void animateThroughSnapshot(bool closing);
    void captured(bool closing);
    bool makeTransitionWindow();
    void ensurePump();
    void removeFakeWindow();
    void finishClose();
    void stopEarly(bool closing);
    QScreen* screen() const;

    std::unique_ptr<QQuickWindow> window_;
    QPointer<QScreen> screen_;
    std::optional<QPointF> openingOrigin_;
    QRectF visibleFrame_;
    Deps deps_;
    Phase phase_ = Phase::idle;
    bool closing_ = false;
    bool whileClosingCalled_ = false;
    bool allowClose_ = false;
    SnapshotTransition transition_;
    double startTime_ = 0;
    SnapshotPicture* picture_ = nullptr; // lives while a transition runs
    std::unique_ptr<QQuickWindow> fakeWindow_;
    std::unique_ptr<FramePump> pump_;
};

} // namespace tarvik
