#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class TodoItem;

// The shown to-do rows of one widget, keyed by item: a new order is applied as moves,
// inserts and removals, so a row is never rebuilt for an item that stays.
class TodoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the to-do widget")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ItemRole = Qt::UserRole + 1, TitleRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(items_.size()); }
    const QList<TodoItem*>& items() const { return items_; }
    void setItems(const QList<TodoItem*>& items);

Q_SIGNALS:
    void countChanged();

private:
    QList<TodoItem*> items_;
};

} // namespace tarvik
