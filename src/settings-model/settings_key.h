#pragma once

#include "platform/user_defaults.h"
#include "codec/json_codec.h"

#include <QJsonDocument>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>

namespace tarvik {

// How a value of a key's type is kept in the user defaults: Bool and String as
// themselves, a record as the compact JSON text of its fields.
template <class T>
struct StoredForm {
    static std::optional<QVariant> toObject(const T& v)
    {
        auto text = json::encodeText(v);
        if (!text)
            return std::nullopt;
        return QVariant(QString::fromUtf8(*text));
    }
    // As above, keeping the members of the `stored` object (its JSON text) that the record
    // does not read: what a newer version stored survives this version's writes.
    static std::optional<QVariant> toObject(const T& v, const QVariant& stored)
    {
        const std::optional<QJsonValue> written = json::Codec<T>::encode(v);
        if (!written)
            return std::nullopt;
        QJsonValue merged = *written;
        if (stored.typeId() == QMetaType::QString) {
            const QJsonDocument old = QJsonDocument::fromJson(stored.toString().toUtf8());
            if (old.isObject())
                merged = json::keepUnread<T>(QJsonValue(old.object()), *written);
        }
        if (!merged.isObject())
            return toObject(v);
        return QVariant(QString::fromUtf8(QJsonDocument(merged.toObject()).toJson(QJsonDocument::Compact)));
    }
    static std::optional<T> fromObject(const QVariant& o)
    {
        if (o.typeId() != QMetaType::QString)
            return std::nullopt;
        return json::decodeText<T>(o.toString().toUtf8());
    }
};

template <>
struct StoredForm<bool> {
    static std::optional<QVariant> toObject(bool v) { return QVariant(v); }
    static std::optional<QVariant> toObject(bool v, const QVariant&) { return toObject(v); }
    static std::optional<bool> fromObject(const QVariant& o)
    {
        if (o.typeId() != QMetaType::Bool)
            return std::nullopt;
        return o.toBool();
    }
};

template <>
struct StoredForm<QString> {
    static std::optional<QVariant> toObject(const QString& v) { return QVariant(v); }
    static std::optional<QVariant> toObject(const QString& v, const QVariant&) { return toObject(v); }
    static std::optional<QString> fromObject(const QVariant& o)
    {
        if (o.typeId() != QMetaType::QString)
            return std::nullopt;
        return o.toString();
    }
};

// A typed settings key: its name, its default and the store it lives in. Keys are
// process-wide constants; a key registers its default with a store on first use there.
template <class T>
class SettingsKey {
public:
    using Value = T;

    SettingsKey(QString name, T defaultValue) : name_(std::move(name)), default_(std::move(defaultValue)) {}

    const QString& name() const { return name_; }
    const T& defaultValue() const { return default_; }

    void ensureRegistered(UserDefaults& store) const
    {
        if (store.isRegistered(name_))
            return;
        if (auto form = StoredForm<T>::toObject(default_))
            store.registerDefault(name_, *form);
    }

    // The stored value, or the default when nothing usable is stored. Never writes.
    T read(UserDefaults& store) const
    {
        ensureRegistered(store);
        return fromObject(store.object(name_));
    }

    T fromObject(const QVariant& object) const
    {
        if (!object.isValid())
            return default_;
        if (auto v = StoredForm<T>::fromObject(object))
            return *v;
        return default_;
    }

    // Stores the value. A value that cannot be encoded (a non-finite number) is refused:
    // the previously stored object stays, so the rest of the record is not lost. A value
    // equal to what the stored object reads as leaves that object as it is, members this
    // version does not read included; a record's write keeps those members too.
    bool write(const T& value, UserDefaults& store) const
    {
        ensureRegistered(store);
        const QVariant stored = store.persistentObject(name_);
        if (stored.isValid()) {
            if (const std::optional<T> current = StoredForm<T>::fromObject(stored); current && *current == value)
                return true;
        }
        auto form = StoredForm<T>::toObject(value, stored);
        if (!form) {
            std::fprintf(stderr, "tarvik: the setting \"%s\" holds a number that cannot be stored; kept the previous value\n",
                         qPrintable(name_));
            return false;
        }
        store.setObject(name_, *form);
        return true;
    }

    // Calls `fn` with the key's value after every change of its stored object, after the
    // writer's turn; with `startFlag`, first with the current value. Ends with `context`.
    QMetaObject::Connection follow(QObject* context, std::function<void(const T&)> fn, bool startFlag,
                                   UserDefaults& store) const
    {
        ensureRegistered(store);
        const SettingsKey<T>* self = this;
        if (startFlag) {
            QMetaObject::invokeMethod(
                context, [fn, v = read(store)] { fn(v); }, Qt::QueuedConnection);
        }
        return QObject::connect(
            &store, &UserDefaults::objectChanged, context,
            [self, fn](const QString& name, const QVariant& object) {
                if (name == self->name())
                    fn(self->fromObject(object));
            },
            Qt::QueuedConnection);
    }

private:
    QString name_;
    T default_;
};

// Signals (without values) whenever any of the named keys changes.
inline QMetaObject::Connection followAny(const QStringList& names, QObject* context, std::function<void()> fn,
                                         bool startFlag, UserDefaults& store)
{
    if (startFlag)
        QMetaObject::invokeMethod(context, fn, Qt::QueuedConnection);
    return QObject::connect(
        &store, &UserDefaults::objectChanged, context,
        [names, fn](const QString& name, const QVariant&) {
            if (names.contains(name))
                fn();
        },
        Qt::QueuedConnection);
}

// A main-thread mirror of one key for code outside the views: usable at once, kept
// current from the key's change stream, a plain field read.
template <class T>
class InMemoryDefault {
public:
    InMemoryDefault(const SettingsKey<T>& key, UserDefaults& store)
        : key_(key), context_(std::make_unique<QObject>()), storage_(key.read(store))
    {
        key.follow(
            context_.get(), [this](const T& v) { storage_ = v; }, true, store);
    }
    InMemoryDefault(const InMemoryDefault&) = delete;
    InMemoryDefault& operator=(const InMemoryDefault&) = delete;

    const T& storage() const { return storage_; }
    const SettingsKey<T>& key() const { return key_; }

private:
    const SettingsKey<T>& key_;
    std::unique_ptr<QObject> context_; // owns the subscription
    T storage_;
};

} // namespace tarvik
