#pragma once

#include "settings-window/settings_environment.h"
#include "settings-window/settings_window_mover.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;
class QScreen;
class QWindow;

namespace tarvik {

class AppPresence;
class CustomGifFolder;
class LoginItem;
class Scheduler;
class SettingsEnvironment;
class SettingsInnerPath;
class UserDefaults;
class WelkorManager;

// The settings window: made on first use and kept for the life of the process, shown on
// the asked pane and placed on the asked screen clear of notches held open; its frame is
// kept in the user defaults.
class SettingsWindow : public QObject {
    Q_OBJECT
public:
    struct Deps {
        UserDefaults* defaults = nullptr;
        AppPresence* presence = nullptr;
        Scheduler* scheduler = nullptr;
        // Outlines of the notches held open on a screen (every screen for none), in Qt's
        // coordinates.
        std::function<QList<QRectF>(QScreen*)> lockedOutlines;
        // -1 or +1, each with equal chance.
        std::function<int()> randomSide;
        SettingsWindowSpringMover::PumpFactory pumps;
        // What the panes reach besides the store and the scheduler.
        WelkorManager* welkorManager = nullptr;
        LoginItem* loginItem = nullptr;
        SettingsInnerPath* innerPath = nullptr;
        std::function<void(const QUrl&)> openUrl;
        std::function<void()> quit;
        std::function<void()> stopHudListener;
        std::function<void()> openCalendarSettings;
        SettingsEnvironment::Deps::Calendars calendars;
        CustomGifFolder* customGifs = nullptr;
        std::function<QObject*(const QString&)> sharedModel;
        QObject* wallpaper = nullptr;
        // Gives the window's engine what the program's engines have (image providers).
        std::function<void(QQmlEngine&)> setUpEngine;
    };

    explicit SettingsWindow(Deps deps, QObject* parent = nullptr);
    ~SettingsWindow() override;

    // Makes the window when there is none; false when it cannot be made.
    bool ensure();
    // Shows the window on `pane` (the current one when empty) and, when it was hidden,
    // places it on `screen` (the primary one when none).
    void open(const QString& pane = {}, QScreen* screen = nullptr);
    bool isVisible() const;
    QQuickWindow* window() const;
    QString currentPane() const;
    SettingsEnvironment* environment() const { return environment_; }

    // Back to the accessory policy unless this window stays open or `noteWindowOpen`.
    void restoreAccessoryPolicy(QWindow* closing, bool noteWindowOpen);

    // Moves the window when a notch held open covers its title bar.
    void moveClearOfNotch();
    SettingsWindowSpringMover* activeMover() const { return activeMover_; }
    bool lastMoveWentDown() const { return lastMoveWentDown_; }

Q_SIGNALS:
    // The window is about to close.
    void closing(QWindow* window);

private Q_SLOTS:
    // Resizes the window to its current pane: at once while hidden, else after the frame
    // that shows the pane.
    void followPaneSize();

private:
    void place(QScreen* screen);
    void bringForward();
    void saveFrame();
    void applySavedFrame();

    Deps deps_;
    std::unique_ptr<QQmlEngine> engine_;
    SettingsEnvironment* environment_ = nullptr;
    QPointer<QQuickWindow> window_;
    QPointer<SettingsWindowSpringMover> activeMover_;
    QMetaObject::Connection pendingResize_;
    bool lastMoveWentDown_ = false;
};

} // namespace tarvik
