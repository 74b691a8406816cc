/*
 * Turns paths into file URLs and back as raw bytes; text decoding happens only for display.
 */
#include "file_urls.h"

#include <QUrl>

namespace tarvik {

QByteArray fileUrlFromPath(const std::filesystem::path& path)
{
    const std::string& bytes = path.native();
    // Slashes stay as separators while other reserved or non-ASCII bytes are escaped: a space
    // becomes "%20", the byte 0xFF "%FF".
    return QByteArrayLiteral("file://")
           + QByteArray(bytes.data(), qsizetype(bytes.size())).toPercentEncoding("/");
}

std::optional<std::filesystem::path> pathFromFileUrl(const QByteArray& encodedUrl)
{
    const QUrl url = QUrl::fromEncoded(encodedUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::nullopt;
    // Taken still encoded and decoded straight to bytes, so "%FF" gives 0xFF back without passing
    // through UTF-16.
    const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!raw.startsWith('/') || raw.contains('\0'))
        return std::nullopt;
    std::filesystem::path path(std::string(raw.constData(), std::size_t(raw.size())));
    // Works on the text alone, without the disk: "/a/../b/" becomes "/b/" here and "/b" below.
    path = path.lexically_normal();
    // A trailing separator names the same object; keep one spelling per object.
    if (path.native().size() > 1 && path.native().back() == '/')
        path = path.parent_path();
    return path;
}

QString displayName(const std::filesystem::path& path)
{
    const std::string& s = path.native();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace tarvik
