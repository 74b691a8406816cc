#pragma once

#include "media/av_looper_player.h"
#include "media/media_controls.h"
#include "media/media_manager.h"
#include "platform/scheduler.h"

#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QJSEngine>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>


namespace tarvik {

class ApplicationIconCache;
class Haptics;

// The shared now-playing model as the QML singleton `MediaManager`; the composition root
// owns it.
struct MediaManagerForeign {
    Q_GADGET
    QML_FOREIGN(MediaManager)
    QML_NAMED_ELEMENT(MediaManager)
    QML_SINGLETON
public:
    // Inline, so that only the type registration needs the composition root's definition.
    static MediaManager* create(QQmlEngine*, QJSEngine*)
    {
        MediaManager* model = &MediaManager::shared();
        QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
        return model;
    }
};

struct MediaControlsForeign {
    Q_GADGET
    QML_FOREIGN(MediaControls)
    QML_NAMED_ELEMENT(MediaControls)
    QML_UNCREATABLE("made by MediaViews.controls")
};

// What the media views need besides the model: the rules of their buttons, made with the
// program's haptics, and the geometry of their triangles and video frame.
class MediaViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QEasingCurve skipEasing READ skipEasing CONSTANT)
    Q_PROPERTY(int skipDuration READ skipDuration CONSTANT)
    Q_PROPERTY(QColor nonShockingWhite READ nonShockingWhite CONSTANT)
    // The empty face's players: {id, name, icon}, once the first scan has answered.
    Q_PROPERTY(QVariantList installedPlayers READ installedPlayers NOTIFY installedPlayersChanged)
    // The output volume, 0 to 1, that the media animations scale by.
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    // Moves on each time an icon asked for has been looked up: views read icons again.
    Q_PROPERTY(int iconsLoaded READ iconsLoaded NOTIFY iconsLoadedChanged)
public:
    struct Collaborators {
        MediaManager* shared = nullptr;
        Haptics* haptics = nullptr;
        std::function<bool()> disableHaptics; // read at each tap
        QColor nonShockingWhite;
        Scheduler* scheduler = nullptr; // the animations' pause timers
        // A whole number in lo...hi inclusive; seeded in tests.
        std::function<int(int, int)> random;
        // Brings the running player of an id forward; false when none runs.
        std::function<bool(const QString&)> raisePlayer;
        // Answers on the GUI thread, unless `context` is gone, with the first of the
        // desktop ids that is installed (empty: none); looks off the GUI thread.
        std::function<void(const QStringList&, QObject* context, std::function<void(QString)>)> findInstalledApp;
        std::function<void(const QString&)> openApp;
        // Looks for the known players off the GUI thread and answers on it, unless
        // `context` is gone.
        std::function<void(QObject* context, std::function<void(QList<media_rules::InstalledPlayer>)>)> scanPlayers;
        // Opens a web link in the browser.
        std::function<void(const QString&)> openUrl;
        // The installed applications' icons by desktop id, each looked up once off the GUI
        // thread; none: no icons.
        ApplicationIconCache* icons = nullptr;
    };

    // Built by the composition root from the program's services.
    static MediaViews& shared();
    static MediaViews* create(QQmlEngine*, QJSEngine*)
    {
        MediaViews* views = &shared();
        QJSEngine::setObjectOwnership(views, QJSEngine::CppOwnership);
        return views;
    }

    explicit MediaViews(Collaborators collaborators, QObject* parent = nullptr);

    // Button rules over `mediaControls` (the track buttons go to the shared model), owned
    // by `owner`, the view that asks.
    Q_INVOKABLE tarvik::MediaControls* controls(tarvik::MediaManager* mediaControls, QObject* owner) const;

    // A track triangle (0 incoming, 1 lead, 2 trailing): scale, offset, opacity, fillAlpha.
    Q_INVOKABLE QVariantMap trianglePose(int triangle, bool moved, bool hovering) const;

    // The video's frame in the view, or an invalid rectangle when the video fills the view.
    Q_INVOKABLE QRectF videoFrame(QSizeF view, QSizeF video, double anchor) const;

    // A looping, silent, paused player of the video `url` (a local file or a Qt resource),
    // owned by `owner`; null, with one log line, when it cannot be made. Qt Multimedia
    // starts with the first one.
    Q_INVOKABLE tarvik::AVLooperPlayer* loopingPlayer(const QUrl& url, QObject* owner) const;

    // The skip spring of the track buttons as an easing curve over `skipDuration` ms.
    QEasingCurve skipEasing() const;
    int skipDuration() const;
    QColor nonShockingWhite() const { return c_.nonShockingWhite; }

    Scheduler* scheduler() const { return c_.scheduler; }
    const std::function<int(int, int)>& random() const { return c_.random; }
    double volume() const { return volume_; }
    void setVolume(double volume);

    // The animation colour: the cover's average colour (invalid: none) brightened, or
    // "nonShockingWhite".
    Q_INVOKABLE QColor tint(const QColor& average, bool automaticallyColored) const;
    // The raw value of the media animation `effect` names; the spectrograph for anything
    // that is not one.
    Q_INVOKABLE static QString effectOf(const QVariant& effect);
    // The cover's click: the playing track's player comes forward, started only when it
    // no longer runs (a browser that plays opens as the browser).
    Q_INVOKABLE void openPlayer();
    // The icon of the source chip for `desktopId`: a stand-in when the application has none
    // or until it has been looked up.
    Q_INVOKABLE QImage sourceIcon(const QString& desktopId) const;
    // The playing application's badge: null when it has no icon or until it has been looked
    // up, which the first ask starts off the GUI thread.
    Q_INVOKABLE QImage appIcon(const QString& desktopId) const;
    int iconsLoaded() const { return iconsLoaded_; }
    // Looks for the installed players once per process; later calls reuse that scan.
    Q_INVOKABLE void scanPlayersOnce();
    QVariantList installedPlayers() const;
    // An empty face's player button: the player is asked to play once it is on the bus, and
    // started or brought forward.
    Q_INVOKABLE void startPlayer(const QString& desktopId, const QString& name);
    // The web button: the model listens afresh, and the video site opens in the browser.
    Q_INVOKABLE void openWebVideo();
    static inline const QString kWebVideoUrl = QStringLiteral("https://www.youtube.com/");

    // A Nook tile `cells` grid cells wide, 50 pt a cell, held to the row's 1 to 100 cells.
    Q_INVOKABLE double tileWidth(double cells) const;

Q_SIGNALS:
    void volumeChanged();
    void installedPlayersChanged();
    void iconsLoadedChanged();

private:
    void iconLoaded(const QString& desktopId);

    Collaborators c_;
    mutable QSet<QString> loadingIcons_;
    int iconsLoaded_ = 0;
    double volume_ = 1;
    bool scanStarted_ = false;
    QList<media_rules::InstalledPlayer> players_;
};

} // namespace tarvik
