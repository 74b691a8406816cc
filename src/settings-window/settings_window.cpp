/*
 * Builds the settings window from QML on first use, shows it on a requested pane, and looks after
 * its size, position and saved frame. open() drives this: ensure() makes the engine and window,
 * then a hidden window gets its screen, saved frame and placement, while a visible one is only
 * brought forward and moved off a covering outline. The geometry rules in settings_window and
 * spring_move work in the coordinates that toYUp() gives, so frames are converted before those
 * calls and back with toQt() after. restoreAccessoryPolicy() is the counterpart of the policy
 * change in open().
 */
#include "settings_window.h"

#include "platform/app_presence.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-window/settings_environment.h"
#include "settings-window/settings_panes.h"
#include "settings-window/settings_window_rules.h"
#include "settings-window/spring_move.h"
#include "ui-kit/motion/screen_coords.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

// A statically linked QML module is not registered unless something refers to its plugin. The
// macro declares global symbols, so it stays outside the namespace.
Q_IMPORT_QML_PLUGIN(Tarvik_SettingsWindowPlugin)

namespace tarvik {

Q_LOGGING_CATEGORY(lcSettingsWindow, "tarvik.settingswindow")

namespace {
// A title bar kept inside the visible frame is at least this high, also without a
// window manager's frame.
constexpr double kMinTitleBar = 28;

QRectF primaryGeometry()
{
    // Without a primary screen the conversions get an empty rectangle instead of a null pointer.
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QRectF(primary->geometry()) : QRectF();
}
} // namespace

SettingsWindow::SettingsWindow(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps))
{
    SettingsEnvironment::Deps env;
    env.store = deps_.defaults;
    env.scheduler = deps_.scheduler;
    env.welkorManager = deps_.welkorManager;
    env.loginItem = deps_.loginItem;
    env.innerPath = deps_.innerPath;
    env.openUrl = deps_.openUrl;
    env.quit = deps_.quit;
    env.stopHudListener = deps_.stopHudListener;
    env.openCalendarSettings = deps_.openCalendarSettings;
    env.calendars = deps_.calendars;
    env.customGifs = deps_.customGifs;
    env.sharedModel = deps_.sharedModel;
    env.wallpaper = deps_.wallpaper;
    env.appVersion = QCoreApplication::applicationVersion();
    env.communityUrl = QUrl(QStringLiteral(TARVIK_COMMUNITY_URL));
    if (const QString address = QStringLiteral(TARVIK_SUPPORT_EMAIL); !address.isEmpty())
        env.supportEmailUrl = QUrl(QStringLiteral("mailto:") + address);
    environment_ = new SettingsEnvironment(std::move(env), this);
}

SettingsWindow::~SettingsWindow()
{
    // The window has to go first: its QML objects belong to engine_, a member destroyed after this
    // body, and read environment_, a child that QObject's destructor deletes later still.
    delete window_.data();
}

bool SettingsWindow::ensure()
{
    if (window_)
        return true;
    // The engine survives a failed attempt to make the window, so the next attempt reuses it and
    // the setup hook does not run twice.
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        // Static modules live in the resources; this Qt does not look there by itself.
        engine_->addImportPath(QStringLiteral("qrc:/"));
        if (deps_.setUpEngine)
            deps_.setUpEngine(*engine_);
    }
    QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/Tarvik/SettingsWindow/SettingsWindow.qml")));
    // Given as initial properties so that `panes` and `env` are set before creation completes, not
    // after the first bindings have looked for them.
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("panes"), toVariantList(settingsPanes())},
         {QStringLiteral("env"), QVariant::fromValue<QObject*>(environment_)}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    // Reached when the component fails to load, where `made` is null, and when its root is not a
    // window, where the object has to be deleted here. window_ stays empty, so a later open()
    // tries again.
    if (!window) {
        qCWarning(lcSettingsWindow) << "settings window not made:" << component.errorString();
        delete made;
        return false;
    }
    window_ = window;

    if (deps_.defaults) {
        // A frame that cannot be used is removed here, before open() goes on to applySavedFrame().
        const QVariant saved = deps_.defaults->persistentObject(settings_window::frameKey());
        if (saved.isValid() && settings_window::savedFrameUnusable(saved.toString()))
            deps_.defaults->removeObject(settings_window::frameKey());
    }

    // The other panes warm up once the first frame is out; frames are swapped off the GUI
    // thread, so the word comes back queued, once.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = connect(
        window, &QQuickWindow::frameSwapped, this,
        [window = QPointer<QQuickWindow>(window), firstFrame] {
            // The connection sits in a shared pointer because connect() returns it only after the
            // lambda has been made, and the lambda needs it to disconnect itself.
            QObject::disconnect(*firstFrame);
            if (window)
                window->setProperty("firstFrameShown", true);
        },
        Qt::QueuedConnection);

    const QSize paneSize = window->property("paneSize").toSizeF().toSize();
    if (!paneSize.isEmpty())
        window->resize(paneSize);
    const int sizeProperty = window->metaObject()->indexOfProperty("paneSize");
    if (sizeProperty >= 0) {
        const QMetaMethod notify = window->metaObject()->property(sizeProperty).notifySignal();
        // paneSize is looked up by name in the QML object, so its change signal has no C++ member
        // to point to and both ends are joined as QMetaMethods. followPaneSize() must stay a slot
        // or invokable, or indexOfMethod() will not find it.
        connect(window, notify, this, metaObject()->method(metaObject()->indexOfMethod("followPaneSize()")));
    }

    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible && window_)
            Q_EMIT closing(window_);
    });
    // Connected after the initial resize above, so that resize is not taken for a change worth
    // saving.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, signal, this, &SettingsWindow::saveFrame);
    return true;
}

