#include "calendar_helpers.h"

#include "calendar_logging.h"

#include "platform/command_runner.h"
#include "platform/linux/process_command_runner.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr int kCommandTimeoutMs = 5000;
} // namespace

std::optional<QImage> fileThumbnailImage(const QString& path, int maxPixelSize)
{
    // A FIFO or a device would block or never end.
    if (maxPixelSize <= 0 || !QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    const int longer = std::max(size.width(), size.height());
    if (longer > maxPixelSize) {
        const double scale = double(maxPixelSize) / double(longer);
        // The scaled size is of the stored image; the orientation is applied after it.
        reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * scale))),
                                   std::max(1, int(std::lround(size.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

const QColorSpace& extendedColorSpace()
{
    static const QColorSpace space(QColorSpace::SRgb);
    return space;
}

void openCalendarSettings(CommandRunner& runner, QObject* context)
{
    runner.run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/calendar")},
               kCommandTimeoutMs, context, [&runner, context](const CommandRunner::Result& r) {
                   const QString id = r.ok ? QString::fromUtf8(r.standardOutput).trimmed() : QString();
                   static const QRegularExpression valid(QStringLiteral(R"(^[A-Za-z0-9._+-]+\.desktop$)"));
                   const QString file = valid.match(id).hasMatch()
                       ? QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id)
                       : QString();
                   if (file.isEmpty()) {
                       qCDebug(lcCalendar) << "no calendar application to start";
                       return;
                   }
                   qCDebug(lcCalendar).noquote() << "start calendar application" << id;
                   runner.run(QStringLiteral("gio"), {QStringLiteral("launch"), QStringLiteral("--"), file},
                              kCommandTimeoutMs, context, {});
               });
}

void openCalendarSettings()
{
    static linux_platform::ProcessCommandRunner runner;
    openCalendarSettings(runner);
}

} // namespace tarvik
