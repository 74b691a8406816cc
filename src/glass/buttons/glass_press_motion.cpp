/*
 * Composes a label's matrix from its button state: the scale about the centre first, then the
 * warp's local matrix, since Qt applies the left factor of a product first.
 */
#include "glass_press_motion.h"

#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_warp_shape.h"

#include <cmath>

namespace tarvik::glass_press_motion {

QTransform transform(const GlassButtonState& s, QSizeF size)
{
    const double scale = 1.0 + s.press * (1.07 - 1.0);
    QTransform t;
    // A press of 0.5 scales by 1.035; a non-finite press adds no scale.
    if (std::isfinite(scale) && scale != 1.0) {
        const QPointF c(size.width() / 2.0, size.height() / 2.0);
        t = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(scale, scale)
            * QTransform::fromTranslate(c.x(), c.y());
    }
    GlassWarpEffect effect;
    effect.warp = s.driver.warp;
    effect.atCenter = true;
    effect.buttonSigmaOutset = glass_buttons::growPadding(s.grow, s.height);
    return t * effect.transform(size);
}

} // namespace tarvik::glass_press_motion
