/*
 * Shows and closes a window by moving a picture of it inside a separate transparent window that
 * covers the screen. showAnimated() and close() either act at once or enter
 * animateThroughSnapshot(), which waits until the real window has been drawn at zero opacity.
 * captured() then takes the picture and builds the transition window, and tick() moves the picture
 * until the transition's duration has passed. phase_ runs from capturing through animating back to
 * idle, and callbacks that arrive in the wrong phase do nothing. When a step fails, stopEarly()
 * completes the show or close without the animation.
 */
#include "animated_window.h"

#include "ui-kit/frame_pump.h"
#include "platform/scheduler.h"
#include "snapshot_picture.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvik_App_WindowsPlugin)

namespace tarvik {

Q_LOGGING_CATEGORY(lcAnimatedWindow, "tarvik.windows.animated")

namespace {
const QUrl kTransitionView(QStringLiteral("qrc:/Tarvik/App/Windows/AnimatedSnapshotView.qml"));
}

AnimatedWindow::AnimatedWindow(std::unique_ptr<QQuickWindow> window, QScreen* screen,
                               std::optional<QPointF> openingOrigin, Deps deps, QObject* parent)
    : QObject(parent), window_(std::move(window)), screen_(screen), openingOrigin_(openingOrigin),
      deps_(std::move(deps))
{
    // A screen that is gone (a rebuild) falls back to the primary one, never to a zero frame.
    if (!screen_)
        screen_ = QGuiApplication::primaryScreen();
    if (screen_)
        visibleFrame_ = screen_->availableGeometry();
    if (!deps_.capture)
        deps_.capture = [](QQuickWindow* w) { return w->grabWindow(); };
    if (window_)
        window_->installEventFilter(this);
}

AnimatedWindow::~AnimatedWindow()
{
    // The pump goes before the window it was made for, as its callback reaches into this object.
    pump_.reset();
    fakeWindow_.reset();
    if (window_)
        window_->removeEventFilter(this);
}

QQuickWindow* AnimatedWindow::window() const
{
    return window_.get();
}

QQuickWindow* AnimatedWindow::transitionWindow() const
{
    return fakeWindow_.get();
}

QScreen* AnimatedWindow::screen() const
{
    return window_ && window_->screen() ? window_->screen() : screen_.data();
}

bool AnimatedWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A close request from outside is refused and rerouted through close(), so the window stays
    // until finishClose() lets its own request pass. During a transition close() returns at once
    // and the request is simply dropped.
    if (watched == window_.get() && event->type() == QEvent::Close && !allowClose_) {
        event->ignore();
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void AnimatedWindow::showAnimated()
{
    if (!window_ || isTransitioning())
        return;
    if (screen_)
        window_->setScreen(screen_);
    window_->setGeometry(animated_window_rules::centredFrame(visibleFrame_, window_->size()).toRect());
    // Opening needs an origin to animate from as well as compositing; close() asks for compositing
    // only.
    const bool animate = openingOrigin_ && deps_.compositing && deps_.compositing(screen());
    if (!animate) {
        window_->setOpacity(1);
        window_->show();
        window_->requestActivate();
        qCDebug(lcAnimatedWindow) << "window shown";
        return;
    }
    animateThroughSnapshot(false);
}

void AnimatedWindow::close()
{
    if (!window_ || isTransitioning())
        return;
    // On this path whileClosing and onClose both run inside this call, in that order, and
    // transitionFinished is not emitted.
    if (!(deps_.compositing && deps_.compositing(screen()))) {
        if (whileClosing)
            whileClosing();
        finishClose();
        return;
    }
    animateThroughSnapshot(true);
}

void AnimatedWindow::animateThroughSnapshot(bool closing)
{
    phase_ = Phase::capturing;
    closing_ = closing;
    whileClosingCalled_ = false;
    if (!screen() || !deps_.clock) {
        stopEarly(closing);
        return;
    }
    // Drawn in place but unseen, so the picture matches what will show.
    window_->setOpacity(0);
    // The picture is taken in a later scheduler turn, not inside the window's frame signal. By
    // then this object may be gone or the phase changed, hence the guarded pointer and the checks
    // here and in captured().
    const QPointer<AnimatedWindow> self(this);
    const auto capture = [self, closing] {
        if (self && self->phase_ == Phase::capturing)
            self->deps_.clock->after(0, self, [self, closing] { self->captured(closing); });
    };
    // An exposed window can be captured straight away; one just shown may have no frame yet, so
    // the first frameSwapped starts the capture, once.
    if (window_->isVisible() && window_->isExposed()) {
        capture();
    } else {
        window_->show();
        if (window_->isExposed())
            capture();
        else
            connect(window_.get(), &QQuickWindow::frameSwapped, this, capture, Qt::SingleShotConnection);
    }
}

void AnimatedWindow::captured(bool closing)
{
    if (phase_ != Phase::capturing || !window_)
        return;
    const QImage image = deps_.capture(window_.get());
    QScreen* on = screen();
    if (image.isNull() || !on || !makeTransitionWindow()) {
        stopEarly(closing);
        return;
    }
    const QRect screenFrame = on->geometry();
    // The transition window covers the whole screen, so positions are relative to that screen's
    // corner: on a screen starting at x 1920, a window at x 2120 gets 200.
    const QRectF frame = QRectF(window_->geometry()).translated(-screenFrame.topLeft());
    if (closing) {
        const double offset = animated_window_rules::closeOffset(screenFrame, window_->geometry());
        transition_ = animated_window_rules::closeTransition(
            frame, offset, animated_window_rules::closeTilt(offset, screenFrame.width() * 0.5));
    } else {
        const QPointF origin = openingOrigin_.value_or(QPointF());
        const double shift = animated_window_rules::anchorShift(origin.x(), visibleFrame_, frame.width());
        transition_ = animated_window_rules::openTransition(frame, origin - screenFrame.topLeft(), shift);
    }
    picture_->setImage(image);
    // The picture has its starting frame before the transition window is shown, so nothing appears
    // out of place.
    picture_->setFrame(transition_.at(0));
    phase_ = Phase::animating;
    startTime_ = deps_.clock->now();
    if (closing && whileClosing) {
        whileClosingCalled_ = true;
        whileClosing();
    }
    fakeWindow_->show();
    fakeWindow_->raise();
    ensurePump();
}

// Members are set only at the end, so a failure returns false with picture_ and fakeWindow_
// untouched and the partial objects deleted.
bool AnimatedWindow::makeTransitionWindow()
{
    if (!deps_.engine)
        return false;
    QQmlComponent component(deps_.engine, kTransitionView);
    auto* picture = new SnapshotPicture(this);
    QObject* made = component.createWithInitialProperties({{QStringLiteral("picture"), QVariant::fromValue(picture)}});
    auto* root = qobject_cast<QQuickItem*>(made);
    if (!root) {
        qCWarning(lcAnimatedWindow).noquote() << component.errorString();
        delete made;
        delete picture;
        return false;
    }
    auto fake = std::make_unique<QQuickWindow>();
    fake->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                   | Qt::NoDropShadowWindowHint);
    // The alpha channel must be requested before the window is first shown, because the surface
    // format is fixed when the platform window is created.
    QSurfaceFormat format = fake->format();
    format.setAlphaBufferSize(8);
    fake->setFormat(format);
    fake->setColor(Qt::transparent);
    fake->setScreen(screen());
    fake->setGeometry(screen()->geometry());
    // The first call places the view in the window's scene, the second makes the window its owner,
    // so deleting the window deletes view and picture.
    root->setParentItem(fake->contentItem());
    root->setParent(fake.get());
    // Outlives the view's bindings: they are torn down before the root's children go.
    picture->setParent(root);
    root->setSize(screen()->geometry().size());
    picture_ = picture;
    fakeWindow_ = std::move(fake);
    return true;
}

void AnimatedWindow::ensurePump()
{
    if (pump_ || phase_ != Phase::animating || !fakeWindow_)
        return;
    if (deps_.pumps)
        pump_ = deps_.pumps(fakeWindow_.get(), [this] { tick(); });
    // The factory may have nothing to give yet, so each presented frame tries again. The unique
    // connection keeps repeated attempts from piling up.
    if (!pump_)
        connect(fakeWindow_.get(), &QQuickWindow::frameSwapped, this, &AnimatedWindow::ensurePump,
                Qt::UniqueConnection);
}

void AnimatedWindow::tick()
{
    if (phase_ != Phase::animating)
        return;
    // Progress comes from the clock, not from a count of frames, so skipped frames do not lengthen
    // the transition. The frame at or past the end is still set before cleaning up.
    const double t = deps_.clock->now() - startTime_;
    picture_->setFrame(transition_.at(t));
    if (t < transition_.duration())
        return;
    // Kept in a local because onClose could start another transition and overwrite closing_ before
    // the signal below is emitted.
    const bool closing = closing_;
    removeFakeWindow();
    if (closing)
        finishClose();
    else
        qCDebug(lcAnimatedWindow) << "window shown";
    Q_EMIT transitionFinished(closing);
}

void AnimatedWindow::removeFakeWindow()
{
    // Idle comes first, so a late frame signal or tick finds nothing to do during the teardown.
    phase_ = Phase::idle;
    pump_.reset();
    if (fakeWindow_) {
        // Possibly inside one of its own frame signals: it goes once they have returned.
        fakeWindow_->hide();
        fakeWindow_.release()->deleteLater();
    }
    picture_ = nullptr; // goes with the transition window
    if (window_)
        window_->setOpacity(1);
}

void AnimatedWindow::finishClose()
{
    if (window_) {
        // Raised just for this call, so that eventFilter() lets the close event through instead of
        // turning it into another close().
        allowClose_ = true;
        window_->close();
        allowClose_ = false;
    }
    if (onClose)
        onClose();
}

void AnimatedWindow::stopEarly(bool closing)
{
    // Nothing is left behind that would refuse the next request or hide the window.
    removeFakeWindow();
    if (closing) {
        if (whileClosing && !whileClosingCalled_)
            whileClosing();
        finishClose();
    } else if (window_) {
        window_->show();
        qCDebug(lcAnimatedWindow) << "window shown";
    }
    // Emitted here too, so whoever waits for the end of a transition hears of it even when no
    // animation ran.
    Q_EMIT transitionFinished(closing);
}

} // namespace tarvik
