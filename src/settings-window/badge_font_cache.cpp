#include "badge_font_cache.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
// The system font, semibold: the badge family of the design is not installed here. Sizes
// are logical pixels, as everywhere in the views.
QFont makeBadgeFont(double size)
{
    QFont f = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    f.setPointSizeF(size * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
    f.setWeight(QFont::DemiBold);
    return f;
}

QSizeF measureCount(const QFont& font, qint64 count)
{
    const QFontMetricsF m(font);
    return {m.horizontalAdvance(QString::number(count)), m.ascent() + m.descent() + m.leading()};
}
} // namespace

BadgeFontCache& BadgeFontCache::shared()
{
    static BadgeFontCache instance;
    return instance;
}

QString BadgeFontCache::key(const QString& base, double size)
{
    return base + QLatin1Char('@') + QString::number(std::llround(size * 100.0));
}

int BadgeFontCache::entryCount()
{
    std::lock_guard guard(lock_);
    return int(storage_.size());
}

template <class T, class Make>
T BadgeFontCache::cached(const QString& key, Make make)
{
    {
        std::lock_guard guard(lock_);
        const auto it = storage_.constFind(key);
        if (it != storage_.constEnd())
            if (const T* hit = std::get_if<T>(&*it))
                return *hit;
    }
    T value = make();
    std::lock_guard guard(lock_);
    if (storage_.size() > kMaxEntries)
        storage_.clear();
    storage_.insert(key, value);
    return value;
}

QFont BadgeFontCache::font(double size)
{
    return cached<QFont>(key(QStringLiteral("font"), size), [size] { return makeBadgeFont(size); });
}

QSizeF BadgeFontCache::overflow(qint64 count, double size)
{
    return cached<QSizeF>(key(QStringLiteral("overflow-") + QString::number(count), size), [this, count, size] {
        const QSizeF large = measureCount(font(size + 1.5), count);
        const QSizeF nominal = measureCount(font(size), count);
        return QSizeF(std::max(0.0, large.width() - nominal.width()), std::max(0.0, large.height() - nominal.height()));
    });
}

} // namespace tarvik
