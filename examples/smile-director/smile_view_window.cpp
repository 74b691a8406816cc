/*
 * Shows a live SmileDirector, with painting as its clock: each paint measures the time since the
 * last one, steps the director, draws the returned pose and requests another paint. Mouse events
 * only record the pointer or pass a release on, after toFace has mapped window pixels into the
 * units the face is built in. Keys 1 to 3 replace the director while the window, clock and random
 * source carry on.
 */
#include "smile_view_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

#include <cmath>

using namespace tarvik;

namespace {

constexpr double kFillet = 8.0;
// The point in face units that is drawn at the window's centre when the pose has no offset.
constexpr SmileVec2 kCentre{174, 178};

// Builds one eye or the mouth, moves it by its shift, then scales and turns it about the centre of
// its own bounding box, so neither moves it away from its place.
QPainterPath featurePath(std::span<const SmileVec8> pieces, SmileVec2 shift, double scale,
                         double roll)
{
    QPainterPath path = SmileFace::partPath(pieces, kFillet).translated(shift.x, shift.y);
    if (scale == 1.0 && roll == 0.0) return path;
    const QPointF c = path.boundingRect().center();
    QTransform t;
    // QTransform applies the last call first: a point goes to the origin, is scaled, turned, and
    // then put back.
    t.translate(c.x(), c.y());
    t.rotateRadians(roll);
    t.scale(scale, scale);
    t.translate(-c.x(), -c.y());
    return t.map(path);
}

} // namespace

SmileViewWindow::SmileViewWindow(SmileRandom& random) : random_(random)
{
    setTitle(QStringLiteral("Smile director — 1 first, 2 return, 3 reduced motion"));
    resize(720, 720);
    clock_.start();
    restart(Entrance::first);
}

void SmileViewWindow::restart(Entrance entrance)
{
    // Cleared before the new director is built, so the status line does not show a call from the
    // old one.
    seam_.calls.clear();
    director_ = std::make_unique<SmileDirector>(entrance == Entrance::reduced,
                                                entrance == Entrance::again, random_, &seam_);
    // Marks that no frame has been drawn yet, so the first step uses 1/120 s instead of the time
    // since the previous director's last paint.
    lastFrameNs_ = -1;
    update();
}

// Depends on height alone. A window 720 high gives 240 * 1.15 / 410, about 0.67 pixels per unit.
double SmileViewWindow::unitsToPixels() const
{
    // The face's 410 units span 1.15 of the mascot's height; here that height is a third
    // of the window.
    return height() / 3.0 * 1.15 / 410.0;
}

// Reverses the placement done in paintEvent. pose_.y counts upwards while window y runs down,
// hence the plus sign where x has a minus.
SmileVec2 SmileViewWindow::toFace(QPointF p) const
{
    const double k = unitsToPixels();
    // The pointer as the face sees it: relative to where the face is drawn now.
    return {kCentre.x + (p.x() - width() / 2.0) / k - pose_.x,
            kCentre.y + (p.y() - height() / 2.0) / k + pose_.y};
}

