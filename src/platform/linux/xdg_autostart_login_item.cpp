/*
 * Switches launch at login by writing or deleting a desktop entry in the user's autostart folder,
 * then tells the base class what a fresh read finds. Both public requests go through run(), which
 * marks the request started on the caller's thread and queues a job on a one-thread pool. The job
 * writes if asked, reads the effective entry, and posts the answer back to the object's thread,
 * where requestFinished() closes the request. It works on a copy of the paths through static
 * functions, so the object's own state stays on its own thread.
 */
#include "xdg_autostart_login_item.h"

#include "platform/linux/bounded_file_reader.h"
#include "platform/linux/desktop_entry.h"
#include "platform/worker_pool.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>

#include <unistd.h>

namespace tarvik::linux_platform {

Q_LOGGING_CATEGORY(lcLoginItem, "tarvik.platform.loginitem")

namespace fs = std::filesystem;

namespace {
// Far larger than any real desktop entry.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

// An unset, empty or relative value gives an empty path, which standardPaths() takes as not set.
fs::path absoluteFromEnv(const char* name)
{
    const QByteArray value = qgetenv(name);
    const fs::path p(value.toStdString());
    return p.is_absolute() ? p : fs::path();
}

// The link itself is examined, not its target, so a dangling symlink counts as present. An error,
// such as a folder that may not be searched, counts as absent.
bool present(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path userEntry(const XdgAutostartLoginItem::Paths& paths)
{
    return paths.configHome / "autostart" / XdgAutostartLoginItem::entryName();
}

// The first folder in configDirs that holds the entry wins; later ones are not looked at.
std::optional<fs::path> systemEntry(const XdgAutostartLoginItem::Paths& paths)
{
    for (const fs::path& dir : paths.configDirs) {
        const fs::path p = dir / "autostart" / XdgAutostartLoginItem::entryName();
        if (present(p))
            return p;
    }
    return std::nullopt;
}

QString display(const fs::path& p)
{
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

bool saveAtomically(const fs::path& path, const QByteArray& text, QString* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        *error = QStringLiteral("cannot make %1: %2").arg(display(path.parent_path()), QString::fromStdString(ec.message()));
        return false;
    }
    QSaveFile file(display(path));
    // QSaveFile writes a temporary file and puts it in place only at commit(), so a failed open or
    // short write leaves the old entry as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(display(path), file.errorString());
        return false;
    }
    return true;
}
} // namespace

XdgAutostartLoginItem::Paths XdgAutostartLoginItem::standardPaths()
{
    Paths paths;
    paths.configHome = absoluteFromEnv("XDG_CONFIG_HOME");
    if (paths.configHome.empty()) {
        const fs::path home = absoluteFromEnv("HOME");
        if (!home.empty())
            paths.configHome = home / ".config";
    }
    for (const QByteArray& dir : qgetenv("XDG_CONFIG_DIRS").split(':')) {
        // An unset variable splits into one empty item, which is dropped here like a relative one;
        // "/a:b:/c" keeps /a and /c.
        const fs::path p(dir.toStdString());
        if (p.is_absolute())
            paths.configDirs.push_back(p);
    }
    if (paths.configDirs.empty())
        paths.configDirs.push_back("/etc/xdg");
    std::error_code ec;
    paths.program = QByteArray::fromStdString(fs::read_symlink("/proc/self/exe", ec).native());
    return paths;
}

XdgAutostartLoginItem::XdgAutostartLoginItem(Paths paths, QObject* parent)
    : LoginItem(parent), paths_(std::move(paths))
{
    // A single thread runs requests in the order they were made, so a read sees the writes queued
    // before it.
    pool_.setMaxThreadCount(1);
    letWorkersGoSoon(pool_);
    pool_.setObjectName(QStringLiteral("LoginItem"));
}

XdgAutostartLoginItem::~XdgAutostartLoginItem()
{
    // Jobs capture `this`, so they must end while the object still exists.
    pool_.waitForDone();
}

bool XdgAutostartLoginItem::readRegistered(const Paths& paths)
{
    // Stateless makes a sequence cut off at the end an error too. The error is known only once the
    // result has been turned into a QString on the next line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString program = decoder(paths.program);
    if (decoder.hasError() || program.isEmpty() || paths.configHome.empty())
        return false;
    // The user's entry, present, hides a system entry of the same name.
    fs::path effective = userEntry(paths);
    if (!present(effective)) {
        const std::optional<fs::path> system = systemEntry(paths);
        if (!system)
            return false;
        effective = *system;
    }
    const std::optional<QByteArray> text = readBoundedRegularFile(effective.c_str(), kMaxEntryBytes);
    if (!text)
        return false;
    const auto entry = desktop_entry::parse(*text);
    return entry && desktop_entry::startsProgram(*entry, program);
}

bool XdgAutostartLoginItem::write(const Paths& paths, bool on, QString* error)
{
    if (paths.configHome.empty()) {
        *error = QStringLiteral("no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)");
        return false;
    }
    const fs::path user = userEntry(paths);
    const bool systemWide = systemEntry(paths).has_value();
    // With no system entry to hide, deletion is enough; a file already absent sets no error and
    // counts as success.
    if (!on && !systemWide) {
        std::error_code ec;
        fs::remove(user, ec);
        if (ec) {
            *error = QStringLiteral("cannot remove %1: %2").arg(display(user), QString::fromStdString(ec.message()));
            return false;
        }
        return true;
    }
    const std::optional<QByteArray> text = desktop_entry::autostartEntry(paths.program, !on);
    if (!text) {
        *error = QStringLiteral("the program's path cannot stand in a desktop entry (not UTF-8, or a line break): %1")
                     .arg(QString::fromUtf8(paths.program.toPercentEncoding("/")));
        return false;
    }
    return saveAtomically(user, *text, error);
}

void XdgAutostartLoginItem::refresh()
{
    run(false, false);
}

void XdgAutostartLoginItem::setRegistered(bool on)
{
    run(true, on);
}

void XdgAutostartLoginItem::run(bool change, bool on)
{
    requestStarted();
    pool_.start([this, paths = paths_, change, on] {
        if (change) {
            QString error;
            if (!write(paths, on, &error))
                qCWarning(lcLoginItem).noquote() << "launch at login not" << (on ? "switched on:" : "switched off:")
                                                  << error;
        }
        // Read even after a failed write, so the answer is the state on disk.
        const bool registered = readRegistered(paths);
        QMetaObject::invokeMethod(this, [this, registered] { requestFinished(registered); }, Qt::QueuedConnection);
    });
}

} // namespace tarvik::linux_platform
