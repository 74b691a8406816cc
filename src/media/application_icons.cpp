/*
 * Finds an application's icon on disk and keeps it ready at one size. XdgApplicationLookup goes
 * from id to desktop entry, from its Icon= value to an image file, and reads that scaled down.
 * ApplicationIconCache puts the fallback in place of a null result, squares a found icon and
 * stores either under the id. Only the hash is guarded by the lock; the lookup runs outside it.
 */
#include "application_icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr qint64 kMaxEntryBytes = 256 * 1024;
constexpr int kIconPixels = 128; // 64 pt at scale 2
constexpr double kIconSide = 64, kIconScale = 2;
// Far beyond any icon, and small enough that a square bitmap of it stays allocatable.
constexpr int kMaxSquarePixels = 1024;

// The Icon= value of a desktop entry's main group.
QString iconKey(const QString& entryPath)
{
    QFileInfo info(entryPath);
    // The size is checked before opening, so a huge file is not read, and isFile() keeps folders
    // and pipes out.
    if (!info.isFile() || info.size() > kMaxEntryBytes)
        return {};
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The "=" in the prefix keeps localised keys such as Icon[de]= from matching. The first
        // match in the main group wins.
        if (inMain && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

QImage readIcon(const QString& path)
{
    QImageReader reader(path);
    // The size comes from the header, so the scaling can be set before decoding: 512 by 256 is
    // read as 128 by 64. Smaller images are not enlarged, and one of unknown size is read as it
    // is.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kIconPixels || size.height() > kIconPixels))
        reader.setScaledSize(size.scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

bool isSafeDesktopId(const QString& id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1String(".."))
        && !id.contains(QChar(0)) && !id.contains(QChar(QChar::ReplacementCharacter));
}

QImage resizedSquare(const QImage& image, double side, double scale)
{
    // Written as !(x > 0) so that NaN is turned away too.
    if (image.isNull() || !(side > 0) || !(scale > 0))
        return image;
    // Held before truncating: a non-finite or huge product has no integer to become.
    const int n = int(std::min(side * scale, double(kMaxSquarePixels)));
    // A side of 0.4 at scale 2 gives 0.8, which truncates to no pixels.
    if (n < 1)
        return image;
    // Smooth scaling averages neighbouring pixels; premultiplied alpha keeps the hidden colour of
    // transparent ones out of the edges.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(n, n, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (out.isNull())
        return image;
    // With this ratio 128 pixels at scale 2 draw as 64 points. An infinite scale has passed the
    // checks above and falls back to 1.
    out.setDevicePixelRatio(std::isfinite(scale) ? scale : 1.0);
    return out;
}

XdgApplicationLookup::XdgApplicationLookup(QStringList dataDirs) : dataDirs_(std::move(dataDirs))
{
    if (dataDirs_.isEmpty())
        dataDirs_ = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

QImage XdgApplicationLookup::icon(const QString& desktopId) const
{
    // Checked before the id becomes part of a path, so it cannot lead out of the applications
    // folder by its name.
    if (!isSafeDesktopId(desktopId))
        return {};
    const QString file = desktopId.endsWith(QLatin1String(".desktop")) ? desktopId : desktopId + QLatin1String(".desktop");
    for (const QString& dir : dataDirs_) {
        const QString entry = dir + QLatin1String("/applications/") + file;
        if (!QFileInfo::exists(entry))
            continue;
        // The first folder holding the entry decides. If that entry yields no icon the search
        // ends, so a later folder cannot bring back what an earlier one overrides.
        const QString path = iconFile(iconKey(entry));
        return path.isEmpty() ? QImage() : readIcon(path);
    }
    return {};
}

QString XdgApplicationLookup::iconFile(const QString& iconName) const
{
    if (iconName.isEmpty())
        return {};
    // Absolute paths must be handled before the name check, which would refuse their slashes.
    if (QDir::isAbsolutePath(iconName))
        return QFileInfo(iconName).isFile() ? iconName : QString();
    if (!isSafeDesktopId(iconName))
        return {};
    // Largest first, but within one folder: a 32x32 icon or a pixmap in an earlier folder beats a
    // 256x256 one in a later folder.
    static const char* sizes[] = {"256x256", "128x128", "96x96", "64x64", "48x48", "32x32"};
    for (const QString& dir : dataDirs_) {
        for (const char* size : sizes) {
            const QString path = QStringLiteral("%1/icons/hicolor/%2/apps/%3.png").arg(dir, QLatin1String(size), iconName);
            if (QFileInfo(path).isFile())
                return path;
        }
        const QString pixmap = QStringLiteral("%1/pixmaps/%2.png").arg(dir, iconName);
        if (QFileInfo(pixmap).isFile())
            return pixmap;
    }
    return {};
}

// The lookup is held by reference and must outlive the cache.
ApplicationIconCache::ApplicationIconCache(const ApplicationLookup& lookup, QImage fallback)
    : lookup_(lookup), fallback_(std::move(fallback))
{
}

QImage ApplicationIconCache::applicationIcon(const QString& bundleIdentifier) const
{
    const QImage icon = lookup_.icon(bundleIdentifier);
    // The fallback is returned at its own size, without the resizing that found icons get.
    if (icon.isNull())
        return fallback_;
    return resizedSquare(icon, kIconSide, kIconScale);
}

std::optional<QImage> ApplicationIconCache::cached(const QString& bundleIdentifier)
{
    std::lock_guard guard(lock_);
    auto it = cache_.constFind(bundleIdentifier);
    // An empty optional means the id was not looked up yet; a known id without an icon gives the
    // fallback.
    return it != cache_.constEnd() ? std::optional<QImage>(*it) : std::nullopt;
}

QImage ApplicationIconCache::cachedApplicationIcon(const QString& bundleIdentifier)
{
    {
        std::lock_guard guard(lock_);
        auto it = cache_.constFind(bundleIdentifier);
        if (it != cache_.constEnd())
            return *it;
    }
    // Done without the lock so that cached() does not wait for the disk. Two threads asking for
    // the same new id may both look it up, and the later insert replaces the earlier.
    QImage image = applicationIcon(bundleIdentifier);
    std::lock_guard guard(lock_);
    cache_.insert(bundleIdentifier, image);
    return image;
}

} // namespace tarvik
