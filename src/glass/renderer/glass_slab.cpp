/*
 * Compares two slabs exactly, from the cheap scalar fields to the point and box lists, and stops
 * at the first difference.
 */
#include "glass/renderer/glass_slab.h"

namespace tarvik {

namespace {
// Two empty values match; an empty one never matches a stored 0.
bool same(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}
} // namespace

bool GlassSlab::operator==(const GlassSlab& o) const
{
    if (!(width == o.width && height == o.height && cornerRadius == o.cornerRadius))
        return false;
    if (ellipse != o.ellipse || !same(top, o.top))
        return false;
    if (contour.has_value() != o.contour.has_value())
        return false;
    if (contour) {
        if (contour->size() != o.contour->size())
            return false;
        // Coordinates are compared one by one because QPointF's own equality is fuzzy and would
        // miss tiny moves.
        for (std::size_t i = 0; i < contour->size(); ++i)
            if (!((*contour)[i].x() == (*o.contour)[i].x() && (*contour)[i].y() == (*o.contour)[i].y()))
                return false;
    }
    if (!same(left, o.left) || !same(ovalization, o.ovalization))
        return false;
    if (ovalBoxes.has_value() != o.ovalBoxes.has_value())
        return false;
    if (ovalBoxes) {
        if (ovalBoxes->size() != o.ovalBoxes->size())
            return false;
        for (std::size_t i = 0; i < ovalBoxes->size(); ++i) {
            // QRectF equality is fuzzy as well, hence the four separate comparisons. Order counts:
            // the same boxes in another sequence are unequal.
            const QRectF& a = (*ovalBoxes)[i];
            const QRectF& b = (*o.ovalBoxes)[i];
            if (!(a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height()))
                return false;
        }
    }
    return true;
}

} // namespace tarvik
