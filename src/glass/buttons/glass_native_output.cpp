/*
 * Computes the glass slabs of a button group, and the goo skins the buttons paint, from their
 * rectangles and animated state. memoizedOutput builds a key from all inputs and returns the
 * output stored in the model while the key matches; otherwise it calls nativeOutput. That function
 * grows and outlines each button, limits the smoothing by the gaps between them, lets GooLinkPass
 * link and merge the outlines, and turns the result into slabs. It also writes gooSkins into the
 * model, so both results belong to the same computation.
 */
#include "glass_native_output.h"

#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_warp_shape.h"
#include "glass/buttons/goo/goo_link_pass.h"
#include "glass/renderer/liquid_glass_settings.h"

#include <cmath>
#include <limits>

namespace tarvik {

namespace {

// Room added on every side of the container: 200 x 40 gives a design size of 252 x 92, and slab
// positions are shifted by 26 to match.
constexpr double kCanvas = 26.0;

bool near(double a, double b)
{
    return std::abs(a - b) < 0.1;
}

} // namespace

bool GlassNativeMemoKey::operator==(const GlassNativeMemoKey& o) const
{
    // The sizes are compared first, so the loop below can index both lists. Heights and radii must
    // match exactly, whereas rectangles may differ by less than 0.1.
    if (tick != o.tick || inputVersion != o.inputVersion || ids != o.ids || rects.size() != o.rects.size()
        || heights != o.heights || radii != o.radii)
        return false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF &a = rects[i], &b = o.rects[i];
        if (!near(a.x(), b.x()) || !near(a.y(), b.y()) || !near(a.width(), b.width())
            || !near(a.height(), b.height()))
            return false;
    }
    return near(container.width(), o.container.width()) && near(container.height(), o.container.height())
        && params == o.params;
}

