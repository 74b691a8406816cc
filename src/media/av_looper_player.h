#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqml.h>

#include <optional>

namespace tarvik {

Q_DECLARE_LOGGING_CATEGORY(lcLoopingVideo)

// A screen as the decode cap sees it: its logical size and device pixel ratio.
struct ScreenPixelSize {
    QSizeF size;
    double scale = 1;
};

// The pixel size of the largest screen by area, the first of equal ones; none without a
// screen of a finite, positive size.
std::optional<QSize> largestScreenPixels(const QList<ScreenPixelSize>& screens);

// A player for background videos. Made by `loopingPlayer`, it loops its file (seamlessly
// where the backend honours `loops`; Qt 6.4's FFmpeg backend restarts with a short seam);
// made the standard way, it plays its source once like any other player. It has no audio
// output: it stays silent, and when it plays is up to the caller, as is its playback rate.
class AVLooperPlayer : public QMediaPlayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by MediaViews.loopingPlayer")
    // The largest screen's pixel size when the player was made; invalid when uncapped. Qt 6.4
    // offers no way to cap the decoded size, so this is only kept for a backend that can.
    Q_PROPERTY(QSize maximumResolution READ maximumResolution CONSTANT)
public:
    explicit AVLooperPlayer(QObject* parent = nullptr);

    // A looping player of `url` (a local file or a Qt resource), paused; null, with one log
    // line, when the file is missing or unreadable or there is no screen. A file that turns
    // out not to decode is reported once, when the player finds out.
    static AVLooperPlayer* loopingPlayer(const QUrl& url, QObject* parent = nullptr);
    static AVLooperPlayer* loopingPlayer(const QUrl& url, const QList<ScreenPixelSize>& screens,
                                         QObject* parent = nullptr);

    QSize maximumResolution() const { return maximumResolution_; }

private:
    void reportFailure(const QString& why);

    QSize maximumResolution_;
    bool reported_ = false;
};

} // namespace tarvik
