#pragma once

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

// One box, ellipse or free outline of a glass surface, in points, y down from the top.
struct GlassSlab {
    double width = 0;
    double height = 0;
    double cornerRadius = 0;
    bool ellipse = false;
    std::optional<double> top;                   // none = 0
    std::optional<std::vector<QPointF>> contour; // start point, then cubic triples
    std::optional<double> left;                  // none = centred
    std::optional<double> ovalization;           // none = 0.5
    std::optional<std::vector<QRectF>> ovalBoxes;

    // Exact, field by field: NaN is unequal to itself, none differs from 0 or empty.
    bool operator==(const GlassSlab& o) const;
};

using GlassSlabsProvider = std::function<std::vector<GlassSlab>(double width, double height)>;

// A redraw handle shared by a slab owner and the glass view showing the slabs. GUI thread.
class GlassSlabPulse {
public:
    std::function<void()> redraw;

    // Calls redraw when set.
    void fire() const
    {
        if (redraw)
            redraw();
    }
};

} // namespace tarvik
