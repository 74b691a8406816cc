#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

namespace reorder_rules {
// Points per grid cell so that `widths` and their 8 pt gaps fill `rowWidth`; 0 without width.
double unit(const QList<qint64>& widths, double rowWidth = 500.0, double spacing = 8.0);
// Which arrows the tile at `index` of `count` shows.
bool hasLeft(int index, int count);
bool hasRight(int index, int count);
// The list with the element at `index` moved one place (`by` -1 or +1); unchanged when it
// cannot move that way.
QStringList moved(const QStringList& list, int index, int by);
} // namespace reorder_rules

// The reordering strip's rules for QML.
class WidgetReorderRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double unit(const QVariantList& widths, double rowWidth, double spacing) const;
    Q_INVOKABLE bool hasLeft(int index, int count) const { return reorder_rules::hasLeft(index, count); }
    Q_INVOKABLE bool hasRight(int index, int count) const { return reorder_rules::hasRight(index, count); }
    Q_INVOKABLE QStringList moved(const QStringList& list, int index, int by) const
    {
        return reorder_rules::moved(list, index, by);
    }
};

} // namespace tarvik
