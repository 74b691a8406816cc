#pragma once

#include "platform/url_opener.h"

#include <QObject>

namespace tarvik {
class CommandRunner;
}

namespace tarvik::linux_platform {

// Opens web links with `gio open`, which starts the desktop's default handler of the
// link's scheme. A link that no handler takes opens nothing and leaves one log line.
class GioUrlOpener final : public QObject, public UrlOpener {
    Q_OBJECT
public:
    explicit GioUrlOpener(CommandRunner& runner, QObject* parent = nullptr);

protected:
    void openWebUrl(const QUrl& url, const QString& link) override;
    void openFileUrl(const QByteArray& encodedUrl, std::function<void(bool)> done) override;

private:
    CommandRunner& runner_;
};

} // namespace tarvik::linux_platform
