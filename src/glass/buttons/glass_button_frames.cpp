/*
 * Answers questions about a group's frame map: which rectangles can be drawn, in what order the
 * buttons go, and which radius and height apply. The functions keep no state, and an id missing
 * from the map is not an error but gets a fallback value.
 */
#include "glass_button_frames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik::glass_buttons {

bool isUsableRect(const QRectF& r)
{
    // The finite tests matter for the size too, since an infinite width would pass the minimum.
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
        && r.width() >= 1.0 && r.height() >= 1.0;
}

std::vector<QUuid> buttonOrder(std::vector<QUuid> ids)
{
    std::vector<std::pair<QString, QUuid>> keyed;
    keyed.reserve(ids.size());
    // The text key is built once per id here, not again in each comparison of the sort.
    for (const QUuid& id : ids)
        keyed.emplace_back(id.toString(QUuid::WithoutBraces).toUpper(), id);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        ids[i] = keyed[i].second;
    return ids;
}

double cornerRadiusFor(const GlassButtonFrames& frames, const QUuid& id, double width, double height)
{
    double r = std::numeric_limits<double>::max();
    const auto it = frames.constFind(id);
    if (it != frames.cend() && it->cornerRadius && std::isfinite(*it->cornerRadius))
        r = *it->cornerRadius;
    // A 100 x 40 button gets 20 without a frame radius and 8 with a radius of 8.
    return std::min(std::min(width, height) * 0.5, r);
}

double glassHeightFor(const GlassButtonFrames& frames, const QUuid& id, const QRectF& rect)
{
    const auto it = frames.constFind(id);
    if (it != frames.cend() && std::isfinite(it->height) && it->height > 0.0)
        return it->height;
    return rect.height();
}

std::optional<double> frameCornerRadius(const GlassButtonFrames& frames, const QUuid& id)
{
    const auto it = frames.constFind(id);
    return it != frames.cend() ? it->cornerRadius : std::nullopt;
}

} // namespace tarvik::glass_buttons
