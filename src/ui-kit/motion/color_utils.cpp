/*
 * Takes a colour from sRGB to Display P3, shifts its HSV brightness there and maps it back,
 * through two transforms built on the first valid call.
 */
#include "color_utils.h"

#include <QColorSpace>
#include <QColorTransform>

#include <algorithm>
#include <cmath>

namespace tarvik {

std::optional<QColor> brightened(const QColor& color, double amount)
{
    if (!color.isValid() || !std::isfinite(amount))
        return std::nullopt;
    // Our colours are sRGB; brightness is taken where the artwork's wide colours live.
    static const QColorTransform toP3 = QColorSpace(QColorSpace::SRgb).transformationToColorSpace(QColorSpace::DisplayP3);
    static const QColorTransform fromP3 = QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace::SRgb);
    float hue = 0, saturation = 0, brightness = 0, alpha = 0;
    // A grey has no hue and reports -1, which fromHsvF accepts as it stands.
    toP3.map(color.toRgb()).toRgb().getHsvF(&hue, &saturation, &brightness, &alpha);
    // Brightness 0.9 raised by 0.3 is held at 1.
    const float raised = float(std::clamp(double(brightness) + amount, 0.0, 1.0));
    return fromP3.map(QColor::fromHsvF(hue, saturation, raised, alpha).toRgb()).toRgb();
}

} // namespace tarvik
