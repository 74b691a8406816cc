/*
 * Works out a note card's rounded outline from its settings and draws it. outerRadius turns the
 * paddings into one radius, corners places it on at most one corner, and outline builds the path.
 * NoteCardOutline runs this chain anew for each path() call, so painting and hit testing follow
 * the current properties and size without a cache to refresh.
 */
#include "note_card_shape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace note_shape {

namespace {
constexpr double kLegacyPadding = 12;

std::optional<double> finitePadding(std::optional<double> p)
{
    // A padding that is not a number counts as unset rather than bending the corner.
    return p && std::isfinite(*p) ? p : std::nullopt;
}
} // namespace

// lookPadding wins; contentPadding steps in only if it is finite and not 12. An opaque card with
// padding 10 gets 40 - 10 = 30, and with none 28. A translucent one never gets above 0: 10 gives
// 0, 50 gives -10, none gives -8.
double outerRadius(bool transluscent, std::optional<double> lookPadding, std::optional<double> contentPadding)
{
    std::optional<double> p = finitePadding(lookPadding);
    if (!p) {
        const auto legacy = finitePadding(contentPadding);
        if (legacy && *legacy != kLegacyPadding)
            p = legacy;
    }
    if (!p)
        return transluscent ? -8 : 28;
    if (transluscent && *p <= 40)
        return 0;
    return 40 - *p;
}

Corners corners(bool downScaled, bool selected, int arrayPosition, double outer)
{
    const double r = downScaled ? 8 : 13;
    Corners c{r, r, r, r};
    if (!selected && arrayPosition == 2)
        c.bottomRight = outer;
    if (selected && arrayPosition == 0)
        c.bottomLeft = outer;
    return c;
}

QPainterPath outline(const QRectF& rect, const Corners& corners)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    // Half the shorter side keeps neighbouring arcs from overlapping: a 20 x 10 rectangle limits a
    // radius of 13 to 5.
    const double most = std::min(rect.width(), rect.height()) / 2;
    const auto radius = [most](double r) { return std::isfinite(r) ? std::clamp(r, 0.0, most) : 0.0; };
    const double tl = radius(corners.topLeft), tr = radius(corners.topRight), br = radius(corners.bottomRight),
                 bl = radius(corners.bottomLeft);
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt measures angles counterclockwise from three o'clock, so the -90 sweeps follow the path's
    // clockwise run; each arc's box is twice its radius wide.
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace note_shape

namespace {
std::optional<double> paddingOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.isValid() && !v.isNull() ? v.toDouble(&ok) : 0;
    // Without the ok flag, a value that fails to convert would count as a real padding of 0.
    return ok ? std::optional<double>(d) : std::nullopt;
}
} // namespace

NoteCardOutline::NoteCardOutline(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &NoteCardOutline::shapeChanged, this, [this] { update(); });
}

double NoteCardOutline::outerRadius() const
{
    return note_shape::outerRadius(transluscent_,
                                   paddingOf(transluscent_ ? glassContentPadding_ : classicContentPadding_),
                                   paddingOf(contentPadding_));
}

QPainterPath NoteCardOutline::path() const
{
    return note_shape::outline(QRectF(0, 0, width(), height()),
                               note_shape::corners(downScaled_, selected_, arrayPosition_, outerRadius()));
}

void NoteCardOutline::paint(QPainter* painter)
{
    // Hit testing does not look at the colour, so a transparent outline still works as a mask.
    if (color_.alpha() == 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path(), color_);
}

bool NoteCardOutline::contains(const QPointF& point) const
{
    return path().contains(point);
}

} // namespace tarvik
