/*
 * Builds the outline of the chosen glyph inside the item's rectangle less the margin, then fills
 * or strokes it. Size changes request a repaint here, as the property setters do in the header.
 */
#include "hud_glyph.h"

#include "ui-kit/shapes.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvik {

HudGlyph::HudGlyph(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

QPainterPath HudGlyph::glyphPath() const
{
    const QRectF r = QRectF(0, 0, width(), height()).adjusted(margin_, margin_, -margin_, -margin_);
    switch (shape_) {
    case Shape::Sun:
        return SunShape{raysLength_}.path(r);
    case Shape::Comet:
        return HorizontalCometShape{leadingScale_, trailingScale_, true, 1.0}.path(r);
    case Shape::Wave: {
        // A closing parenthesis from the right edge's middle to both left corners.
        QPainterPath p;
        if (r.width() <= 0 || r.height() <= 0)
            return p;
        // At a height of 14 k is about 4, so the control points lie 4 above and below the middle
        // and the ends 7.
        const double k = 0.28571429 * r.height();
        // Both halves start at the middle with a control point straight above or below, so they
        // leave it vertically and join without a corner.
        p.moveTo(r.right(), r.center().y());
        p.quadTo(r.right(), r.center().y() + k, r.left(), r.bottom());
        p.moveTo(r.right(), r.center().y());
        p.quadTo(r.right(), r.center().y() - k, r.left(), r.top());
        return p;
    }
    }
    return {};
}

void HudGlyph::paint(QPainter* painter)
{
    const QPainterPath path = glyphPath();
    if (path.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const bool filled = shape_ == Shape::Comet;
    if (filled) {
        const QRectF b = path.boundingRect();
        QLinearGradient g(b.left(), 0, b.right(), 0);
        g.setColorAt(0.0, stop0_);
        // The last 7.5% fades to white: 3 units of a comet 40 wide.
        g.setColorAt(0.925, stop1_);
        g.setColorAt(1.0, Qt::white);
        // The gradient replaces the colour, so only its alpha counts here, as opacity for the
        // whole fill.
        painter->setOpacity(color_.alphaF());
        painter->fillPath(path, g);
        return;
    }
    painter->strokePath(path, QPen(color_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
}

} // namespace tarvik
