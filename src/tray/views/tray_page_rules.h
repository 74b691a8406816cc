#pragma once

#include "tray_outline_shape.h"

#include <QPointF>
#include <QSizeF>
#include <Qt>

#include <optional>

namespace tarvik {

// The measures of a tile in one of the two looks.
struct TrayTileLook {
    double tileWidth;
    double verticalPadding;
    double nameWidth;
    double fontSize;
    int renameLines;
    // The name, where a click on a selected file starts its rename.
    double renameZoneTop;
    double renameZoneCenterX;
    double renameZoneHalfWidth;
};

TrayTileLook trayTileLook(bool transluscent);

// A click released on a tile, as the rename rule sees it.
struct TrayTileClick {
    int count = 1;
    bool selectedBefore = false; // the file was selected before this click
    int selectionCount = 0;
    Qt::KeyboardModifiers modifiers;
    QPointF point; // from the tile's top-left corner
};

// Whether the click starts a rename once the double-click interval has passed: a single
// plain click on the name of the only selected file.
bool clickStartsRename(const TrayTileClick& click, const TrayTileLook& look);

// The most grid cells a classic page is wide: a hand-edited setting stays on screen.
inline constexpr qint64 kMaxTrayColumns = 200;

// The page's size: in the classic look the tray's columns of 50 by 100; in the glass look
// what the parent offers across and the bubble below the notch down, never negative.
QSizeF trayPageSize(qint64 columns, const std::optional<TrayOutlineShape>& glassOutline, double offeredWidth);

} // namespace tarvik
