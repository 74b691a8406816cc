/*
 * Draws glass materials as a piece of blurred wallpaper under a translucent veil. sample() asks
 * the shared cache for the screen's picture and records where the item lies on it; paint() later
 * maps item coordinates into that picture. On a miss the cache returns null, crops, shrinks and
 * blurs on the global thread pool, then stores the result on its own thread and emits ready(),
 * after which callers must ask again. done_ and pending_ have no lock, so picture() must be called
 * on the cache's thread.
 */
#include "glass/renderer/backdrop/glass_material.h"

#include "glass/renderer/backdrop/glass_environment.h"
#include "platform/wallpaper_source.h"

#include <QPainter>
#include <QThreadPool>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace tarvik {

namespace {

// Sets the shrunken size, the blur radius and pictureScale alike; the three must use the same
// factor or the wallpaper shifts under the glass.
constexpr int kDownscale = 4;

// One box blur along rows or columns with a running sum, so the cost per pixel does not grow with
// r. With r = 1 and the values 10, 20, 60, the first sum is 10+10+20 = 40; adding 60 and dropping
// 10 gives 90, then adding 60 and dropping 10 gives 140. Each is divided by 3. `from` and `to`
// must be different buffers, because values already passed are still subtracted.
void boxPass(std::vector<float>& from, std::vector<float>& to, int w, int h, int r, bool horizontal)
{
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> std::size_t {
            // Positions past either end repeat the edge pixel, so borders do not darken.
            const int c = std::clamp(i, 0, len - 1);
            return horizontal ? (std::size_t(line) * w + c) * 4 : (std::size_t(c) * w + line) * 4;
        };
        float sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i)
            for (int k = 0; k < 4; ++k)
                sum[k] += from[at(i) + std::size_t(k)];
        for (int i = 0; i < len; ++i) {
            const std::size_t o = at(i);
            for (int k = 0; k < 4; ++k)
                to[o + std::size_t(k)] = sum[k] * scale;
            const std::size_t add = at(i + r + 1), sub = at(i - r);
            for (int k = 0; k < 4; ++k)
                sum[k] += from[add + std::size_t(k)] - from[sub + std::size_t(k)];
        }
    }
}

} // namespace

BlurredWallpaperCache& BlurredWallpaperCache::shared()
{
    static BlurredWallpaperCache* cache = new BlurredWallpaperCache; // lives until exit
    return *cache;
}

QImage BlurredWallpaperCache::blurred(const QImage& picture, int radius)
{
    if (picture.isNull())
        return {};
    // A fixed format of four bytes per pixel lets the loops below treat the channels alike,
    // whatever came in.
    const QImage src = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = src.width(), h = src.height();
    std::vector<float> a(std::size_t(w) * h * 4), b(a.size());
    for (int y = 0; y < h; ++y) {
        const uchar* line = src.constScanLine(y);
        for (int x = 0; x < w * 4; ++x)
            a[std::size_t(y) * w * 4 + std::size_t(x)] = line[x];
    }
    const int r = std::max(radius, 0);
    if (r > 0)
        for (int pass = 0; pass < 3; ++pass) {
            // Rows go from a to b and columns from b back to a, so the result is in a after each
            // round, and also when r is 0 and no round runs.
            boxPass(a, b, w, h, r, true);
            boxPass(b, a, w, h, r, false);
        }
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        uchar* line = out.scanLine(y);
        // Adding 0.5 rounds to nearest; the clamp catches small drift of the running sum outside 0
        // to 255.
        for (int x = 0; x < w * 4; ++x)
            line[x] = uchar(std::clamp(a[std::size_t(y) * w * 4 + std::size_t(x)] + 0.5f, 0.0f, 255.0f));
    }
    return out;
}

