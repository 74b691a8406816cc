/*
 * Turns cell counts and row widths into drop area sizes, replacing or capping counts that are out
 * of range.
 */
#include "drop_area_rules.h"

#include <algorithm>

namespace tarvik {

namespace {

qint64 dropAreaCells(qint64 cells, qint64 fallback, qint64 most)
{
    return cells < 1 ? fallback : std::min(cells, most);
}

} // namespace

QSizeF dropAreaSize(qint64 columns, qint64 rows)
{
    return QSizeF(double(dropAreaCells(columns, kDefaultDropAreaColumns, kMaxDropAreaColumns)) * kDropAreaCell,
                  double(dropAreaCells(rows, kDefaultDropAreaRows, kMaxDropAreaRows)) * kDropAreaCell);
}

double dropTargetWidth(double rowWidth, int targets)
{
    if (targets < 1)
        return 0;
    // Three targets in 316 get (316 - 16) / 3 = 100 each; a row narrower than its gaps gives 0.
    return std::max(0.0, (rowWidth - kDropTargetSpacing * (targets - 1)) / targets);
}

} // namespace tarvik
