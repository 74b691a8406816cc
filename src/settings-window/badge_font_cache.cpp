#include "badge_font_cache.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
// The badge family of the design is not shipped here. The pinned sans of the panes sets
// every digit on one advance, so a count keeps its footprint while its digits roll; where
// it is missing the system font stands in. Semibold either way; sizes are logical pixels,
// as everywhere in the views.
const QString& badgeFamily()
{
    static const QString family = QStringLiteral("DejaVu Sans");
    return family;
}

QFont makeBadgeFont(double size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double points = size * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0);
    QFont pinned(badgeFamily());
    pinned.setPointSizeF(points);
    pinned.setWeight(QFont::DemiBold);
    if (QFontInfo(pinned).family() == badgeFamily())
        return pinned;
    QFont f = QGuiApplication::font();
    f.setPointSizeF(points);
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

double BadgeFontCache::digitsOffset(double size)
{
    return cached<double>(key(QStringLiteral("digits"), size), [this, size] {
        const QFontMetricsF m(font(size));
        return m.capHeight() / 2 - (m.ascent() - m.descent()) / 2;
    });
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
