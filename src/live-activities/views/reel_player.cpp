/*
 * Draws an animated image file, first an intro and then a loop, into a Qt Quick item. The setters
 * for the reel and the token only mark a restart as pending; restart() picks the clip, play()
 * builds a new QMovie for it, and each frame signal copies the image into frame_ for paint().
 * updatePlayback() pauses the movie while the item is invisible or has no window.
 */
#include "reel_player.h"

#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QQuickWindow>

namespace tarvik {

namespace {

// QMovie takes file names, not URLs: qrc:/a/b.webp becomes :/a/b.webp.
QString reelFilePath(const QUrl& url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.toLocalFile();
}

} // namespace

BluetoothReelPlayer::BluetoothReelPlayer(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // The limit is global to the process, so a static initialiser sets it once, with the first
    // player.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kAllocationLimitMB);
        return true;
    }();
    (void)limited;
    setFlag(ItemHasContents, true);
}

// Defined here because destroying movie_ needs the full QMovie type, which the header only
// forward-declares.
BluetoothReelPlayer::~BluetoothReelPlayer() = default;

void BluetoothReelPlayer::setIntro(const QUrl& url)
{
    if (url == intro_)
        return;
    intro_ = url;
    Q_EMIT reelChanged();
    scheduleRestart();
}

void BluetoothReelPlayer::setLoop(const QUrl& url)
{
    if (url == loop_)
        return;
    loop_ = url;
    Q_EMIT reelChanged();
    scheduleRestart();
}

void BluetoothReelPlayer::setToken(int token)
{
    if (token == token_)
        return;
    token_ = token;
    Q_EMIT reelChanged();
    scheduleRestart();
}

void BluetoothReelPlayer::setEdgeLight(bool on)
{
    if (on == edgeLight_)
        return;
    edgeLight_ = on;
    Q_EMIT edgeLightChanged();
    update();
}

bool BluetoothReelPlayer::playing() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

void BluetoothReelPlayer::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    if (restartPending_)
        restart();
}

void BluetoothReelPlayer::scheduleRestart()
{
    // Several inputs set in one binding pass give one restart, with the newest values.
    if (restartPending_)
        return;
    restartPending_ = true;
    // Before completion only the flag is set; componentComplete() then runs the restart.
    if (isComponentComplete())
        QMetaObject::invokeMethod(this, &BluetoothReelPlayer::restart, Qt::QueuedConnection);
}

void BluetoothReelPlayer::restart()
{
    if (!restartPending_)
        return;
    restartPending_ = false;
    frame_ = QImage();
    if (!intro_.isEmpty())
        play(intro_, true);
    else if (!loop_.isEmpty())
        play(loop_, false);
    else {
        movie_.reset();
        current_ = QUrl();
        Q_EMIT playingChanged();
        update();
    }
}

void BluetoothReelPlayer::play(const QUrl& url, bool once)
{
    movie_ = std::make_unique<QMovie>(reelFilePath(url));
    current_ = url;
    movie_->setCacheMode(QMovie::CacheNone);
    QMovie* movie = movie_.get();
    connect(movie, &QMovie::frameChanged, this, [this, movie] {
        if (movie_.get() != movie)
            return;
        frame_ = movie->currentImage();
        update();
    });
    connect(movie, &QMovie::stateChanged, this, &BluetoothReelPlayer::playingChanged);
    if (once) {
        // The loop count comes from the file, so this fires only for an intro that ends by itself.
        // The call is queued because play() destroys the movie that is still emitting here.
        connect(movie, &QMovie::finished, this, [this, movie] {
            if (movie_.get() != movie)
                return;
            // Straight into the loop; without one the last frame stays.
            if (!loop_.isEmpty())
                QMetaObject::invokeMethod(this, [this] { play(loop_, false); }, Qt::QueuedConnection);
        });
    }
    movie->start();
    // Must follow start(), because updatePlayback() ignores a movie that is not running; a hidden
    // item thus begins paused.
    updatePlayback();
    Q_EMIT playingChanged();
}

void BluetoothReelPlayer::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updatePlayback();
}

void BluetoothReelPlayer::updatePlayback()
{
    if (!movie_)
        return;
    const bool shown = isVisible() && window() != nullptr;
    // A finished intro rests on its last frame; unpausing it would set it running again.
    if (movie_->state() == QMovie::NotRunning)
        return;
    movie_->setPaused(!shown);
}

void BluetoothReelPlayer::paint(QPainter* painter)
{
    if (frame_.isNull())
        return;
    QSizeF size = frame_.size();
    // A 200 by 200 frame in a 100 by 50 item becomes 50 by 50, placed at x 25, y 0.
    size.scale(width(), height(), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (edgeLight_) {
        // A white glow of 1.6 pt on the frame's alpha.
        QImage glow(frame_.size(), QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        QPainter g(&glow);
        g.drawImage(0, 0, frame_);
        // Keeps the frame's alpha but turns its colours white, which leaves a silhouette.
        g.setCompositionMode(QPainter::CompositionMode_SourceIn);
        g.fillRect(glow.rect(), Qt::white);
        g.end();
        // Each copy gets 0.1375; where all four overlap on opaque pixels they build up to about
        // 0.45.
        painter->setOpacity(0.55 / 4);
        const double r = 1.6;
        for (const QPointF d : {QPointF(r, 0), QPointF(-r, 0), QPointF(0, r), QPointF(0, -r)})
            painter->drawImage(target.translated(d), glow);
        painter->setOpacity(1);
    }
    painter->drawImage(target, frame_);
}

} // namespace tarvik
