/*
 * Does the file work behind a drop: it makes a folder for the drop, copies files out of the
 * system's temporary folder into it, and writes dropped text or links there as files. Failures
 * come back as an empty optional or a left-out file, not as exceptions from the filesystem calls
 * that take an error code. Paths pass between Qt strings and `fs::path` through `pathOf` and
 * `nameOf`, which must stay each other's inverse.
 */
#include "notch/interaction/drop_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <filesystem>

namespace fs = std::filesystem;

namespace tarvik::drop_files {

namespace {

// Far longer than any address a browser would open; longer text is never a link.
constexpr qsizetype kMaxUrlLength = 8192;

// QSaveFile writes to a temporary file and puts it in place on `commit`. Returning before that, as
// after a short write, leaves an existing file at `path` untouched.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

fs::path pathOf(const QString& s)
{
    return fs::path(QFile::encodeName(s).toStdString());
}

QString nameOf(const fs::path& p)
{
    return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

// `folder`/`name`, or "name 2.ext", "name 3.ext"... when it is taken.
fs::path freePath(const fs::path& folder, const fs::path& name)
{
    // `symlink_status` does not follow links, so a dangling link also counts as a taken name. With
    // "report.pdf" present the result is "report 2.pdf".
    std::error_code ec;
    fs::path candidate = folder / name;
    for (int n = 2; fs::symlink_status(candidate, ec).type() != fs::file_type::not_found && n < 1000; ++n)
        candidate = folder / (name.stem().string() + " " + std::to_string(n) + name.extension().string());
    return candidate;
}

} // namespace

bool isInside(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // The added slash keeps "/tmpfile" from passing as inside "/tmp". The size test below also
    // refuses "/tmp/" itself.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(base) && path.size() > base.size();
}

std::optional<QString> makeDropFolder(const QString& root)
{
    const QFileInfo info(root);
    // Asked before `exists`, which follows links and would report on the target instead.
    if (info.isSymLink())
        return std::nullopt;
    if (!info.exists()) {
        if (!QDir().mkpath(root))
            return std::nullopt;
        // Only a root made here gets these permissions; an existing one keeps its own.
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else if (!info.isDir()) {
        return std::nullopt;
    }
    // Named as the tray's clean-up knows its leftovers.
    QTemporaryDir dir(root + QStringLiteral("/TemporaryDirectory.XXXXXX"));
    if (!dir.isValid())
        return std::nullopt;
    // Otherwise the destructor would delete the folder as this function returns.
    dir.setAutoRemove(false);
    return dir.path();
}

// Decides by the resolved path, so a link elsewhere that points into `systemTemp` is copied, while
// a link in it that points outside is passed on unchanged. A file whose path cannot be resolved is
// passed on too. The result keeps the input's order but can be shorter.
QList<QUrl> relocate(const QList<QUrl>& files, const QString& systemTemp, const std::function<QString()>& folder)
{
    std::error_code ec;
    const fs::path temp = fs::weakly_canonical(pathOf(systemTemp), ec);
    const QString tempName = ec ? QString() : nameOf(temp);
    QList<QUrl> out;
    for (const QUrl& url : files) {
        const fs::path original = pathOf(url.toLocalFile());
        const fs::path real = fs::weakly_canonical(original, ec);
        if (ec || tempName.isEmpty() || !isInside(nameOf(real), tempName)) {
            out << url;
            continue;
        }
        const QString into = folder ? folder() : QString();
        if (into.isEmpty())
            continue;
        // The copy takes the name the file was dropped under, while its content comes from the
        // resolved path.
        const fs::path to = freePath(pathOf(into), original.filename());
        // Folders are copied with their contents; links inside them are copied as links, not
        // followed.
        fs::copy(real, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            // A folder can fail halfway, so the partial copy is removed.
            fs::remove_all(to, ec);
            continue;
        }
        out << QUrl::fromLocalFile(nameOf(to));
    }
    return out;
}

std::optional<QUrl> writeText(const QString& folder, const QString& text)
{
    const QString path = folder + QStringLiteral("/shared_text.txt");
    if (!writeAtomically(path, text.toUtf8()))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

// Escaping turns "&" in a query into "&amp;", without which the property list would not be
// well-formed XML. The shortcut is not XML and takes the URL as it is.
std::optional<QUrl> writeLink(const QString& folder, const QString& url)
{
    const QString path = folder + QStringLiteral("/shared_url.webloc");
    const QByteArray plist = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<plist version=\"1.0\">\n<dict>\n\t<key>URL</key>\n\t<string>")
                             + url.toHtmlEscaped().toUtf8()
                             + QByteArrayLiteral("</string>\n</dict>\n</plist>\n");
    if (writeAtomically(path, plist))
        return QUrl::fromLocalFile(path);
    const QString shortcut = path + QStringLiteral(".url");
    if (writeAtomically(shortcut, QByteArrayLiteral("[InternetShortcut]\nURL=") + url.toUtf8()))
        return QUrl::fromLocalFile(shortcut);
    return std::nullopt;
}

std::optional<QString> urlScheme(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxUrlLength)
        return std::nullopt;
    for (const QChar c : text)
        if (c.isSpace())
            return std::nullopt;
    // A plain word such as "hello" parses as a valid relative URL, so the empty scheme is what
    // rules it out. "note:this" passes and gives "note".
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url.scheme().toLower();
}

} // namespace tarvik::drop_files
