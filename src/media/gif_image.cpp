/*
 * Decodes GIFs whole into memory and plays them in a Quick item. A change of source starts a load
 * on the global thread pool, and its result is posted back to the application object's thread,
 * where it replaces the frames. Playback is a chain of one-shot timers: each tick moves the index,
 * asks for a repaint and arms the next. The timer handle doubles as the running flag, so frames or
 * scheduler must be swapped with the timer stopped.
 */
#include "gif_image.h"

#include "media/media_views.h"
#include "platform/start_up_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QThreadPool>

#include <cmath>

Q_LOGGING_CATEGORY(lcGif, "tarvik.media.gif")

namespace tarvik {

namespace gif_rules {

std::optional<GIFFrames> decode(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, "gif");
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    // The size is tested before the first frame is read, so an oversized image is refused without
    // decoding it; the loop tests each frame again because it may differ.
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return std::nullopt;
    GIFFrames out;
    out.size = size;
    qint64 decoded = 0;
    for (;;) {
        QImage frame;
        if (!reader.read(&frame) || frame.isNull())
            break;
        if (frame.width() > kMaxSide || frame.height() > kMaxSide)
            return std::nullopt;
        // Widened before multiplying, at 4 bytes a pixel. A 2048 x 2048 frame counts 16 MiB, so
        // four just fit in 64 MiB and a fifth refuses the whole file.
        decoded += qint64(frame.width()) * frame.height() * 4;
        if (decoded > kMaxDecodedBytes)
            return std::nullopt;
        // A delay of 0 or 10 ms means "as fast as you like": shown as the usual 100 ms.
        const int delay = reader.nextImageDelay();
        // Premultiplied ARGB is a format QPainter blends fast. Frame and delay are added as a
        // pair, so armFrame() can use one index for both.
        out.frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        out.delaysMs.push_back(delay <= 10 ? 100 : delay);
        if (!reader.supportsAnimation() || out.frames.size() >= kMaxFrames)
            break;
    }
    if (out.frames.empty())
        return std::nullopt;
    return out;
}

QString builtinPath(const QString& selectedGIF, const QString& folder)
{
    static const QStringList known{QStringLiteral("builtinOne"), QStringLiteral("builtinTwo"),
                                   QStringLiteral("builtinThree"), QStringLiteral("builtinFour")};
    if (!known.contains(selectedGIF))
        return QString();
    return folder + u'/' + selectedGIF + QStringLiteral(".gif");
}

Loaded load(const QString& customGifURL, const QString& selectedGIF, const QString& folder)
{
    Loaded result;
    if (!customGifURL.isEmpty()) {
        const QUrl url(customGifURL);
        if (!url.isLocalFile()) {
            result.refusal = QStringLiteral("not a local file");
        } else {
            const StartUpFile file = StartUpFile::read(url.toLocalFile(), kMaxFileBytes);
            if (file.status != StartUpFile::Status::read) {
                result.refusal = file.error;
            } else if (auto frames = decode(file.bytes)) {
                result.frames = std::move(*frames);
                result.url = url;
                return result;
            } else {
                result.refusal = QStringLiteral("not an animated image within the limits");
            }
        }
    }
    const QString path = builtinPath(selectedGIF, folder);
    if (path.isEmpty())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return result;
    if (auto frames = decode(file.read(kMaxFileBytes))) {
        result.frames = std::move(*frames);
        result.url = path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
    }
    return result;
}

double layerScale(double gifScale)
{
    return std::isfinite(gifScale) && gifScale > 0 ? gifScale : 1.0;
}

} // namespace gif_rules

GIFImageItem::GIFImageItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

GIFImageItem::~GIFImageItem()
{
    stopFrames();
}

Scheduler* GIFImageItem::scheduler() const
{
    return views_ ? views_->scheduler() : nullptr;
}

void GIFImageItem::setViews(MediaViews* views)
{
    if (views_ == views)
        return;
    // The pending handle belongs to the old scheduler, which stopFrames() reaches through views_,
    // so it must run before the swap.
    stopFrames();
    views_ = views;
    Q_EMIT viewsChanged();
    armFrame();
}

void GIFImageItem::setCustomGifURL(const QString& url)
{
    if (customGifURL_ == url)
        return;
    customGifURL_ = url;
    Q_EMIT sourceChanged();
    reload();
}

