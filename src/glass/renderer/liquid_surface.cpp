/*
 * Gives each glass surface a translated name for display and a hash taken from its untranslated
 * raw value, so the hash does not depend on the locale.
 */
#include "glass/renderer/liquid_surface.h"

#include "codec/json_codec.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace tarvik {

QString displayName(LiquidSurface surface)
{
    // The literals are spelled out in each call because Qt's translation tools collect them from
    // the source text.
    switch (surface) {
    case LiquidSurface::pane:
        return QCoreApplication::translate("LiquidSurface", "Pane");
    case LiquidSurface::secondary:
        return QCoreApplication::translate("LiquidSurface", "Secondary");
    case LiquidSurface::floatables:
        return QCoreApplication::translate("LiquidSurface", "Floatables");
    case LiquidSurface::selectors:
        return QCoreApplication::translate("LiquidSurface", "Selectors");
    case LiquidSurface::track:
        return QCoreApplication::translate("LiquidSurface", "Track");
    }
    return {};
}

std::size_t qHash(LiquidSurface surface, std::size_t seed) noexcept
{
    return ::qHash(QLatin1String(json::rawValue(surface)), seed);
}

} // namespace tarvik