QImage BlurredWallpaperCache::picture(WallpaperSource* source, const QRect& screen, qreal dpr, double radius)
{
    if (!source || source->kind() == WallpaperSource::Kind::none)
        return {};
    // Anything that changes the pixels is part of the key, so a new wallpaper revision, screen
    // geometry or scale misses the cache by itself.
    const Key key{source, source->revision(), screen.x(), screen.y(), screen.width(), screen.height(), dpr, radius};
    if (auto it = done_.find(key); it != done_.end())
        return it->second;
    // Many items may ask for the same picture in one frame; only the first starts a job, and the
    // others wait for ready().
    if (pending_.contains(key))
        return {};
    // Pictures of an older wallpaper are of no further use.
    std::erase_if(done_, [&](const auto& e) { return std::get<0>(e.first) == source && std::get<1>(e.first) != source->revision(); });
    pending_[key] = true;
    const QImage whole = source->picture();
    const WallpaperSource::Kind kind = source->kind();
    // The radius comes in logical points and is used in shrunken pixels: 30 at dpr 2 gives 30 * 2
    // / 4 = 15. It is at least 1, so the picture is blurred at any scale.
    const int blurRadius = std::max(1, int(radius * dpr / kDownscale + 0.5));
    QPointer<BlurredWallpaperCache> self(this);
    // Cropped and blurred on the global pool; the result is handed back to this object's
    // thread.
    QThreadPool::globalInstance()->start([self, key, whole, kind, screen, dpr, blurRadius] {
        const QImage full = WallpaperSource::crop(whole, kind, screen, dpr);
        QImage image;
        if (!full.isNull()) {
            // A side shorter than four pixels would shrink to 0; the minimum of 1 keeps the image
            // valid.
            const QImage small = full.scaled(std::max(1, full.width() / kDownscale),
                                             std::max(1, full.height() / kDownscale), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
            image = blurred(small, blurRadius);
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, image] {
                if (!self)
                    return;
                // Both maps are updated before ready(), so a listener that calls picture() at once
                // finds the image. A failed crop is stored as a null image too and is not tried
                // again for the same key.
                self->pending_.erase(key);
                self->done_[key] = image;
                Q_EMIT self->ready();
            },
            Qt::QueuedConnection);
    });
    return {};
}

namespace glass_material {

namespace {
double blurRadius(GlassMaterialKind kind) { return kind == GlassMaterialKind::sidebar ? 30 : 20; }
QColor veil(GlassMaterialKind kind)
{
    return kind == GlassMaterialKind::sidebar ? QColor(245, 245, 245, 110) : QColor(255, 255, 255, 60);
}
} // namespace

QPointF originOnScreen(const QQuickItem& item)
{
    QQuickWindow* window = item.window();
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? item.mapToGlobal(QPointF(0, 0)) - QPointF(screen->geometry().topLeft()) : QPointF();
}

// Without a window or screen the sample stays at its defaults, and paint() then falls back to
// grey.
MaterialSample sample(const QQuickItem& item, GlassMaterialKind kind)
{
    MaterialSample out;
    QQuickWindow* window = item.window();
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return out;
    out.picture = BlurredWallpaperCache::shared().picture(GlassEnvironment::instance().wallpaper(), screen->geometry(),
                                                          screen->devicePixelRatio(), blurRadius(kind));
    out.originOnScreen = originOnScreen(item);
    out.pictureScale = screen->devicePixelRatio() / kDownscale;
    return out;
}

// Clips to the shape, draws the matching part of the picture and lays the veil on top, over the
// grey fallback as well. Saving and restoring the painter keeps the clip from affecting later
// drawing.
void paint(QPainter& painter, const MaterialSample& sample, const QPainterPath& shape, GlassMaterialKind kind,
           const QRectF& materialRect)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    if (sample.picture.isNull()) {
        painter.fillRect(materialRect, QColor(128, 128, 128));
    } else {
        const qreal s = sample.pictureScale;
        const QPointF at = sample.originOnScreen + materialRect.topLeft();
        // Screen points become picture pixels. At dpr 2 the scale is 0.5, so a 200 by 80 rect at
        // (100, 40) reads 100 by 40 pixels from (50, 20).
        const QRectF source(at.x() * s, at.y() * s, materialRect.width() * s, materialRect.height() * s);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(materialRect, sample.picture, source);
    }
    painter.fillRect(materialRect, veil(kind));
    painter.restore();
}

} // namespace glass_material

} // namespace tarvik
