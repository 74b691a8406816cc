#pragma once

#include <QHash>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <vector>

namespace tarvik {

// One button's frame in its group's coordinates, its nominal height and corner radius.
struct GlassButtonFrame {
    QRectF rect;
    double height = 0.0;
    std::optional<double> cornerRadius; // none: the glass chooses

    bool operator==(const GlassButtonFrame& o) const
    {
        return rect == o.rect && height == o.height && cornerRadius == o.cornerRadius;
    }
};

using GlassButtonFrames = QHash<QUuid, GlassButtonFrame>;

namespace glass_buttons {

// Finite, and at least 1 pt wide and high.
bool isUsableRect(const QRectF& r);
// Every per-button list of a group follows the identifiers' text order, whatever order
// the frames were reported in.
std::vector<QUuid> buttonOrder(std::vector<QUuid> ids);
// min(min(w, h) / 2, the frame's radius, or unlimited without one).
double cornerRadiusFor(const GlassButtonFrames& frames, const QUuid& id, double width, double height);
// The frame's nominal height; a missing, non-finite or non-positive one is the rectangle's.
double glassHeightFor(const GlassButtonFrames& frames, const QUuid& id, const QRectF& rect);
std::optional<double> frameCornerRadius(const GlassButtonFrames& frames, const QUuid& id);

} // namespace glass_buttons

} // namespace tarvik
