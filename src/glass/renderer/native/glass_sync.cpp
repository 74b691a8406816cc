/*
 * Decides which slabs a glass view draws, whether a new list can reuse the tree made for an old
 * one, and how strongly and along which outline the glass magnifies. The comparisons go from cheap
 * to thorough: shared storage first, then structure, then geometry within a tolerance that builds
 * on the structure check. Nothing is stored between calls, so the caller keeps the earlier list to
 * compare with.
 */
#include "glass/renderer/native/glass_sync.h"

#include "glass/renderer/native_glass_params.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace glass_sync {

namespace {

bool slabFinite(const GlassSlab& s)
{
    if (!std::isfinite(s.width) || !std::isfinite(s.height) || !std::isfinite(s.cornerRadius))
        return false;
    if ((s.top && !std::isfinite(*s.top)) || (s.left && !std::isfinite(*s.left)))
        return false;
    if (s.contour)
        for (const QPointF& p : *s.contour)
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
    return true;
}

bool sameKind(const GlassSlab& a, const GlassSlab& b)
{
    // Once either slab has a contour the ellipse flag no longer counts. Equal point counts matter
    // because slabsNearlyEqual walks both contours with one index.
    if (a.contour || b.contour)
        return a.contour && b.contour && a.contour->size() == b.contour->size();
    return a.ellipse == b.ellipse;
}

// The bound is strict and NaN compares false, so a NaN on either side is never near.
bool near(double a, double b) { return std::abs(a - b) < 0.1; }

} // namespace

std::vector<GlassSlab> effectiveSlabs(const std::vector<GlassSlab>* provided, QSizeF size, double cornerRadius,
                                      const std::function<double(double)>& radiusProvider)
{
    std::vector<GlassSlab> out;
    if (provided)
        for (const GlassSlab& s : *provided)
            if (slabFinite(s))
                out.push_back(s);
    if (!out.empty())
        return out;
    GlassSlab slab;
    slab.width = size.width();
    slab.height = size.height();
    const double h = size.height();
    // Half the height caps every radius, and a negative cornerRadius asks for that cap itself: at
    // height 40, -1 gives 20, 30 gives 20 and 12 stays 12.
    if (radiusProvider)
        slab.cornerRadius = std::min(h / 2, radiusProvider(h));
    else
        slab.cornerRadius = cornerRadius < 0 ? h / 2 : std::min(h / 2, cornerRadius);
    out.push_back(std::move(slab));
    return out;
}

bool sameSlabStorage(const GlassSlabList& a, const GlassSlabList& b)
{
    return a && b && !a->empty() && a->size() == b->size() && a.get() == b.get();
}

bool treeCompatible(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameKind(a[i], b[i]))
            return false;
    return true;
}

bool slabsNearlyEqual(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b)
{
    if (!treeCompatible(a, b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const GlassSlab &x = a[i], &y = b[i];
        // A missing top equals 0, but a missing left means centred. Unset and 0 would look alike
        // after value_or, hence the separate has_value test.
        if (!near(x.width, y.width) || !near(x.height, y.height) || !near(x.cornerRadius, y.cornerRadius)
            || !near(x.top.value_or(0), y.top.value_or(0)) || !near(x.left.value_or(0), y.left.value_or(0))
            || x.left.has_value() != y.left.has_value())
            return false;
        if (x.contour && y.contour)
            for (std::size_t k = 0; k < x.contour->size(); ++k)
                if (!near((*x.contour)[k].x(), (*y.contour)[k].x()) || !near((*x.contour)[k].y(), (*y.contour)[k].y()))
                    return false;
    }
    return true;
}

} // namespace glass_sync

namespace glass_lens {

double lensStrength(double zoom)
{
    // The formula gives (1 / 0.4 - 1) * 0.5 = 0.75 here, so the curve meets the cap without a
    // jump, and zero or negative zooms never reach the division.
    if (zoom <= 0.4)
        return 0.75;
    // std::min returns its first argument when zoom is NaN, so NaN counts as 1 and gives 0. A zoom
    // of 0.5 gives 0.5.
    const double s = (1 / std::min(1.0, zoom) - 1) * 0.5;
    return s > 0 ? s : 0;
}

double lensStrength(const NativeGlassParams& p) { return lensStrength(p.backdropZoom); }

QPainterPath lensOutlinePath(const std::vector<GlassSlab>& slabs, double viewWidth)
{
    QPainterPath path;
    for (const GlassSlab& s : slabs) {
        if (!(s.width > 0) || !(s.height > 0))
            continue;
        const double x = s.left.value_or((viewWidth - s.width) / 2), y = s.top.value_or(0);
        if (s.contour && s.contour->size() > 3) {
            const auto& c = *s.contour;
            const QPointF o(x, y);
            path.moveTo(c[0] + o);
            // The first point starts the path and each further three make one cubic: 7 points give
            // two curves, and a leftover point or two is ignored.
            for (std::size_t l = 1; l + 2 < c.size(); l += 3)
                path.cubicTo(c[l] + o, c[l + 1] + o, c[l + 2] + o);
            path.closeSubpath();
        } else if (s.ellipse) {
            path.addEllipse(QRectF(x, y, s.width, s.height));
        } else {
            // Half the shorter side limits the radius, then the outer max lifts a negative one to
            // 0.
            const double r = std::max(0.0, std::min({s.cornerRadius, s.width / 2, s.height / 2}));
            path.addRoundedRect(QRectF(x, y, s.width, s.height), r, r);
        }
    }
    return path;
}

} // namespace glass_lens

} // namespace tarvik