void GIFImageItem::setSelectedGIF(const QString& name)
{
    if (selectedGIF_ == name)
        return;
    selectedGIF_ = name;
    Q_EMIT sourceChanged();
    reload();
}

void GIFImageItem::setIsPlaying(bool playing)
{
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    Q_EMIT isPlayingChanged();
    if (playing)
        armFrame();
    else
        stopFrames();
}

void GIFImageItem::setScalingQuality(const QString& quality)
{
    if (scalingQuality_ == quality)
        return;
    scalingQuality_ = quality;
    Q_EMIT scalingQualityChanged();
    update();
}

void GIFImageItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // Until here the setters' reloads return at once, so the initial properties cause one load,
    // not one each.
    complete_ = true;
    reload();
}

void GIFImageItem::reload()
{
    if (!complete_)
        return;
    // Two quick changes get 1 and 2; result 1 is dropped at its arrival, even when it comes last.
    const std::uint64_t generation = ++generation_;
    QPointer<GIFImageItem> self(this);
    // The user's file may be anything (a FIFO, a device, a huge file): it is looked at
    // and decoded off the GUI thread, and only the newest request is applied.
    QThreadPool::globalInstance()->start([self, generation, custom = customGifURL_, selected = selectedGIF_] {
        gif_rules::Loaded loaded = gif_rules::load(custom, selected);
        // Posted to the application because the item may be gone by now; self is tested there, on
        // the thread that owns the item, not on the worker.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation, loaded = std::move(loaded)]() mutable {
            if (self && self->generation_ == generation)
                self->apply(std::move(loaded));
        }, Qt::QueuedConnection);
    });
}

void GIFImageItem::apply(gif_rules::Loaded loaded)
{
    if (!loaded.refusal.isEmpty())
        qCInfo(lcGif) << "custom animated image passed over:" << loaded.refusal;
    // Stops the old chain before the swap: its tick takes the index modulo the frame count, which
    // is zero when nothing could be loaded.
    stopFrames();
    frames_ = std::move(loaded.frames);
    url_ = loaded.url;
    // An index kept from a longer image could lie past the end of the new one.
    if (index_ != 0) {
        index_ = 0;
        Q_EMIT frameIndexChanged();
    }
    Q_EMIT framesChanged();
    update();
    armFrame();
}

void GIFImageItem::armFrame(bool fromTick)
{
    if (!isPlaying_ || timer_ != Scheduler::kNoHandle || frames_.frames.size() < 2)
        return;
    Scheduler* s = scheduler();
    if (!s)
        return;
    const int delay = frames_.delaysMs[std::size_t(index_)];
    timer_ = s->after(delay / 1000.0, this, [this] {
        // Cleared first, or armFrame() below would take the spent handle for a running timer and
        // end the chain.
        timer_ = Scheduler::kNoHandle;
        index_ = (index_ + 1) % int(frames_.frames.size());
        Q_EMIT frameIndexChanged();
        update();
        armFrame(true);
        // A slot of frameIndexChanged may have paused playback; stopFrames() then found no handle
        // and stayed silent, so the change is reported here.
        if (timer_ == Scheduler::kNoHandle)
            Q_EMIT animatingChanged();
    });
    if (!fromTick)
        Q_EMIT animatingChanged();
}

void GIFImageItem::stopFrames()
{
    if (timer_ == Scheduler::kNoHandle)
        return;
    if (Scheduler* s = scheduler())
        s->cancel(timer_);
    timer_ = Scheduler::kNoHandle;
    Q_EMIT animatingChanged();
}

void GIFImageItem::paint(QPainter* painter)
{
    if (frames_.frames.empty() || width() <= 0 || height() <= 0)
        return;
    const QImage& frame = frames_.frames[std::size_t(index_)];
    QRectF target = boundingRect();
    const bool interpolated = scalingQuality_ == QLatin1String("interpolated");
    if (interpolated) {
        // A 200 x 100 frame in a 100 x 100 item becomes 100 x 50, its top at 25.
        QSizeF fitted = QSizeF(frame.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, interpolated);
    painter->drawImage(target, frame);
}

} // namespace tarvik
