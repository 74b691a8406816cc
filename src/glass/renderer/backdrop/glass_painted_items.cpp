/*
 * Paints the glass surfaces that need no custom shader: a built-in pane and simple public
 * fallbacks. The base class keeps sample_, the blurred wallpaper and its position, up to date;
 * refresh() leads through polish to a new sample and a repaint, while items without a material are
 * just repainted. Wallpaper, cache, window and geometry changes all go through refresh(), and
 * followOrigin() catches moves of ancestors. Setters return early on equal values, and paint()
 * draws from state prepared beforehand.
 */
#include "glass/renderer/backdrop/glass_painted_items.h"

#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/glass_backdrop_rules.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QQuickWindow>

#include <cmath>

namespace tarvik {

namespace {
QPainterPath roundedRect(const QRectF& r, qreal radius)
{
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}
} // namespace

GlassPaintedItem::GlassPaintedItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    // The item is decoration, so clicks and hover pass to whatever lies beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
    connect(&GlassEnvironment::instance(), &GlassEnvironment::wallpaperChanged, this, &GlassPaintedItem::refresh);
    connect(&BlurredWallpaperCache::shared(), &BlurredWallpaperCache::ready, this, &GlassPaintedItem::refresh);
}

// Polishing puts the sampling off until just before the frame, so several changes in one frame
// cost one sample. When the cache was still empty, its ready() signal leads back here to pick up
// the finished picture.
void GlassPaintedItem::refresh()
{
    if (usesMaterial())
        polish();
    else
        update();
}

// Runs on the GUI thread, where the item's window, screen and position may be read; the sample is
// then ready before paint() needs it.
void GlassPaintedItem::updatePolish()
{
    if (usesMaterial())
        sample_ = glass_material::sample(*this, materialKind());
    update();
}

void GlassPaintedItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    refresh();
}

void GlassPaintedItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    // Also sent with a null window when the item leaves its scene; watchWindow() then just drops
    // the old connections.
    if (change == ItemSceneChange) {
        watchWindow();
        refresh();
    }
}

void GlassPaintedItem::watchWindow()
{
    // The old window may live on, and its moves must no longer refresh this item.
    for (const auto& c : windowWatch_)
        disconnect(c);
    windowWatch_.clear();
    if (QQuickWindow* w = window()) {
        // What lies under a material moves with its window.
        windowWatch_ << connect(w, &QWindow::xChanged, this, &GlassPaintedItem::refresh)
                     << connect(w, &QWindow::yChanged, this, &GlassPaintedItem::refresh)
                     << connect(w, &QWindow::screenChanged, this, &GlassPaintedItem::refresh)
                     // Qt tells no item that an ancestor moved it (a scrub slides the notch):
                     // each frame checks where the material lies now.
                     << connect(w, &QQuickWindow::afterAnimating, this, &GlassPaintedItem::followOrigin);
    }
}

// Runs each frame, so it compares the origin first and takes a new sample only after a move. It
// samples directly, without a detour through polish, so the new place is stored at once and the
// next check finds nothing to do.
void GlassPaintedItem::followOrigin()
{
    if (!usesMaterial() || !isVisible() || glass_material::originOnScreen(*this) == sample_.originOnScreen)
        return;
    sample_ = glass_material::sample(*this, materialKind());
    update();
}

// ---- built-in pane ----

BuiltInGlassPane::BuiltInGlassPane(QQuickItem* parent)
    : GlassPaintedItem(parent)
{
}

GlassMaterialKind BuiltInGlassPane::materialKind() const
{
    return material_ == Material::Sidebar ? GlassMaterialKind::sidebar : GlassMaterialKind::ultraThin;
}

void BuiltInGlassPane::setCornerRadius(qreal r)
{
    // NaN never equals itself; without the second test, setting NaN again would emit the signal
    // each time and could keep a binding busy.
    if (r == cornerRadius_ || (std::isnan(r) && std::isnan(cornerRadius_)))
        return;
    cornerRadius_ = r;
    Q_EMIT cornerRadiusChanged();
    recomputeRadius();
}

void BuiltInGlassPane::setRadiusProvider(const QJSValue& provider)
{
    if (provider.strictlyEquals(radiusProvider_))
        return;
    radiusProvider_ = provider;
    Q_EMIT radiusProviderChanged();
    recomputeRadius();
}

void BuiltInGlassPane::setAccessible(bool on)
{
    if (on == accessible_)
        return;
    accessible_ = on;
    Q_EMIT accessibleChanged();
    // Goes through refresh() and not update(), so that a pane which now needs a material gets a
    // current sample.
    refresh();
}

void BuiltInGlassPane::setIncreasedContrast(bool on)
{
    if (on == increasedContrast_)
        return;
    increasedContrast_ = on;
    Q_EMIT increasedContrastChanged();
    // The flag only switches the border in paint(), so no new sample is needed.
    update();
}

void BuiltInGlassPane::setMaterial(Material m)
{
    if (m == material_)
        return;
    material_ = m;
    Q_EMIT materialChanged();
    // The kind decides the blur radius, so another picture has to be fetched.
    refresh();
}

void BuiltInGlassPane::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    GlassPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The radius depends on width and height, not on position, so a plain move skips the call into
    // the script provider.
    if (newGeometry.size() != oldGeometry.size())
        recomputeRadius();
}

