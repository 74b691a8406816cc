#pragma once

#include <QFont>
#include <QHash>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <mutex>
#include <variant>

namespace tarvik {

// The picker badges' fonts and the room a count needs when set larger, by size, for the
// process. Computed outside the lock; a store past 2048 entries starts over.
class BadgeFontCache {
public:
    static BadgeFontCache& shared();

    QFont font(double size);
    // How much wider and taller the count is at size + 1.5 than at `size`, never below 0.
    QSizeF overflow(qint64 count, double size);
    // How far the digits of `size` move down so the middle of their cap height stands
    // where the middle of the line box was; cached under "digits".
    double digitsOffset(double size);

    // "<base>@<size × 100, halves away from zero>".
    static QString key(const QString& base, double size);
    static constexpr int kMaxEntries = 2048;
    int entryCount();

private:
    using Value = std::variant<QFont, QSizeF, double>;
    template <class T, class Make>
    T cached(const QString& key, Make make);

    std::mutex lock_;
    QHash<QString, Value> storage_;
};

// The badges' measures for QML.
class PickerBadges : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QFont font(double size) const { return BadgeFontCache::shared().font(size); }
    Q_INVOKABLE QSizeF overflow(double count, double size) const
    {
        return BadgeFontCache::shared().overflow(qint64(count), size);
    }
    Q_INVOKABLE double digitsOffset(double size) const { return BadgeFontCache::shared().digitsOffset(size); }
};

} // namespace tarvik
