#include "av_looper_player.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tarvik {

Q_LOGGING_CATEGORY(lcLoopingVideo, "tarvik.media.video")

namespace {

// Why `url` cannot be played as a file; empty when it can be tried.
QString unreadable(const QUrl& url)
{
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        path = u':' + url.path();
    else
        return QStringLiteral("not a file");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("missing");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (!info.isReadable())
        return QStringLiteral("unreadable");
    if (info.size() == 0)
        return QStringLiteral("empty");
    return {};
}

} // namespace

std::optional<QSize> largestScreenPixels(const QList<ScreenPixelSize>& screens)
{
    std::optional<QSize> largest;
    double largestArea = 0;
    for (const ScreenPixelSize& screen : screens) {
        const double w = screen.size.width() * screen.scale;
        const double h = screen.size.height() * screen.scale;
        if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > 1e6 || h > 1e6)
            continue;
        const QSize pixels(int(std::lround(w)), int(std::lround(h)));
        const double area = double(pixels.width()) * pixels.height();
        // Strictly larger: the first of equal screens keeps the cap.
        if (!largest || area > largestArea) {
            largest = pixels;
            largestArea = area;
        }
    }
    return largest;
}

AVLooperPlayer::AVLooperPlayer(QObject* parent) : QMediaPlayer(parent) {}

AVLooperPlayer* AVLooperPlayer::loopingPlayer(const QUrl& url, QObject* parent)
{
    QList<ScreenPixelSize> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({screen->size(), screen->devicePixelRatio()});
    return loopingPlayer(url, screens, parent);
}

AVLooperPlayer* AVLooperPlayer::loopingPlayer(const QUrl& url, const QList<ScreenPixelSize>& screens,
                                              QObject* parent)
{
    if (const QString problem = unreadable(url); !problem.isEmpty()) {
        qCWarning(lcLoopingVideo).noquote() << "no looping video of" << url.toDisplayString() << "-" << problem;
        return nullptr;
    }
    const auto cap = largestScreenPixels(screens);
    if (!cap) {
        qCWarning(lcLoopingVideo).noquote() << "no looping video of" << url.toDisplayString() << "- no screen";
        return nullptr;
    }
    auto* player = new AVLooperPlayer(parent);
    player->maximumResolution_ = *cap;
    connect(player, &QMediaPlayer::errorOccurred, player,
            [player](QMediaPlayer::Error, const QString& text) { player->reportFailure(text); });
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            player->reportFailure(player->errorString());
    });
    // Qt 6.4's FFmpeg backend ignores `loops` and stops at the end: the next round starts
    // here, once the backend has finished reporting the end. A file without a length, or one
    // that failed, is not restarted, so a broken file cannot spin.
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia || player->mediaStatus() != QMediaPlayer::EndOfMedia
            || player->duration() <= 0 || player->reported_)
            return;
        player->setPosition(0);
        player->play();
    }, Qt::QueuedConnection);
    player->setLoops(QMediaPlayer::Infinite);
    player->setSource(url);
    return player;
}

void AVLooperPlayer::reportFailure(const QString& why)
{
    // One line per player: a backend may report the same fault again on each attempt.
    if (reported_)
        return;
    reported_ = true;
    qCWarning(lcLoopingVideo).noquote() << "looping video" << source().toDisplayString() << "cannot play -"
                                        << (why.isEmpty() ? QStringLiteral("not a video") : why);
}

} // namespace tarvik
