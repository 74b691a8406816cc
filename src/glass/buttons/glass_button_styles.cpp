/*
 * Turns press, hover and motion flags into the scale, brightness, opacity or frame size of a
 * button. The functions keep no state, and the scales go through shrinkScale, so its check of
 * minSize covers them all.
 */
#include "glass_button_styles.h"

#include <cmath>

namespace tarvik {

double GlassButtonStyles::shrinkScale(bool pressed, double minSize)
{
    // An infinite or NaN minSize leaves the label at full size.
    return pressed && std::isfinite(minSize) ? minSize : 1.0;
}

double GlassButtonStyles::glassOrShrinkScale(bool glass, bool pressed, double minSize)
{
    return glass ? 1.0 : shrinkScale(pressed, minSize);
}

double GlassButtonStyles::tileBrightness(bool pressed, bool hovering)
{
    if (pressed)
        return -0.08;
    return hovering ? 0.06 : 0.0;
}

double GlassButtonStyles::tileScale(bool pressed, double minSize, bool reduceMotion)
{
    return pressed && !reduceMotion ? shrinkScale(true, minSize) : 1.0;
}

QSizeF GlassButtonStyles::widgetButtonSize(double width, double height, bool hugging, double contentWidth)
{
    if (hugging)
        return {contentWidth, height};
    // A negative or missing width means none.
    return {width >= 0 && std::isfinite(width) ? width : height, height};
}

double GlassButtonStyles::brightnessDownOpacity(bool pressed)
{
    return pressed ? 0.05 : 0.0;
}

} // namespace tarvik
