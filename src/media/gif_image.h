#pragma once

#include "platform/scheduler.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

class MediaViews;

// The frames of an animated image, decoded whole, with how long each stays up.
struct GIFFrames {
    std::vector<QImage> frames;
    std::vector<int> delaysMs;
    QSize size;
};

namespace gif_rules {

// The user's own file is read only when it is a regular file below this size.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Larger frames, or more decoded pixels in all, are refused rather than decoded.
constexpr int kMaxSide = 2048;
constexpr qint64 kMaxDecodedBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxFrames = 2000;

// Decodes every frame of a GIF held in memory; none when it is not one, is empty, or is
// past the limits. A truncated file keeps the frames read before the break.
std::optional<GIFFrames> decode(const QByteArray& bytes);

// The file of a built-in image (":/gifs/<name>.gif"); empty for an unknown name.
QString builtinPath(const QString& selectedGIF, const QString& folder = QStringLiteral(":/gifs"));

struct Loaded {
    GIFFrames frames;
    QUrl url;          // what is shown; empty when nothing could be
    QString refusal;   // why the user's own file was passed over, when it was
};
// The user's file when it is a local regular file under the cap that decodes, else the
// built-in image; blocking: run it off the GUI thread.
Loaded load(const QString& customGifURL, const QString& selectedGIF, const QString& folder = QStringLiteral(":/gifs"));

// The layer's scale: the setting, or 1 when it is not a positive finite number.
double layerScale(double gifScale);

} // namespace gif_rules

// The animated image of the media live activity: the user's own GIF or a built-in one,
// decoded on a worker, played with the frame delays of the file while `isPlaying`. A pause
// keeps the frames and the frame on screen; no timer runs while paused.
class GIFImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(GIFImageView)
    Q_MOC_INCLUDE("media/media_views.h")
    Q_PROPERTY(tarvik::MediaViews* views READ views WRITE setViews NOTIFY viewsChanged)
    Q_PROPERTY(QString customGifURL READ customGifURL WRITE setCustomGifURL NOTIFY sourceChanged)
    Q_PROPERTY(QString selectedGIF READ selectedGIF WRITE setSelectedGIF NOTIFY sourceChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    // "interpolated" fits the image with its aspect, smoothly; anything else stretches it
    // to the frame pixel for pixel.
    Q_PROPERTY(QString scalingQuality READ scalingQuality WRITE setScalingQuality NOTIFY scalingQualityChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY framesChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY framesChanged)
    Q_PROPERTY(int frameIndex READ frameIndex NOTIFY frameIndexChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit GIFImageItem(QQuickItem* parent = nullptr);
    ~GIFImageItem() override;

    MediaViews* views() const { return views_; }
    void setViews(MediaViews* views);
    QString customGifURL() const { return customGifURL_; }
    void setCustomGifURL(const QString& url);
    QString selectedGIF() const { return selectedGIF_; }
    void setSelectedGIF(const QString& name);
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing);
    QString scalingQuality() const { return scalingQuality_; }
    void setScalingQuality(const QString& quality);
    QUrl url() const { return url_; }
    int frameCount() const { return int(frames_.frames.size()); }
    int frameIndex() const { return index_; }
    bool animating() const { return timer_ != Scheduler::kNoHandle; }

    Q_INVOKABLE static double layerScale(double gifScale) { return gif_rules::layerScale(gifScale); }

    void paint(QPainter* painter) override;
    void componentComplete() override;

Q_SIGNALS:
    void viewsChanged();
    void sourceChanged();
    void isPlayingChanged();
    void scalingQualityChanged();
    void framesChanged();
    void frameIndexChanged();
    void animatingChanged();

private:
    void reload();
    void apply(gif_rules::Loaded loaded);
    void armFrame(bool fromTick = false);
    void stopFrames();
    Scheduler* scheduler() const;

    QPointer<MediaViews> views_;
    QString customGifURL_;
    QString selectedGIF_;
    QString scalingQuality_;
    bool isPlaying_ = false;
    bool complete_ = false;
    GIFFrames frames_;
    QUrl url_;
    int index_ = 0;
    std::uint64_t generation_ = 0;
    Scheduler::Handle timer_ = Scheduler::kNoHandle;
};

} // namespace tarvik
