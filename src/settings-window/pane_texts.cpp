/*
 * Works out label texts and the ways a row of shortcut cells can be split into equal buttons.
 * PaneTexts passes QML's doubles on to these integer rules, cutting off fractions.
 */
#include "settings-window/pane_texts.h"

#include <algorithm>
#include <cstdlib>

namespace tarvik {

namespace pane_rules {

namespace {
qint64 clampShortcutsWidth(qint64 width)
{
    // The lower limit of 2 guarantees at least one divisor above 1, so the list of widths is never
    // empty.
    return std::clamp<qint64>(width, 2, 16);
}
} // namespace

QString autoArchiveLabel(qint64 days)
{
    const QString prefix = QStringLiteral("Auto-archive after ");
    if (days <= 0)
        return prefix + QStringLiteral("never");
    return prefix + QString::number(days) + (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

QList<qint64> shortcutButtonWidths(qint64 width)
{
    const qint64 n = clampShortcutsWidth(width);
    QList<qint64> out;
    // Width 12 gives 2, 3, 4, 6, 12; a prime such as 7 gives only itself.
    for (qint64 d = 2; d <= n; ++d)
        if (n % d == 0)
            out << d;
    return out;
}

qint64 shortcutButtonWidthFor(qint64 width, qint64 current)
{
    const QList<qint64> options = shortcutButtonWidths(width);
    if (current >= 1 && options.contains(current))
        return current;
    if (current < 1)
        current = 1; // never stored by the controls; nearest to one
    qint64 best = options.isEmpty() ? current : options.first();
    // Options ascend and only a strictly nearer one wins, so ties keep the smaller: for width 8
    // and current 3, both 2 and 4 are one away and 2 stays.
    for (qint64 o : options)
        if (std::llabs(o - current) < std::llabs(best - current))
            best = o;
    return best;
}

QString columnLabel(qint64 width, qint64 b)
{
    const qint64 n = clampShortcutsWidth(width);
    // Also keeps the division below from dividing by zero.
    if (b < 1)
        return {};
    const qint64 count = n / b;
    qint64 divisors = 0;
    for (qint64 d = 1; d <= n; ++d)
        if (n % d == 0)
            ++divisors;
    // With more than four choices, 1 included, the label is the bare number: width 12 has six
    // divisors, so b = 3 gives "4", while width 8 has four and b = 4 gives "2 Columns".
    if (divisors > 4)
        return QString::number(count);
    return QString::number(count) + (count >= 2 ? QStringLiteral(" Columns") : QStringLiteral(" Column"));
}

QStringList filteredShortcuts(const QStringList& names, const QString& search)
{
    const QString needle = search.trimmed();
    if (needle.isEmpty())
        return names;
    QStringList out;
    for (const QString& name : names)
        if (name.contains(needle, Qt::CaseInsensitive))
            out << name;
    return out;
}

} // namespace pane_rules

QVariantList PaneTexts::shortcutButtonWidths(double width) const
{
    QVariantList out;
    for (qint64 b : pane_rules::shortcutButtonWidths(qint64(width)))
        out << double(b);
    return out;
}

} // namespace tarvik
