/*
 * Holds the tile measures of the two looks, the rule for a click that starts a rename, and the
 * page size, as functions with no shared state; the rename rule takes its name zone from the look
 * it is given.
 */
#include "tray_page_rules.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr double kTrayCell = 50.0;
constexpr double kClassicPageHeight = 100.0;
} // namespace

TrayTileLook trayTileLook(bool transluscent)
{
    if (transluscent)
        return {88, 16, 72, 12, 3, 58, 44, 36};
    return {60, 6, 56, 10, 2, 48, 30, 28};
}

bool clickStartsRename(const TrayTileClick& click, const TrayTileLook& look)
{
    constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // In the classic look the name is hit at x from 2 to 58 (30 ± 28) and y from 48 down, with no
    // lower limit here.
    return click.count == 1 && click.selectedBefore && click.selectionCount <= 1 && !(click.modifiers & kHeld)
           && click.point.y() >= look.renameZoneTop
           && std::abs(click.point.x() - look.renameZoneCenterX) <= look.renameZoneHalfWidth;
}

QSizeF trayPageSize(qint64 columns, const std::optional<TrayOutlineShape>& glassOutline, double offeredWidth)
{
    if (glassOutline) {
        const double h = glassOutline->bubbleSize.height() - glassOutline->inset - glassOutline->origin.y();
        const double width = std::isfinite(offeredWidth) ? std::max(0.0, offeredWidth) : 0.0;
        return {width, std::isfinite(h) ? std::max(0.0, h) : 0.0};
    }
    // -1 gives no width; 300 is held at 200, so 10000 wide.
    const qint64 cells = std::clamp<qint64>(columns, 0, kMaxTrayColumns);
    return {double(cells * qint64(kTrayCell)), kClassicPageHeight};
}

} // namespace tarvik
