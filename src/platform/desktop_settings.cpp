/*
 * Each setter compares first, stores second and signals last, so a slot that calls the getter
 * already sees the new value.
 */
#include "platform/desktop_settings.h"

namespace tarvik {

void DesktopSettings::setReduceMotion(bool on)
{
    if (reduceMotion_ == on)
        return;
    reduceMotion_ = on;
    Q_EMIT reduceMotionChanged();
}

void DesktopSettings::setIncreasedContrast(bool on)
{
    if (increasedContrast_ == on)
        return;
    increasedContrast_ = on;
    Q_EMIT increasedContrastChanged();
}

void DesktopSettings::setReduceTransparency(bool on)
{
    if (reduceTransparency_ == on)
        return;
    reduceTransparency_ = on;
    Q_EMIT reduceTransparencyChanged();
}

// Compared as plain text: a path and a URI naming the same picture count as a change.
void DesktopSettings::setWallpaperUri(const QString& uri)
{
    if (wallpaperUri_ == uri)
        return;
    wallpaperUri_ = uri;
    Q_EMIT wallpaperUriChanged();
}

} // namespace tarvik