namespace glass_native {

QRectF boundingBox(const std::vector<QPointF>& points)
{
    if (points.empty())
        return {};
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

std::vector<GlassSlab> scaleSlabs(const std::vector<GlassSlab>& slabs, QSizeF from, QSizeF to)
{
    const double a = from.width(), b = from.height(), c = to.width(), d = to.height();
    // Written as a negated test so that NaN sizes also return the slabs unscaled.
    if (!(a > 0 && b > 0 && c > 0 && d > 0))
        return slabs;
    const double sx = c / a, sy = d / b;
    if (!std::isfinite(sx) || !std::isfinite(sy) || (std::abs(sx - 1) <= 0.001 && std::abs(sy - 1) <= 0.001))
        return slabs;
    // Works on a copy. Going from 252 x 92 to 504 x 92 doubles widths, left offsets and x
    // coordinates and leaves the vertical values alone; absent optionals stay absent.
    std::vector<GlassSlab> out = slabs;
    for (GlassSlab& s : out) {
        s.width *= sx;
        s.height *= sy;
        if (s.top)
            *s.top *= sy;
        if (s.left)
            *s.left *= sx;
        if (s.contour) {
            for (QPointF& p : *s.contour)
                p = QPointF(p.x() * sx, p.y() * sy);
        }
        if (s.ovalBoxes) {
            for (QRectF& r : *s.ovalBoxes)
                r = QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
        }
    }
    return out;
}

GlassNativeOutput nativeOutput(GlassButtonGroupModel& model, const std::vector<QUuid>& allIds,
                               const QHash<QUuid, QRectF>& rects, const GlassButtonFrames& frames,
                               const NativeGlassParams& params, QSizeF size)
{
    std::vector<GooButton> buttons;
    double minHeight = std::numeric_limits<double>::max();
    for (const QUuid& id : allIds) {
        const auto it = rects.constFind(id);
        if (it == rects.cend())
            continue;
        const QRectF rect = *it;
        const GlassButtonState state = model.state(id);
        const double pad = glass_buttons::growPadding(state.grow, state.height);
        QRectF grown = rect.adjusted(-pad, -pad, pad, pad);
        // A shrink larger than the button itself leaves it as laid out.
        if (!glass_buttons::isUsableRect(grown) || !(grown.width() > 0) || !(grown.height() > 0))
            grown = rect;
        const double glassHeight = glass_buttons::glassHeightFor(frames, id, rect);
        const double base = glass_buttons::cornerRadiusFor(frames, id, rect.width(), rect.height());
        // A 100 x 40 button with pad 4 becomes 108 x 48: a base radius of 10 gives 14, and one of
        // 30 is held at 24, half the shorter side.
        const double radius = std::min(std::min(grown.width(), grown.height()) * 0.5, base + pad);

        GooButton b;
        b.id = id;
        b.rect = rect;
        b.grown = grown;
        b.cornerRadius = radius;
        b.warp = state.driver.warp;
        b.engaged = state.engaged;
        b.grow = state.grow;
        // Press 0.2 with grow 0.3 gives 0.6; shrinking counts like growing. A button the model has
        // no state for is at rest.
        b.activity = model.hasState(id)
            ? std::min(std::max(state.press, 2.0 * std::abs(state.grow)), 1.0)
            : 0.0;
        b.frameCornerRadius = glass_buttons::frameCornerRadius(frames, id);

        GlassWarpShape shape;
        shape.warp = state.driver.warp;
        shape.cornerRadius = radius;
        shape.buttonSigma = true;
        const Contour outline = shape.contour(QRectF(QPointF(0, 0), grown.size()));
        b.outline = GlassGooLink::flatten(contourWithStartPoint(outline), 3);
        // The outline was built at the origin; from here on it shares the container's coordinates
        // with the rectangles.
        for (QPointF& p : b.outline)
            p += grown.topLeft();
        minHeight = std::min(minHeight, glassHeight);
        buttons.push_back(std::move(b));
    }
    const int n = int(buttons.size());

    double sdf = std::isfinite(params.sdfSmoothness) ? params.sdfSmoothness : 0.0;
    // With a smallest glass height of 40 the smoothness is at least 14. Without any button
    // minHeight is still the maximum double and must not count.
    if (std::isfinite(minHeight) && minHeight < std::numeric_limits<double>::max())
        sdf = std::max(sdf, 0.35 * minHeight);
    GlassNativeOutput out;
    out.params = params;
    out.params.sdfSmoothness = sdf;

    double limit = sdf;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const QRectF &a = buttons[std::size_t(i)].grown, &b = buttons[std::size_t(j)].grown;
            // The gap along one axis, negative where the two overlap. Clamped to 0 below, so
            // buttons side by side are measured by their horizontal gap alone.
            const double dx = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
            const double dy = std::max(a.top(), b.top()) - std::min(a.bottom(), b.bottom());
            const double distance = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
            // Half the gap, but at least 1: a smoothness of 14 with a gap of 12 gives a limit of
            // 6, and touching buttons bring it down to 1.
            limit = std::min(limit, std::max(distance / 2.0, 1.0));
        }
    }

    GooLinkPass pass(buttons);
    // Linking may change the limit, and the smoothness further down uses the returned value.
    // Parents, merged outlines and skins are read after both steps have run.
    limit = pass.link(limit);
    pass.merge();
    const std::vector<int>& parents = pass.parents();

