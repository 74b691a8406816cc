/*
 * Feeds a QML list from a list of item pointers: rowCount, data and roleNames serve the view, and
 * setItems, the one writer of items_, turns each new list into row signals. The pointers are
 * borrowed, so an item must outlive its row.
 */
#include "todo_list_model.h"

#include "settings-model/note_models.h"
#include "widgets/todo-mirror-shortcuts/todo_rules.h"

namespace tarvik {

int TodoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant TodoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    TodoItem* item = items_.at(index.row());
    switch (role) {
    case ItemRole: return QVariant::fromValue(static_cast<QObject*>(item));
    case TitleRole: return todo_rules::rowTitle(item->title());
    default: return {};
    }
}

QHash<int, QByteArray> TodoListModel::roleNames() const
{
    return {{ItemRole, "item"}, {TitleRole, "rowTitle"}};
}

void TodoListModel::setItems(const QList<TodoItem*>& target)
{
    if (target == items_)
        return;
    const int before = count();
    // Leaving items go first, then each target row is moved or inserted into place.
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        if (!target.contains(items_.at(i))) {
            beginRemoveRows({}, int(i), int(i));
            items_.removeAt(i);
            endRemoveRows();
        }
    }
    // Rows before i already match the target, so a kept item is found at i or further down and
    // moves upwards only; this needs each item at most once in the target. From A B C to C A, B is
    // removed, then C moves from 1 to 0 and A is already at 1.
    for (qsizetype i = 0; i < target.size(); ++i) {
        TodoItem* wanted = target.at(i);
        const qsizetype at = items_.indexOf(wanted);
        if (at == i)
            continue;
        if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            items_.insert(i, wanted);
            endInsertRows();
        } else {
            beginMoveRows({}, int(at), int(at), {}, int(i));
            items_.move(at, i);
            endMoveRows();
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
}

} // namespace tarvik
