/*
 * Works out the cell size of a row of tiles and which single-step moves within a list are
 * possible. The free functions hold the logic and no state; the class passes QML's calls on to
 * them, converting the width list first.
 */
#include "settings-window/widget_reorder_rules.h"

#include <algorithm>

namespace tarvik {

namespace reorder_rules {

double unit(const QList<qint64>& widths, double rowWidth, double spacing)
{
    const double gaps = spacing * std::max<qsizetype>(widths.size() - 1, 0);
    // Widths 1, 2, 1 in a 500 row with spacing 8 leave 500 - 16 = 484, so a cell is 484 / 4 = 121.
    const double available = std::max(0.0, rowWidth - gaps);
    double total = 0;
    // A negative width adds nothing to the total, though its tile still takes up a gap.
    for (qint64 w : widths)
        total += double(std::max<qint64>(w, 0));
    return total > 0 ? available / total : 0.0;
}

bool hasLeft(int index, int count)
{
    return count > 1 && index > 0 && index < count;
}

bool hasRight(int index, int count)
{
    return count > 1 && index >= 0 && index < count - 1;
}

QStringList moved(const QStringList& list, int index, int by)
{
    const int to = index + by;
    if (index < 0 || index >= list.size() || to < 0 || to >= list.size() || (by != -1 && by != 1))
        return list;
    QStringList out = list;
    out.move(index, to);
    return out;
}

} // namespace reorder_rules

double WidgetReorderRules::unit(const QVariantList& widths, double rowWidth, double spacing) const
{
    QList<qint64> w;
    // A value that cannot be converted becomes 0.
    for (const QVariant& v : widths)
        w << v.toLongLong();
    return reorder_rules::unit(w, rowWidth, spacing);
}

} // namespace tarvik