QString SettingsWindow::currentPane() const
{
    if (!window_)
        return {};
    const QList<SettingsPane> panes = settingsPanes();
    const int index = window_->property("currentIndex").toInt();
    return index >= 0 && index < panes.size() ? panes[index].identifier : QString();
}

QQuickWindow* SettingsWindow::window() const
{
    return window_;
}

bool SettingsWindow::isVisible() const
{
    return window_ && window_->isVisible();
}

void SettingsWindow::open(const QString& pane, QScreen* screen)
{
    if (!ensure())
        return;
    // Noted before anything is shown, as show() below would change the answer.
    const bool wasHidden = !window_->isVisible();
    if (deps_.presence)
        deps_.presence->setActivationPolicy(AppPresence::Policy::regular);

    const int index = settingsPaneIndex(settingsPanes(), pane);
    // An unknown identifier leaves the current pane as it is. Setting the index before show() lets
    // a hidden window take the new pane's size at once.
    if (index >= 0)
        window_->setProperty("currentIndex", index);

    if (wasHidden) {
        QScreen* target = screen ? screen : QGuiApplication::primaryScreen();
        if (!target)
            target = window_->screen();
        if (target)
            window_->setScreen(target);
        // The order matters. The saved frame goes on while the window is hidden; frame margins may
        // be known only after show(), so place() follows it. place() works out the position from
        // the frame size and the screen, so with a target screen it is the saved size that lasts,
        // not the saved position.
        applySavedFrame();
        window_->show();
        if (target)
            place(target);
        bringForward();
    } else {
        // Opening an open window does not move it, apart from clearing a notch.
        bringForward();
        moveClearOfNotch();
    }
    // Covers an opening that caused no move or resize signal while visible.
    saveFrame();
}

void SettingsWindow::followPaneSize()
{
    if (!window_)
        return;
    auto resize = [window = window_] {
        const QSize size = window->property("paneSize").toSizeF().toSize();
        if (!size.isEmpty() && size != window->size())
            window->resize(size);
    };
    // A hidden window swaps no frames, so waiting for one would hold the resize back; it is done
    // directly.
    if (!window_->isVisible()) {
        resize();
        return;
    }
    // After the frame that shows the new pane; one resize for any number of changes before.
    if (pendingResize_)
        return;
    pendingResize_ = connect(
        window_, &QQuickWindow::frameSwapped, this,
        [this, resize] {
            // The handle is cleared first so that the next change can wait for a frame of its own.
            // The size is read only now, so of several changes the last one counts.
            disconnect(pendingResize_);
            pendingResize_ = {};
            resize();
        },
        Qt::QueuedConnection);
    // Asks for a frame, since without anything to repaint none might come and the resize would
    // stay pending.
    window_->requestUpdate();
}

void SettingsWindow::applySavedFrame()
{
    if (!deps_.defaults)
        return;
    const QVariant saved = deps_.defaults->object(settings_window::frameKey());
    if (!saved.isValid())
        return;
    const std::optional<QRect> frame = settings_window::parseFrame(saved.toString());
    // Frames under the minimum size are ignored, and the window keeps the size it has from its
    // pane.
    if (frame && frame->width() >= settings_window::kMinSavedWidth
        && frame->height() >= settings_window::kMinSavedHeight)
        window_->setGeometry(*frame);
}

