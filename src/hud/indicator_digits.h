#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The digits of an indicator's percentage, one row per position. A new level changes the
// rows in place, appends or removes only at the end, so a view keyed by position keeps
// the characters whose positions remain.
class IndicatorDigits : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY textChanged)
    // The whole label ("30%"), empty for a level that is not a number.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    enum Role { CharacterRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    double value() const { return value_; }
    void setValue(double value);
    QString text() const { return digits_.isEmpty() ? QString() : digits_ + QLatin1Char('%'); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void textChanged();

private:
    double value_ = 0.0;
    QString digits_;
};

} // namespace tarvik
