/*
 * Presents the digits of a percentage as a list with one character per row, turning each new value
 * into the row changes it needs, so rows that keep their digit are left alone.
 */
#include "indicator_digits.h"

#include "hud/indicator_rules.h"

#include <cmath>

namespace tarvik {

void IndicatorDigits::setValue(double value)
{
    // NaN differs from itself, so without the second test a repeated NaN would signal a change
    // every time.
    if (value_ == value || (std::isnan(value_) && std::isnan(value)))
        return;
    value_ = value;
    QString next = hud::percentText(value).value_or(QString());
    next.chop(1);
    if (next == digits_) {
        Q_EMIT textChanged();
        return;
    }
    const QString previous = digits_;
    const qsizetype common = std::min(previous.size(), next.size());
    if (next.size() < previous.size()) {
        beginRemoveRows({}, int(next.size()), int(previous.size() - 1));
        digits_ = next;
        endRemoveRows();
    } else if (next.size() > previous.size()) {
        // From 99 to 100 row 2 is inserted, then rows 0 and 1 are reported as changed. The digits
        // must change between the begin and end calls, as views count rows around them.
        beginInsertRows({}, int(previous.size()), int(next.size() - 1));
        digits_ = next;
        endInsertRows();
    }
    digits_ = next;
    for (qsizetype i = 0; i < common; ++i) {
        if (previous[i] != next[i])
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {CharacterRole});
    }
    Q_EMIT textChanged();
}

int IndicatorDigits::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(digits_.size());
}

QVariant IndicatorDigits::data(const QModelIndex& index, int role) const
{
    if (role != CharacterRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return QString(digits_[index.row()]);
}

QHash<int, QByteArray> IndicatorDigits::roleNames() const
{
    return {{CharacterRole, "character"}};
}

} // namespace tarvik
