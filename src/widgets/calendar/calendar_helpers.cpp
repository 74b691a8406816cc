/*
 * Wraps a few desktop services: image thumbnails, a colour space and the start of the calendar
 * application. The last works in two steps that do not wait for each other in the caller: one
 * command asks for the default handler of calendar files, and its callback launches what was
 * found.
 */
#include "calendar_helpers.h"

#include "calendar_logging.h"

#include "platform/command_runner.h"
#include "platform/linux/posix_file_ops.h"
#include "platform/linux/process_command_runner.h"

#include <QColorSpace>
#include <QFile>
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
    QImage image = linux_platform::PosixFileOps().thumbnail(QFile::encodeName(path).toStdString(), maxPixelSize);
    if (image.isNull())
        return std::nullopt;
    return image;
}

const QColorSpace& extendedColorSpace()
{
    // Built once, so the returned reference stays valid for callers.
    static const QColorSpace space(QColorSpace::SRgb);
    return space;
}

void openCalendarSettings(CommandRunner& runner, QObject* context)
{
    // The callback holds the runner by reference and uses it again, so the runner must outlive the
    // first command.
    runner.run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/calendar")},
               kCommandTimeoutMs, context, [&runner, context](const CommandRunner::Result& r) {
                   // A failed command gives an empty id, which the pattern below refuses.
                   const QString id = r.ok ? QString::fromUtf8(r.standardOutput).trimmed() : QString();
                   // Accepts a bare file name only: "calendar.desktop" matches, while an empty
                   // answer or one with a slash does not.
                   static const QRegularExpression valid(QStringLiteral(R"(^[A-Za-z0-9._+-]+\.desktop$)"));
                   const QString file = valid.match(id).hasMatch()
                       ? QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id)
                       : QString();
                   if (file.isEmpty()) {
                       qCDebug(lcCalendar) << "no calendar application to start";
                       return;
                   }
                   qCDebug(lcCalendar).noquote() << "start calendar application" << id;
                   // The "--" ends the options, so the path is taken as an argument. The empty
                   // callback means that the outcome of the launch is ignored.
                   runner.run(QStringLiteral("gio"), {QStringLiteral("launch"), QStringLiteral("--"), file},
                              kCommandTimeoutMs, context, {});
               });
}

void openCalendarSettings()
{
    // Static because the commands finish after this function has returned.
    static linux_platform::ProcessCommandRunner runner;
    openCalendarSettings(runner);
}

} // namespace tarvik
