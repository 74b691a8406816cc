/*
 * Turns an application id into its desktop file, display name and icon, and launches it. Both
 * appMeta and openApp start from desktopEntryPath, which searches the data folders in order;
 * appMeta then parses the file for its name and adds an icon. The icon cache is the only state
 * that changes after construction, and `lock_` guards it. Anything that fails on the way ends in
 * an empty result, or in no launch.
 */
#include "system_integration_helper.h"

#include "media/application_icons.h"
#include "platform/command_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvik {

namespace {
// A desktop entry is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxEntrySize = 256 * 1024;
constexpr double kIconSide = 64, kIconScale = 2;
constexpr int kLaunchTimeoutMs = 10000;

// The writable folder goes in first so that a user's own entry wins over a system one. The
// standard locations normally name that folder again, and the check drops the repeat.
QStringList defaultDataDirs()
{
    QStringList dirs{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (!dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}
} // namespace

// `icons_` is built from the member `dataDirs_`, not from the parameter, which may have been moved
// from. This relies on `dataDirs_` being declared before `icons_`.
SystemIntegrationHelper::SystemIntegrationHelper(CommandRunner* runner, QStringList dataDirs)
    : runner_(runner),
      dataDirs_(dataDirs.isEmpty() ? defaultDataDirs() : std::move(dataDirs)),
      icons_(std::make_unique<XdgApplicationLookup>(dataDirs_))
{
}

// Defined here because the header only forward-declares ApplicationLookup, and unique_ptr needs
// the complete type to delete it.
SystemIntegrationHelper::~SystemIntegrationHelper() = default;

QString SystemIntegrationHelper::desktopEntryPath(const QString& bundleIdentifier) const
{
    // The id becomes part of a file path below, so it must pass this check before any path is
    // built.
    if (bundleIdentifier.isEmpty() || !isSafeDesktopId(bundleIdentifier))
        return {};
    for (const QString& dir : dataDirs_) {
        const QString path = dir + QStringLiteral("/applications/") + bundleIdentifier + QStringLiteral(".desktop");
        const QFileInfo info(path);
        if (info.isFile())
            return path;
    }
    return {};
}

QString SystemIntegrationHelper::displayName(const QString& path)
{
    const QFileInfo info(path);
    // The size is checked before reading; a file of exactly 262144 bytes still passes.
    if (!info.isFile() || info.size() > kMaxEntrySize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    bool sawGroup = false;
    QString name;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return {};
            // The main group comes first.
            if (!sawGroup && line != QLatin1String("[Desktop Entry]"))
                return {};
            sawGroup = true;
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without a key refuses the whole entry: "Name" gives eq -1 and "=x" gives 0. This
        // holds in other groups too, as the group test comes after.
        if (!sawGroup || eq <= 0)
            return {};
        if (!inEntry)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return {};
        // The match is exact, so a translated "Name[de]" is passed over. The loop goes on after a
        // match, since a later Hidden=true must still empty the result.
        if (key == QLatin1String("Name"))
            name = value;
    }
    return name;
}

SystemAppMeta SystemIntegrationHelper::appMeta(const QString& bundleIdentifier) const
{
    // The entry is read again even when its icon is cached, so an application that was removed or
    // hidden since stops being reported.
    const QString path = desktopEntryPath(bundleIdentifier);
    if (path.isEmpty())
        return {};
    const QString name = displayName(path);
    if (name.isEmpty())
        return {};
    {
        std::lock_guard guard(lock_);
        const auto it = iconCache_.constFind(bundleIdentifier);
        if (it != iconCache_.constEnd())
            return {bundleIdentifier, name, *it};
    }
    // Drawn outside the lock: two first lookups may both draw; the later one stays.
    const QImage icon = resizedSquare(icons_->icon(bundleIdentifier), kIconSide, kIconScale);
    {
        std::lock_guard guard(lock_);
        iconCache_.insert(bundleIdentifier, icon);
    }
    return {bundleIdentifier, name, icon};
}

void SystemIntegrationHelper::openApp(const QString& bundleIdentifier) const
{
    const QString path = desktopEntryPath(bundleIdentifier);
    if (path.isEmpty() || !runner_)
        return;
    // "--" ends the options, so the path can't be taken for one. The result is dropped: a failed
    // launch goes unreported.
    runner_->run(QStringLiteral("gio"), {QStringLiteral("launch"), QStringLiteral("--"), path}, kLaunchTimeoutMs,
                 nullptr, [](const CommandRunner::Result&) {});
}

} // namespace tarvik
