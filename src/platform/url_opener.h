#pragma once

#include <QString>
#include <QUrl>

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

protected:
    // Hands a checked link, as its text stands, to the default handler without waiting.
    virtual void openWebUrl(const QUrl& url, const QString& link) = 0;
};

} // namespace tarvik
