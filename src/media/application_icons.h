#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace tarvik {

// Finds an installed application's icon by its desktop entry id.
class ApplicationLookup {
public:
    virtual ~ApplicationLookup() = default;
    // A null image when there is no such application or it has no readable icon.
    virtual QImage icon(const QString& desktopId) const = 0;
};

// Desktop entries and icons in the XDG data folders ("applications/<id>.desktop", its
// Icon= key, then the hicolor theme and pixmaps).
class XdgApplicationLookup final : public ApplicationLookup {
public:
    // The folders searched, most important first; defaults to XDG_DATA_HOME and XDG_DATA_DIRS.
    explicit XdgApplicationLookup(QStringList dataDirs = {});
    QImage icon(const QString& desktopId) const override;

private:
    QString iconFile(const QString& iconName) const;
    QStringList dataDirs_;
};

// Whether an id can name a desktop entry file: no path separators, no "..", no NUL, no
// text that was not valid UTF-8.
bool isSafeDesktopId(const QString& id);

// A square of `side` points at `scale` pixels per point, the image stretched into it; the
// image itself when null or when the square would have no pixels. Sides past what a bitmap
// can hold are held to it.
QImage resizedSquare(const QImage& image, double side, double scale);

// The player icons of the source chips: each id looked up once and kept for the life of
// the process, the fallback included.
class ApplicationIconCache {
public:
    ApplicationIconCache(const ApplicationLookup& lookup, QImage fallback);

    // Looks the id up the first time (blocking: off the GUI thread), then from the cache.
    QImage cachedApplicationIcon(const QString& bundleIdentifier);
    // The icon when the id was looked up already, without looking.
    std::optional<QImage> cached(const QString& bundleIdentifier);
    QImage applicationIcon(const QString& bundleIdentifier) const;

private:
    const ApplicationLookup& lookup_;
    QImage fallback_;
    std::mutex lock_;
    QHash<QString, QImage> cache_;
};

} // namespace tarvik
