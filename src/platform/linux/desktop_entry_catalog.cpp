// GLib first: its headers use names that Qt defines as macros.
#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include "platform/linux/desktop_entry_catalog.h"
#include "platform/linux/bounded_file_reader.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

namespace tarvik::linux_platform {

namespace {

// Folders nested deeper than this are not entered: a bound on odd trees, not a rule of
// the entry format.
constexpr int kMaxDepth = 8;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

struct UnrefDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};

struct KeyFileDeleter {
    void operator()(GKeyFile* k) const { g_key_file_unref(k); }
};

struct EntryFile {
    QByteArray id;
    QByteArray path;
};

// Entry files of one applications folder, in ID order; false when a folder that exists
// cannot be read (the listing would be partial).
bool collectEntries(const QByteArray& dir, const QByteArray& prefix, int depth, QList<EntryFile>& out)
{
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return errno == ENOENT || errno == ENOTDIR;
    QList<QByteArray> names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.append(QByteArray(e->d_name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const QByteArray& name : names) {
        const QByteArray path = dir + '/' + name;
        struct stat lst {};
        if (::lstat(path.constData(), &lst) != 0)
            continue;
        // Linked folders are not followed: a link back up would loop.
        if (S_ISDIR(lst.st_mode)) {
            if (depth < kMaxDepth)
                ok = collectEntries(path, prefix + name + '-', depth + 1, out) && ok;
            continue;
        }
        if (name.endsWith(".desktop"))
            out.append({prefix + name, path});
    }
    return ok;
}

bool isExactly(const QString& arg, const char* code) { return arg == QLatin1String(code); }

} // namespace

DesktopEntryCatalog::DesktopEntryCatalog(QList<QByteArray> dataDirs) : dataDirs_(std::move(dataDirs)) {}

QList<QByteArray> DesktopEntryCatalog::environmentDataDirs()
{
    QList<QByteArray> dirs;
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    if (!home.isEmpty() && home.startsWith('/'))
        dirs.append(home);
    else
        dirs.append(qgetenv("HOME") + "/.local/share");
    QByteArray system = qgetenv("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = "/usr/local/share:/usr/share";
    for (const QByteArray& dir : system.split(':')) {
        if (dir.startsWith('/'))
            dirs.append(dir);
    }
    return dirs;
}

std::optional<QStringList> DesktopEntryCatalog::execArgv(const QString& exec, const QString& name, const QString& icon,
                                                         const QString& entryPath, bool terminal)
{
    gchar** words = nullptr;
    if (!g_shell_parse_argv(exec.toUtf8().constData(), nullptr, &words, nullptr))
        return std::nullopt;
    QStringList argv;
    for (gchar** w = words; *w; ++w) {
        const QString arg = QString::fromUtf8(*w);
        // A file or URL list code alone stands for no argument at all without files.
        static const char* const listCodes[] = {"%f", "%F", "%u", "%U", "%d", "%D", "%n", "%N", "%v", "%m"};
        if (std::any_of(std::begin(listCodes), std::end(listCodes), [&](const char* c) { return isExactly(arg, c); }))
            continue;
        if (isExactly(arg, "%i")) {
            if (!icon.isEmpty())
                argv << QStringLiteral("--icon") << icon;
            continue;
        }
        QString expanded;
        expanded.reserve(arg.size());
        for (qsizetype i = 0; i < arg.size(); ++i) {
            const QChar c = arg.at(i);
            if (c != u'%' || i + 1 >= arg.size()) {
                expanded += c;
                continue;
            }
            const QChar code = arg.at(++i);
            switch (code.unicode()) {
            case u'%': expanded += u'%'; break;
            case u'c': expanded += name; break;
            case u'k': expanded += entryPath; break;
            case u'i': expanded += icon; break;
            default: break; // file codes and retired codes expand to nothing
            }
        }
        argv << expanded;
    }
    g_strfreev(words);
    if (argv.isEmpty() || argv.first().isEmpty())
        return std::nullopt;
    if (terminal)
        argv = QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} + argv;
    return argv;
}

ApplicationCatalog::Listing DesktopEntryCatalog::list() const
{
    Listing listing;
    listing.ok = true;
    QSet<QByteArray> claimed;
    for (const QByteArray& dataDir : dataDirs_) {
        QList<EntryFile> entries;
        if (!collectEntries(dataDir + "/applications", {}, 0, entries)) {
            listing.ok = false;
            listing.error = QStringLiteral("cannot read %1/applications").arg(QString::fromLocal8Bit(dataDir));
        }
        for (const EntryFile& entry : entries) {
            if (claimed.contains(entry.id))
                continue;
            const std::optional<QByteArray> data = readBoundedRegularFile(entry.path.constData(), maxEntryBytes);
            if (!data || !g_utf8_validate(data->constData(), data->size(), nullptr))
                continue;
            std::unique_ptr<GKeyFile, KeyFileDeleter> keyFile(g_key_file_new());
            // Translations other than the current language's are dropped while parsing:
            // they are most of an entry's bytes and nothing here reads them.
            if (!g_key_file_load_from_data(keyFile.get(), data->constData(), gsize(data->size()), G_KEY_FILE_NONE,
                                           nullptr)
                || !g_key_file_has_group(keyFile.get(), G_KEY_FILE_DESKTOP_GROUP))
                continue;
            // A readable entry takes its ID even when it hides itself: that is how a user
            // entry removes a system one.
            claimed.insert(entry.id);
            if (g_key_file_get_boolean(keyFile.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr))
                continue;
            // Checks the type and TryExec; none for an entry that cannot start here.
            std::unique_ptr<GDesktopAppInfo, UnrefDeleter> info(g_desktop_app_info_new_from_keyfile(keyFile.get()));
            if (!info || g_desktop_app_info_get_nodisplay(info.get())
                || !g_desktop_app_info_get_show_in(info.get(), nullptr))
                continue;
            const char* name = g_app_info_get_name(G_APP_INFO(info.get()));
            const char* exec = g_app_info_get_commandline(G_APP_INFO(info.get()));
            if (!name || !exec)
                continue;
            GString_ icon(g_desktop_app_info_get_string(info.get(), G_KEY_FILE_DESKTOP_KEY_ICON));
            const bool terminal = g_desktop_app_info_get_boolean(info.get(), G_KEY_FILE_DESKTOP_KEY_TERMINAL);
            const QString shownName = QString::fromUtf8(name);
            auto argv = execArgv(QString::fromUtf8(exec), shownName, icon ? QString::fromUtf8(icon.get()) : QString(),
                                 QString::fromLocal8Bit(entry.path), terminal);
            if (!argv)
                continue;
            listing.applications.append({shownName, *argv, QString::fromUtf8(entry.id)});
        }
    }
    // Thousands of parsed entries leave the worker's heap in pieces; what was freed goes
    // back to the system rather than staying with the process.
    ::malloc_trim(0);
    return listing;
}

} // namespace tarvik::linux_platform
