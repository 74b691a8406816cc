#pragma once

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRect>

#include <map>
#include <tuple>

class QPainter;
class QQuickItem;

namespace tarvik {

class WallpaperSource;

// Pictures for the glass materials: the wallpaper under a screen, blurred once per
// picture and radius on a worker thread, shared by every item on that screen.
class BlurredWallpaperCache : public QObject {
    Q_OBJECT
public:
    static BlurredWallpaperCache& shared();

    // The blurred picture of a screen, at a quarter of its device resolution; null while
    // it is being made (ready() follows) or without a wallpaper.
    QImage picture(WallpaperSource* source, const QRect& screenGeometry, qreal dpr, double radius);

    // Box blur, three passes (close to a Gaussian of that radius), at the picture's size.
    static QImage blurred(const QImage& picture, int radius);

Q_SIGNALS:
    void ready();

private:
    using Key = std::tuple<const void*, quint64, int, int, int, int, qreal, double>;
    std::map<Key, QImage> done_;
    std::map<Key, bool> pending_;
};

// The platform's materials, drawn as blurred wallpaper under a light veil.
enum class GlassMaterialKind { ultraThin, sidebar };

// What a material draws at one place: the blurred picture of the screen and where the
// material's origin lies on it. Taken on the GUI thread, drawn on the render thread.
struct MaterialSample {
    QImage picture;        // null: not ready or no wallpaper (a neutral grey is drawn)
    QPointF originOnScreen; // the item's top-left, logical, from the screen's top-left
    qreal pictureScale = 1; // picture pixels per logical point
};

namespace glass_material {
// The item's top-left, logical, from its screen's top-left.
QPointF originOnScreen(const QQuickItem& item);
MaterialSample sample(const QQuickItem& item, GlassMaterialKind kind);
// Fills `shape` (item coordinates) with the material over `materialRect`.
void paint(QPainter& painter, const MaterialSample& sample, const QPainterPath& shape, GlassMaterialKind kind,
           const QRectF& materialRect);
} // namespace glass_material

} // namespace tarvik
