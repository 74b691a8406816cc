#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>

namespace tarvik {

// Opens web links (meeting links, links in track metadata) with the user's default
// browser. Only http and https links with a host are ever handed on: a link taken from
// outside data never starts a local file, a script or another scheme's handler.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Whether the link was handed on; nothing happens for any other text.
    bool open(const QString& link);

    // The link as a URL when it is an http or https URL with a host, parsed strictly.
    static std::optional<QUrl> webUrl(const QString& link);

    // Opens a local file, handed on as a file URL, with the default application of its
    // type; `done` hears whether a handler took it.
    void openFile(const std::filesystem::path& path, std::function<void(bool)> done = {});

protected:
    // Hands a checked link, as its text stands, to the default handler without waiting.
    virtual void openWebUrl(const QUrl& url, const QString& link) = 0;
    // Hands a percent-encoded file URL to the default handler of its type without waiting.
    // Nothing opens files where the platform has no handler.
    virtual void openFileUrl(const QByteArray& encodedUrl, std::function<void(bool)> done)
    {
        (void)encodedUrl;
        if (done)
            done(false);
    }
};

} // namespace tarvik