    out.slabs.reserve(std::size_t(n));
    for (int l = 0; l < n; ++l) {
        const GooButton& own = buttons[std::size_t(l)];
        GlassSlab slab;
        // A button merged into another still gets a slab, a unit square in a 4 x 4 box at its
        // centre, so slab l belongs to button l.
        if (parents[std::size_t(l)] != l) {
            const QPointF m = own.grown.center();
            const GooPolygon square{m + QPointF(-0.5, -0.5), m + QPointF(0.5, -0.5), m + QPointF(0.5, 0.5),
                                    m + QPointF(-0.5, 0.5)};
            const QPointF origin = m - QPointF(2, 2);
            slab.width = 4;
            slab.height = 4;
            slab.top = origin.y() + kCanvas;
            slab.left = origin.x() + kCanvas;
            slab.contour = GlassGooLink::cubicContour(square, origin);
        } else {
            const GooPolygon& merged = pass.mergedOutline(l);
            // Starts 20 beyond the grown button and widens until each finite point of the merged
            // outline has 2 to spare.
            QRectF box = own.grown.adjusted(-20, -20, 20, 20);
            double x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
            for (const QPointF& p : merged) {
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                    continue;
                x0 = std::min(x0, p.x() - 2);
                y0 = std::min(y0, p.y() - 2);
                x1 = std::max(x1, p.x() + 2);
                y1 = std::max(y1, p.y() + 2);
            }
            box = QRectF(x0, y0, x1 - x0, y1 - y0);
            std::vector<QRectF> memberBoxes;
            const auto addMember = [&](int j) {
                memberBoxes.push_back(
                    boundingBox(buttons[std::size_t(j)].outline).translated(-box.left(), -box.top()));
            };
            // The button's own box comes first, then those of the buttons merged into it, all
            // relative to the slab's corner.
            addMember(l);
            for (int j = 0; j < n; ++j) {
                if (j != l && parents[std::size_t(j)] == l)
                    addMember(j);
            }
            slab.width = box.width();
            slab.height = box.height();
            slab.top = box.top() + kCanvas;
            slab.left = box.left() + kCanvas;
            slab.contour = GlassGooLink::cubicContour(merged, box.topLeft());
            slab.ovalBoxes = std::move(memberBoxes);
        }
        out.slabs.push_back(std::move(slab));
    }

    // Cleared first, so that buttons whose links are gone do not keep painting them.
    model.gooSkins.clear();
    for (auto& [id, skins] : pass.skins())
        model.gooSkins.insert(id, std::move(skins));

    double maxActivity = 0.0;
    for (const GooButton& b : buttons)
        maxActivity = std::max(maxActivity, b.activity);
    // At rest this is 1. An activity of 0.5 with a limit of 6 gives 1 + 0.5 * 5 = 3.5.
    out.smoothness = 1.0 + maxActivity * std::max(limit - 1.0, 0.0);
    out.design = QSizeF(size.width() + 2 * kCanvas, size.height() + 2 * kCanvas);
    return out;
}

const GlassNativeOutput& memoizedOutput(GlassButtonGroupModel& model, const std::vector<QUuid>& allIds,
                                        const QHash<QUuid, QRectF>& rects, const GlassButtonFrames& frames,
                                        const LiquidGlassSettings& settings, QSizeF size)
{
    GlassNativeMemoKey key;
    double heightSum = 0.0;
    for (const QUuid& id : allIds) {
        const auto it = rects.constFind(id);
        if (it == rects.cend())
            continue;
        key.ids.push_back(id);
        key.rects.push_back(*it);
        key.heights.push_back(glass_buttons::glassHeightFor(frames, id, *it));
        key.radii.push_back(glass_buttons::frameCornerRadius(frames, id));
        heightSum += key.heights.back();
    }
    const double mean = heightSum / std::max<double>(double(key.ids.size()), 1.0);
    key.params = settings.nativeParams(mean);
    key.params.backdropZoom = 1;
    key.container = size;
    // Warp, grow and press are not in the key; tick and inputVersion stand for them. State changed
    // without moving either would go on returning the old output.
    key.tick = model.tick();
    key.inputVersion = model.inputVersion();
    // The stored key is not updated on a match, so slow drift adds up: a rectangle moving 0.04 per
    // call matches at 0.04 and 0.08 and is recomputed at 0.12.
    if (model.nativeMemo && model.nativeMemo->first == key)
        return model.nativeMemo->second;
    GlassNativeOutput output = nativeOutput(model, key.ids, rects, frames, key.params, size);
    // Replaces the previous entry, so a reference returned earlier is no longer valid after this.
    model.nativeMemo.emplace(std::move(key), std::move(output));
    return model.nativeMemo->second;
}

} // namespace glass_native

} // namespace tarvik
