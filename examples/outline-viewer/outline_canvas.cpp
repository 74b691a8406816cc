/*
 * Setters feed changed inputs into rebuild, which makes one flattened outline, stores its path,
 * polygon and point count, and tests the probe against it. Painting then draws that stored result,
 * so what is seen and what is hit-tested cannot drift apart. The shape classes work with the
 * screen edge at y = 0, while the probe and the painter use item coordinates with the edge at
 * kTop; rebuild converts between the two.
 */
#include "outline_canvas.h"

#include "notch/outline/contour_memo.h"
#include "notch/outline/intro_ink.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_path.h"
#include "notch/outline/outline_shapes.h"

#include <QPainter>

using namespace tarvik;

namespace {
const QSizeF kNotch(185, 32);
constexpr double kTop = 60; // where the screen edge sits in the canvas
} // namespace

OutlineCanvas::OutlineCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Only the width matters here: container() centres on width() and never reads height().
    connect(this, &QQuickItem::widthChanged, this, &OutlineCanvas::rebuild);
    // Fills the stored outline for the default inputs, since assign would skip a setter call that
    // repeats a default.
    rebuild();
}

int OutlineCanvas::memoSize() const
{
    return int(outlineMemo().size());
}

template <typename T>
void OutlineCanvas::assign(T &field, const T &value)
{
    // A QML binding that writes back the same value stops here, without a rebuild or a changed()
    // signal.
    if (field == value)
        return;
    field = value;
    rebuild();
}

void OutlineCanvas::setLook(int v) { assign(m_look, v); }
void OutlineCanvas::setPose(double v) { assign(m_pose, v); }
void OutlineCanvas::setInk(double v) { assign(m_ink, v); }
void OutlineCanvas::setPullX(double v) { assign(m_pullX, v); }
void OutlineCanvas::setPullY(double v) { assign(m_pullY, v); }
void OutlineCanvas::setPinned(bool v) { assign(m_pinned, v); }
void OutlineCanvas::setFineTuning(bool v) { assign(m_fineTuning, v); }
void OutlineCanvas::setShowPoints(bool v) { assign(m_showPoints, v); }
void OutlineCanvas::setProbe(QPointF v) { assign(m_probe, v); }

QRectF OutlineCanvas::container() const
{
    // Grows from the notch to an open panel as the pose rises.
    const double p = std::clamp(m_pose, 0.0, 1.0);
    // At pose 0.5 the box is 185 + 255 * 0.5 = 312.5 wide and 32 + 138 * 0.5 = 101 high.
    const double w = kNotch.width() + (440 - kNotch.width()) * p;
    const double h = kNotch.height() + (170 - kNotch.height()) * p;
    return QRectF(width() / 2 - w / 2, kTop, w, h);
}

void OutlineCanvas::rebuild()
{
    const QRectF c = container();
    const BubbleWarp warp{QPointF(m_pullX, m_pullY), m_pinned, m_pinned ? 6.0 : 0.0};
    const GlassMorph morph = GlassMorph::fromPose(m_pose);
    // Outline paths sit on y = 0 at the screen edge; shift them into the canvas.
    const QRectF local = c.translated(0, -kTop);
    QPainterPath path;
    switch (m_look) {
    case Classic:
        // Classic takes neither morph nor warp, so the pose reaches it only through the rectangle.
        path = NotchShape{kNotch, m_fineTuning, 0}.path(local);
        break;
    case Ink:
        path = IntroInkShape{m_ink, morph, warp, kNotch, m_fineTuning}.path(local);
        break;
    // Glass, and any other number, since setLook accepts a plain int.
    default:
        path = GlassBubbleFootprintShape{morph, kNotch, m_fineTuning, warp}.path(local);
        break;
    }
    // Shifted back by kTop before flattening, so that path, polygon and probe share item
    // coordinates.
    const OutlinePath outline = makeOutlinePath(path.translated(0, kTop));
    m_path = outline.path;
    m_polygon = outline.polygon;
    m_pointCount = int(outline.polygon.size());
    m_probeInside = outlineContains(outline, m_probe);
    // Emitted after every result is stored, so a slot reading several properties sees one
    // consistent state.
    Q_EMIT changed();
    update();
}

void OutlineCanvas::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(boundingRect(), QColor(0xe8, 0xea, 0xee));
    painter->fillRect(QRectF(0, 0, width(), kTop), QColor(0xc8, 0xcc, 0xd4));
    painter->setPen(QPen(QColor(0x80, 0x80, 0x90), 1, Qt::DashLine));
    painter->drawRect(container());

    // No pen, because a stroke would widen the shape beyond the outline being tested.
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_probeInside ? QColor(0x20, 0x40, 0x90) : QColor(0x10, 0x10, 0x14));
    painter->drawPath(m_path);

    if (m_showPoints) {
        // drawPoints uses the pen, which was switched off for the fill.
        painter->setPen(QPen(QColor(0xff, 0x90, 0x30), 2));
        painter->drawPoints(m_polygon);
    }
    painter->setPen(QPen(Qt::red, 1));
    painter->drawLine(QPointF(m_probe.x() - 5, m_probe.y()), QPointF(m_probe.x() + 5, m_probe.y()));
    painter->drawLine(QPointF(m_probe.x(), m_probe.y() - 5), QPointF(m_probe.x(), m_probe.y() + 5));
}
