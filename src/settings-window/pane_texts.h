#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

namespace pane_rules {
// "Auto-archive after never", "... 1 day", "... 7 days".
QString autoArchiveLabel(qint64 days);
// Shortcut button widths a row of `width` cells can be split into: its divisors above 1,
// the width clamped to 2..16 first.
QList<qint64> shortcutButtonWidths(qint64 width);
// The button width kept when the width becomes `width`: `current` when it still divides
// it, else the nearest option (the smaller on a tie); a width below 1 is repaired.
qint64 shortcutButtonWidthFor(qint64 width, qint64 current);
// The radio label of button width `b` in a row of `width` cells.
QString columnLabel(qint64 width, qint64 b);
// The names containing `search` (trimmed, case-insensitive), in their order.
QStringList filteredShortcuts(const QStringList& names, const QString& search);
} // namespace pane_rules

// The panes' texts and small rules for QML.
class PaneTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString autoArchiveLabel(double days) const { return pane_rules::autoArchiveLabel(qint64(days)); }
    Q_INVOKABLE QVariantList shortcutButtonWidths(double width) const;
    Q_INVOKABLE double shortcutButtonWidthFor(double width, double current) const
    {
        return double(pane_rules::shortcutButtonWidthFor(qint64(width), qint64(current)));
    }
    Q_INVOKABLE QString columnLabel(double width, double b) const
    {
        return pane_rules::columnLabel(qint64(width), qint64(b));
    }
    Q_INVOKABLE QStringList filteredShortcuts(const QStringList& names, const QString& search) const
    {
        return pane_rules::filteredShortcuts(names, search);
    }
    // "1.0x".
    Q_INVOKABLE QString scaleText(double scale) const { return QString::number(scale, 'f', 1) + QLatin1Char('x'); }
};

} // namespace tarvik
