/*
 * Checks links before a subclass's handler opens them, and passes local paths on as encoded URLs
 * without that check.
 */
#include "platform/url_opener.h"

#include "platform/file_urls.h"

namespace tarvik {

std::optional<QUrl> UrlOpener::webUrl(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

bool UrlOpener::open(const QString& link)
{
    const auto url = webUrl(link);
    if (!url)
        return false;
    // Receives the original text besides the parsed URL.
    openWebUrl(*url, link);
    return true;
}

void UrlOpener::openFile(const std::filesystem::path& path, std::function<void(bool)> done)
{
    openFileUrl(fileUrlFromPath(path), std::move(done));
}

} // namespace tarvik