void SettingsWindow::place(QScreen* screen)
{
    const QRectF primary = primaryGeometry();
    const QMargins margins = window_->frameMargins();
    // Placement works on the outer frame: content of 700 by 500 with a top margin of 28 and no
    // others counts as 700 by 528.
    const QSizeF frameSize(window_->width() + margins.left() + margins.right(),
                           window_->height() + margins.top() + margins.bottom());
    QList<QRectF> outlines;
    if (deps_.lockedOutlines) {
        for (const QRectF& outline : deps_.lockedOutlines(screen))
            outlines << toYUp(outline, primary);
    }
    // A top margin of 0 still reserves 28 for the title bar, while a margin of 40 is used as it
    // is.
    const QRectF placed = settings_window::placeWindow(frameSize, toYUp(QRectF(screen->geometry()), primary),
                                                       toYUp(QRectF(screen->availableGeometry()), primary),
                                                       outlines, std::max<double>(margins.top(), kMinTitleBar));
    window_->setFramePosition(toQt(placed, primary).topLeft().toPoint());
}

void SettingsWindow::bringForward()
{
    // raise() does not bring back a minimized window, so it is restored first.
    if (window_->windowStates() & Qt::WindowMinimized)
        window_->showNormal();
    window_->raise();
    window_->requestActivate();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive || !deps_.scheduler)
        return;
    QPointer<QQuickWindow> window(window_);
    // The first request can come before the application is active, so it is repeated once from the
    // scheduler. By then the window may be gone or hidden, or the application active, so each is
    // checked again.
    deps_.scheduler->after(0, this, [window] {
        if (window && window->isVisible() && QGuiApplication::applicationState() != Qt::ApplicationActive) {
            window->raise();
            window->requestActivate();
        }
    });
}

void SettingsWindow::saveFrame()
{
    // The geometry of a hidden window is left out, so the preparations in open() do not overwrite
    // the saved frame.
    if (!deps_.defaults || !window_ || !window_->isVisible())
        return;
    const QString text = settings_window::frameText(window_->geometry());
    // One drag sends many signals; the comparison avoids writing the same text again.
    if (deps_.defaults->object(settings_window::frameKey()).toString() != text)
        deps_.defaults->setObject(settings_window::frameKey(), text);
}

void SettingsWindow::restoreAccessoryPolicy(QWindow* closing, bool noteWindowOpen)
{
    // The closing window may still report itself visible, so it does not count as a reason to keep
    // the regular policy.
    if (window_ && window_.data() != closing && window_->isVisible())
        return;
    if (noteWindowOpen || !deps_.presence)
        return;
    deps_.presence->setActivationPolicy(AppPresence::Policy::accessory);
}

void SettingsWindow::moveClearOfNotch()
{
    if (!window_)
        return;
    const QRectF primary = primaryGeometry();
    const double titleBar = window_->frameMargins().top();
    const QRectF frame = toYUp(QRectF(window_->frameGeometry()), primary);
    const QRectF band = spring_move::titleBand(frame, titleBar);
    // Written as a negation so that a NaN height ends here too, not just zero or less.
    if (!(band.height() > 0) || !deps_.lockedOutlines)
        return;
    QScreen* screen = window_->screen();
    QList<QRectF> outlines;
    for (const QRectF& outline : deps_.lockedOutlines(screen))
        outlines << toYUp(outline, primary);
    const std::optional<QRectF> covering = spring_move::coveringOutline(band, outlines);
    if (!covering)
        return;
    std::optional<QRectF> bounds;
    if (screen)
        bounds = toYUp(QRectF(screen->availableGeometry()), primary);
    const auto up = spring_move::search(spring_move::Family::upward, frame, titleBar, *covering, bounds);
    const auto down = spring_move::search(spring_move::Family::downward, frame, titleBar, *covering, bounds);
    // The direction of the last move is handed in and updated below, so one choice can take the
    // previous one into account.
    const std::optional<spring_move::Choice> choice = spring_move::choose(frame, up, down, lastMoveWentDown_);
    if (!choice)
        return;
    lastMoveWentDown_ = choice->wentDown;
    const int side = deps_.randomSide ? deps_.randomSide() : 1;
    const QPointF controlYUp = spring_move::controlPoint(frame.topLeft(), choice->frame.topLeft(), side);
    // toQt() converts rectangles, so the control point borrows the frame's size. That way it is
    // shifted just as the end position is, and both are top-left corners of the frame.
    const QPointF control = toQt(QRectF(controlYUp, frame.size()), primary).topLeft();
    const QPointF end = toQt(choice->frame, primary).topLeft();

    if (activeMover_) {
        // Two movers running at once would both set the position, so the earlier one is stopped
        // before the next is made.
        activeMover_->stop();
        activeMover_->deleteLater();
    }
    if (!deps_.scheduler)
        return;
    auto* mover = new SettingsWindowSpringMover(window_, control, end, *deps_.scheduler, deps_.pumps, this);
    activeMover_ = mover;
    // Connected before start(), so a mover that stops at once is still deleted.
    connect(mover, &SettingsWindowSpringMover::stopped, mover, &QObject::deleteLater);
    mover->start();
}

} // namespace tarvik
