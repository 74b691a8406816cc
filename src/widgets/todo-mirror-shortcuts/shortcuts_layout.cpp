/*
 * Works out which shortcut buttons a widget shows, how they fall into two rows and how their
 * corners are rounded. The functions keep no state and chain together: the visible names and a
 * column count give the grid, and a button's corner position gives its radii.
 */
#include "shortcuts_layout.h"

#include <QSet>

#include <algorithm>

namespace tarvik::shortcuts_layout {

QStringList visibleNames(const std::vector<QString>& chosen, bool isLoaded, const QStringList& library)
{
    QStringList visible;
    if (!isLoaded) {
        for (const QString& name : chosen)
            visible.append(name);
        return visible;
    }
    QSet<QString> present;
    // Both sides are normalized to form C, so a composed "é" matches "e" plus a combining accent;
    // case still counts.
    for (const QString& name : library)
        present.insert(name.normalized(QString::NormalizationForm_C));
    for (const QString& name : chosen) {
        if (present.contains(name.normalized(QString::NormalizationForm_C)))
            visible.append(name);
    }
    return visible;
}

qint64 columns(const NookGrid::Size& size, NookGrid::Point buttonWidth)
{
    // A width of 10 with 4-wide buttons gives 2 columns; the default also keeps the divisor above
    // zero.
    const qint64 cells = buttonWidth.value > 0 ? buttonWidth.value : kDefaultButtonWidth;
    return std::max<qint64>(0, size.width.value) / cells;
}

Grid grid(const QStringList& visible, qint64 columns)
{
    Grid g;
    g.showsEmptyState = visible.isEmpty();
    // With 3 columns, 7 names fill 3 and 3 and the seventh is dropped; with 0 columns both rows
    // are empty though showsEmptyState stays false.
    const qsizetype n = qsizetype(std::min<qint64>(columns, visible.size()));
    g.top = visible.mid(0, n);
    g.bottom = visible.mid(n, qsizetype(std::min<qint64>(columns, visible.size() - n)));
    return g;
}

std::optional<ArrayPosition> roundCorner(bool bottomRow, ArrayPosition widget, int index, int count)
{
    if (!bottomRow || widget == ArrayPosition::middle)
        return std::nullopt;
    if (count == 1)
        return widget;
    if (index == 0)
        return ArrayPosition::first;
    if (index == count - 1)
        return ArrayPosition::last;
    return ArrayPosition::middle;
}

Corners buttonCorners(std::optional<ArrayPosition> round, double contentPadding, bool preferRound, double height)
{
    if (preferRound) {
        const double r = std::max(0.0, height / 2);
        return {r, r, r, r};
    }
    // A padding of 12 gives 28, and 50 gives 0 instead of -10.
    const double outer = std::max(0.0, 40.0 - contentPadding);
    const bool left = round == ArrayPosition::first || round == ArrayPosition::single;
    const bool right = round == ArrayPosition::last || round == ArrayPosition::single;
    return {18, 18, left ? outer : 18, right ? outer : 18};
}

} // namespace tarvik::shortcuts_layout
