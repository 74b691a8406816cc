#pragma once

#include "settings-model/model_enums.h"
#include "settings-model/nook_grid.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik::shortcuts_layout {

inline constexpr double kButtonSpacing = 8.0;
inline constexpr double kRowSpacing = 8.0;
inline constexpr qint64 kDefaultButtonWidth = 4;

// The chosen names in their order: all of them before the first listing, afterwards only
// those the library holds (exact text, compared in canonical form).
QStringList visibleNames(const std::vector<QString>& chosen, bool isLoaded, const QStringList& library);

// Whole buttons per row; a stored button width of 0 or less counts as the default.
qint64 columns(const NookGrid::Size& size, NookGrid::Point buttonWidth);

struct Grid {
    QStringList top;
    QStringList bottom;
    bool showsEmptyState = false; // else the grid, which may hold no button at all
};
Grid grid(const QStringList& visible, qint64 columns);

// Which bottom corners of button `index` of `count` are outer corners of the Nook.
std::optional<ArrayPosition> roundCorner(bool bottomRow, ArrayPosition widget, int index, int count);

struct Corners {
    double topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
    bool operator==(const Corners&) const = default;
};
// Radii of a button's shape; an outer corner is 40 − padding, never below 0.
Corners buttonCorners(std::optional<ArrayPosition> round, double contentPadding, bool preferRound, double height);

} // namespace tarvik::shortcuts_layout
