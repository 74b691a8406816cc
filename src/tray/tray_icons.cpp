/*
 * Chooses a file's icon name in two steps split by thread. A worker gathers candidates from the
 * file's kind, its name and, if the name says nothing, its first bytes; the GUI thread then takes
 * the first candidate the theme can supply. The first theme query also sets up Qt's search paths
 * and fallback theme.
 */
#include "tray_icons.h"

#include "tray_file.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace tarvik {

namespace {
constexpr qint64 kIconSniffBytes = 4096;
}

QStringList trayIconCandidates(const FileOps& ops, const std::filesystem::path& path)
{
    QMimeDatabase db;
    QMimeType type;
    const auto kind = ops.kind(path);
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
    if (kind == FileKind::directory) {
        type = db.mimeTypeForName(QStringLiteral("inode/directory"));
    } else {
        type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        // The extension decides where it can, without reading the file. A regular file called
        // "notes" matches no pattern and gets the default type, so its content is examined;
        // "notes.txt" is settled by name.
        if (type.isDefault() && kind == FileKind::regular) {
            QByteArray head;
            // A larger file fails the cap: only its name speaks for it then.
            if (!ops.readRegularFile(path, kIconSniffBytes, head))
                type = db.mimeTypeForData(head);
        }
    }
    QStringList names;
    if (type.isValid()) {
        names << type.iconName() << type.genericIconName();
        // Added last, so it serves only when the theme lacks the more specific directory icons.
        if (kind == FileKind::directory)
            names << QStringLiteral("folder");
    }
    names.removeAll(QString());
    return names;
}

QString trayThemeIcon(const QStringList& candidates)
{
    // Without a desktop's theme Qt looks in hicolor alone, which holds no type icons.
    static const bool themed = [] {
        // This runs once, on the first call, and must come before any hasThemeIcon query, since
        // the answers are kept below. Existing search paths stay in front, and a folder is added
        // only if it is not listed with or without a trailing slash.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(folder) && !paths.contains(folder + QLatin1Char('/')))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        // A theme already chosen by the desktop is left alone.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("hicolor"));
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themed);
    // Misses are kept as well as hits, so a name the theme lacks is not searched for again.
    static QHash<QString, bool> known;
    for (const QString& name : candidates) {
        auto it = known.find(name);
        if (it == known.end())
            it = known.insert(name, QIcon::hasThemeIcon(name));
        if (*it)
            return name;
    }
    return TrayFile::kFallbackIcon;
}

} // namespace tarvik
