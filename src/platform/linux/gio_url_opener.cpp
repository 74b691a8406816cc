#include "platform/linux/gio_url_opener.h"

#include "platform/command_runner.h"

#include <QLoggingCategory>

namespace tarvik::linux_platform {

namespace {
Q_LOGGING_CATEGORY(lcUrlOpener, "tarvik.platform.urls")
constexpr int kOpenTimeoutMs = 10000;
} // namespace

GioUrlOpener::GioUrlOpener(CommandRunner& runner, QObject* parent) : QObject(parent), runner_(runner) {}

void GioUrlOpener::openWebUrl(const QUrl& url, const QString& link)
{
    // Only the scheme and host are logged: a meeting link may carry its passcode.
    const QString where = url.scheme() + QStringLiteral("://") + url.host();
    runner_.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("--"), link},
                kOpenTimeoutMs, this, [where](const CommandRunner::Result& result) {
                    if (!result.ok)
                        qCWarning(lcUrlOpener).noquote() << "no handler opened a link to" << where;
                });
}

void GioUrlOpener::openFileUrl(const QByteArray& encodedUrl, std::function<void(bool)> done)
{
    // The URL stays percent-encoded, so every byte of the name reaches the handler as it is.
    runner_.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("--"), QString::fromLatin1(encodedUrl)},
                kOpenTimeoutMs, this, [done = std::move(done)](const CommandRunner::Result& result) {
                    if (!result.ok)
                        qCWarning(lcUrlOpener).noquote() << "no application opened a tray file";
                    if (done)
                        done(result.ok);
                });
}

} // namespace tarvik::linux_platform
