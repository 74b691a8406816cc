/*
 * Builds the path of the chosen kind anew at each paint, from the item's current size and the
 * fields that kind uses. The comet and the triangle are filled, the sun is stroked.
 */
#include "kit_shape.h"

#include "ui-kit/view_kit_rules.h"

#include <QPainter>

namespace tarvik {

KitShape::KitShape(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The properties write straight to their fields, so this link is what gets a new value drawn.
    connect(this, &KitShape::changed, this, [this] { update(); });
}

void KitShape::paint(QPainter* painter)
{
    const QRectF bounds(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    switch (kind_) {
    case Kind::Comet:
        painter->fillPath(view_kit::horizontalComet(bounds, leadingScale_, trailingScale_, smoothing_,
                                                    smoothingLength_),
                          color_);
        break;
    case Kind::RoundedTriangle:
        painter->fillPath(view_kit::roundedTriangle(bounds, cornerRadius_), color_);
        break;
    case Kind::Sun:
        // Rays are open lines: stroked.
        painter->strokePath(view_kit::sunShape(bounds, raysLength_), QPen(color_, lineWidth_, Qt::SolidLine, Qt::RoundCap));
        break;
    }
}

} // namespace tarvik