// Turns the fixed radius, the optional script provider and the size into shownRadius_. No radius
// from paneRadius() is stored as -1, which makes paint() draw nothing.
void BuiltInGlassPane::recomputeRadius()
{
    GlassRadiusProvider provider;
    if (radiusProvider_.isCallable()) {
        QJSValue fn = radiusProvider_;
        provider = [fn](double h) mutable {
            // A script result that is not a number, such as undefined or an error, is passed on as
            // NaN.
            const QJSValue v = fn.call({QJSValue(h)});
            return v.isNumber() ? v.toNumber() : std::nan("");
        };
    }
    const auto r = glass_backdrop::paneRadius(cornerRadius_, provider, width(), height());
    const qreal shown = r ? *r : -1;
    if (shown != shownRadius_) {
        shownRadius_ = shown;
        Q_EMIT shownRadiusChanged();
    }
    // Needed even if the radius stayed the same, because the size may have changed.
    update();
}

// In accessible mode the wallpaper is left out and the pane is filled with the palette's window
// colour, with a border for increased contrast. Otherwise the material is drawn from the stored
// sample.
void BuiltInGlassPane::paint(QPainter* painter)
{
    if (shownRadius_ < 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = boundingRect();
    const QPainterPath shape = roundedRect(bounds, shownRadius_);
    if (accessible_) {
        const QPalette palette = QGuiApplication::palette();
        painter->fillPath(shape, palette.color(QPalette::Window));
        if (increasedContrast_) {
            QColor line = palette.color(QPalette::WindowText);
            line.setAlphaF(0.65f);
            QPen pen(line, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // A line one point wide is centred on its path, so an inset of 0.5 keeps it inside the
            // edge. The radius shrinks by the same amount, 12 to 11.5, so the border runs parallel
            // to the corner.
            const QRectF inset = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
            painter->drawPath(roundedRect(inset, std::max<qreal>(0, shownRadius_ - 0.5)));
        }
        return;
    }
    glass_material::paint(*painter, materialSample(), shape, materialKind(), bounds);
}

// ---- public glass fallbacks ----

void PublicGlassCapsule::paint(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Half the shorter side gives fully round ends: 20 for a capsule of 120 by 40.
    const qreal r = std::min(bounds.width(), bounds.height()) / 2;
    painter->fillPath(roundedRect(bounds, r), QColor::fromRgbF(1, 1, 1, 0.12f));
    // The border lies inside the edge: a 0.5-point line inset by half its width.
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.2f), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(roundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), std::max<qreal>(0, r - 0.25)));
}

void PublicGlassLiveRect::setRect(const QRectF& r)
{
    if (r == rect_)
        return;
    rect_ = r;
    Q_EMIT rectChanged();
    update();
}

void PublicGlassLiveRect::setCornerRadius(qreal r)
{
    if (r == cornerRadius_)
        return;
    cornerRadius_ = r;
    Q_EMIT cornerRadiusChanged();
    update();
}

void PublicGlassLiveRect::paint(QPainter* painter)
{
    // Written as a negated test so that NaN sizes are turned away along with zero and negative
    // ones.
    if (!(rect_.width() > 0 && rect_.height() > 0))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QRectF r(QPointF(0, 0), rect_.size());
    r.moveCenter(rect_.center());
    const qreal radius = glass_backdrop::clampedCornerRadius(cornerRadius_, r.width(), r.height());
    painter->fillPath(roundedRect(r, radius), QColor::fromRgbF(1, 1, 1, 0.12f));
}

void PublicGlassShapeFill::setOutline(const QPainterPath& path)
{
    if (path == outline_)
        return;
    outline_ = path;
    Q_EMIT outlineChanged();
    update();
}

void PublicGlassShapeFill::setShape(GlassShape* shape)
{
    if (shape == shape_)
        return;
    // The old shape must be unlinked first, or its later changes would still repaint this item. A
    // null shape leaves paint() to use the outline.
    disconnect(shapeLink_);
    shape_ = shape;
    if (shape)
        shapeLink_ = connect(shape, &GlassShape::changed, this, [this] { update(); });
    Q_EMIT shapeChanged();
    update();
}

void PublicGlassShapeFill::setCornerRadius(qreal r)
{
    if (r == cornerRadius_)
        return;
    cornerRadius_ = r;
    Q_EMIT cornerRadiusChanged();
    update();
}

// Picks the area in a fixed order: the shape object, then the outline, then a rounded rectangle
// with a radius clamped to the bounds.
void PublicGlassShapeFill::paint(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape = shape_ ? shape_->path(bounds) : outline_;
    // A shape object that yields an empty path means draw nothing; it must not fall through to the
    // rounded rectangle.
    if (shape_ && shape.isEmpty())
        return;
    if (shape.isEmpty())
        shape = roundedRect(bounds, glass_backdrop::clampedCornerRadius(cornerRadius_, bounds.width(), bounds.height()));
    // With the winding rule, overlapping parts drawn in the same direction fill as one area, where
    // the default odd-even rule would leave holes.
    shape.setFillRule(Qt::WindingFill);
    // The material reaches 24 points past both sides. Its source area grows with it, so the
    // wallpaper inside the bounds is neither shifted nor stretched, and the shape still limits
    // what is drawn.
    glass_material::paint(*painter, materialSample(), shape, GlassMaterialKind::sidebar, bounds.adjusted(-24, 0, 24, 0));
}

} // namespace tarvik
