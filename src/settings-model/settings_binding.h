#pragma once

#include "settings-model/settings_key.h"

#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

// The QML face of one settings key: `value` is the key's current value (a record as a
// map of its stored members), assigning it or one field writes the key, and
// `valueChanged` fires whenever the key's decoded value really changes, whoever wrote it.
class SettingsBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings store")
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    // The key's registered default, in the same form as `value`.
    Q_PROPERTY(QVariant defaultValue READ defaultValue CONSTANT)
public:
    template <class T>
    static SettingsBinding* make(const SettingsKey<T>& key, QObject* parent, UserDefaults& store)
    {
        auto* b = new SettingsBinding(key.name(), parent);
        b->read_ = [&key, &store] { return toVariant(key.read(store)); };
        b->write_ = [&key, &store](const QVariant& v) {
            std::optional<T> decoded;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>) {
                decoded = StoredForm<T>::fromObject(v);
            } else {
                decoded = json::Codec<T>::decode(QJsonValue::fromVariant(v));
            }
            return decoded && key.write(*decoded, store);
        };
        b->value_ = b->read_();
        b->default_ = toVariant(key.defaultValue());
        QObject::connect(&store, &UserDefaults::objectChanged, b, [b](const QString& name, const QVariant&) {
            if (name == b->key_)
                b->refresh();
        });
        return b;
    }

    QString key() const { return key_; }
    QVariant value() const { return value_; }
    QVariant defaultValue() const { return default_; }
    // Writes the key when `v` is a valid value of its type; anything else is refused.
    void setValue(const QVariant& v);
    Q_INVOKABLE bool setField(const QString& field, const QVariant& v);

Q_SIGNALS:
    void valueChanged();

private:
    explicit SettingsBinding(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {}
    void refresh();

    template <class T>
    static QVariant toVariant(const T& v)
    {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>) {
            return QVariant(v);
        } else {
            auto j = json::Codec<T>::encode(v);
            return j ? j->toVariant() : QVariant();
        }
    }

    QString key_;
    QVariant value_;
    QVariant default_;
    std::function<QVariant()> read_;
    std::function<bool(const QVariant&)> write_;
};

} // namespace tarvik