void SmileViewWindow::paintEvent(QPaintEvent*)
{
    const qint64 now = clock_.nsecsElapsed();
    const double dt = lastFrameNs_ < 0 ? 1.0 / 120 : (now - lastFrameNs_) / 1e9;
    lastFrameNs_ = now;
    std::optional<SmileVec2> pointer;
    // Must run before pose_ is replaced, because the pointer relates to the face as last drawn.
    if (pointer_) pointer = toFace(*pointer_);
    pose_ = director_->step(dt, {}, pointer);

    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height()), QColor(8, 10, 18));
    painter.setRenderHint(QPainter::Antialiasing);

    const double k = unitsToPixels();
    QTransform face;
    face.translate(width() / 2.0 + pose_.x * k, height() / 2.0 - pose_.y * k);
    face.rotateRadians(-pose_.roll);
    // A flat drawing cannot turn in depth, so yaw narrows the face and pitch flattens it by their
    // cosines: a yaw of 60 degrees halves the width.
    face.scale(k * pose_.scale.x * std::cos(pose_.yaw), k * pose_.scale.y * std::cos(pose_.pitch));
    face.translate(-kCentre.x, -kCentre.y);
    painter.setTransform(face);
    painter.setOpacity(std::clamp(pose_.opacity, 0.0, 1.0));

    QPainterPath outline;
    // With the default odd-even rule, areas where pieces overlap would turn into holes.
    outline.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 2; ++i) {
        outline.addPath(featurePath(pose_.eyes[std::size_t(i)], pose_.eyeShift[std::size_t(i)],
                                    pose_.partScale[std::size_t(i)],
                                    pose_.partRoll[std::size_t(i)]));
    }
    outline.addPath(featurePath(pose_.mouth, {}, pose_.partScale[2], pose_.partRoll[2]));

    // Neon: a wide faint halo under a bright core, both scaled by the glow.
    const double glow = std::clamp(pose_.glow, 0.0, 2.0);
    const double wash = std::clamp(pose_.wash, 0.0, 2.0);
    if (wash > 0) {
        QRadialGradient g(QPointF(kCentre.x, kCentre.y), 320);
        g.setColorAt(0, QColor(40, 200, 255, int(60 * std::min(wash, 1.0))));
        g.setColorAt(1, QColor(40, 200, 255, 0));
        // Larger than the gradient's radius of 320 around the centre, so the wash has faded to
        // nothing before the rectangle's edge.
        painter.fillRect(QRectF(-200, -200, 748, 760), g);
    }
    // Widest first, so the bright narrow stroke ends up on top. Widths are in face units and scale
    // with the window. At glow 2 the alphas are 60, 120 and 400, the last capped at 255.
    for (auto [width, alpha] : {std::pair{22.0, 30.0}, {12.0, 60.0}, {5.0, 200.0}}) {
        QPen pen(QColor(90, 220, 255, int(std::min(255.0, alpha * glow))), width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(outline, pen);
    }
    painter.fillPath(outline, QColor(230, 250, 255, int(std::min(255.0, 120 * glow))));

    // The status text is placed in window pixels and must not fade with the face.
    painter.resetTransform();
    painter.setOpacity(1.0);
    painter.setPen(QColor(150, 160, 180));
    QString status = QStringLiteral("t %1  %2%3")
                         .arg(director_->time, 0, 'f', 2)
                         .arg(director_->interactive ? "interactive" : "entrance")
                         .arg(director_->asleep ? ", asleep" : "");
    if (!seam_.calls.isEmpty()) status += QStringLiteral("  last: ") + seam_.calls.last();
    painter.drawText(QPointF(12, height() - 14), status);
    // Keeps the animation running; without it the director would stop between input events.
    update();
}

void SmileViewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_1: restart(Entrance::first); break;
    case Qt::Key_2: restart(Entrance::again); break;
    case Qt::Key_3: restart(Entrance::reduced); break;
    case Qt::Key_Escape: close(); break;
    default: QRasterWindow::keyPressEvent(event);
    }
}

// Only stored here; each paint converts it again, so a resting pointer still shifts relative to a
// moving face.
void SmileViewWindow::mouseMoveEvent(QMouseEvent* event) { pointer_ = event->position(); }

bool SmileViewWindow::event(QEvent* event)
{
    // Without a pointer the director is stepped with nullopt instead of the last known position.
    if (event->type() == QEvent::Leave) pointer_.reset();
    return QRasterWindow::event(event);
}

void SmileViewWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Qt gives no click count on release: count clicks close in time and place.
    const auto* hints = QGuiApplication::styleHints();
    const qint64 nowMs = clock_.elapsed();
    const QPointF at = event->position();
    // Each release is compared with the one before it, so with a 400 ms interval releases at 0,
    // 300 and 600 ms count 1, 2 and 3. A negative lastClickMs_ means there was none yet.
    const bool chained = lastClickMs_ >= 0 && nowMs - lastClickMs_ <= hints->mouseDoubleClickInterval()
        && (at - lastClickAt_).manhattanLength() <= hints->mouseDoubleClickDistance();
    clicks_ = chained ? clicks_ + 1 : 1;
    lastClickMs_ = nowMs;
    lastClickAt_ = at;
    // A release outside every zone is not passed on, but it has already been counted in the chain.
    if (const auto zone = SmileFace::zone(toFace(at))) director_->release(*zone, clicks_);
}
