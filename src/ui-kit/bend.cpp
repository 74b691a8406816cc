/*
 * Works out the numbers for two effects and draws nothing: the two end states of a transition, and
 * the strips that together look like a bent sheet.
 */
#include "ui-kit/bend.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

ScaleAndBlurLook scaleAndBlurLook(bool isActive, double blur)
{
    if (isActive)
        return {};
    return {0.75, 0.0, blur, -1};
}

QList<BendStrip> bendStrips(double width, double height, int slices, double depth)
{
    const int n = std::max(slices, 1);
    const double sw = width / n;
    const double hw = width / 2.0;
    // At least 1, so a zero width divides by nothing smaller.
    const double m = std::max(1.0, hw);
    const double hh = height / 2.0;
    QList<BendStrip> strips;
    strips.reserve(n);
    for (int i = 0; i < n; ++i) {
        BendStrip s;
        s.x0 = i * sw;
        s.width = sw;
        const double cx = s.x0 + sw / 2.0;
        // Width 200, 4 slices, depth 10: the first centre is 25, u is -0.75, the drop 4.375 and
        // the angle atan(0.15).
        const double u = (cx - hw) / m;
        s.drop = (1.0 - u * u) * depth;
        s.angle = std::atan(-2.0 * depth * u / m);
        s.clip = QRectF(s.x0 - 0.5, 0, sw + 1.0, height);
        // Rotated about the strip's centre, then moved down.
        QTransform t;
        t.translate(cx, hh);
        t.rotateRadians(s.angle);
        t.translate(-cx, -hh);
        s.transform = t * QTransform::fromTranslate(0, s.drop);
        strips.append(s);
    }
    return strips;
}

} // namespace tarvik
