#include "tray/tray_clipboard.h"

#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_log.h"

#include "platform/file_urls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tarvik {

QMimeData* trayFilesMimeData(const QList<TrayFile*>& files)
{
    QByteArray uriList;
    QByteArray copied("copy");
    for (const TrayFile* f : files) {
        if (!f)
            continue;
        const QByteArray url = fileUrlFromPath(f->path());
        uriList += url + "\r\n";
        copied += '\n' + url;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uriList);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    return data;
}

bool Tray::copySelection(TrayFile* clicked)
{
    QList<TrayFile*> files = selectedFiles_;
    if (clicked && !isSelected(clicked))
        files = {clicked};
    if (files.isEmpty() || !QGuiApplication::clipboard())
        return false;
    QGuiApplication::clipboard()->setMimeData(trayFilesMimeData(files), QClipboard::Clipboard);
    qCDebug(lcTray).noquote() << "copied:" << files.size();
    return true;
}

} // namespace tarvik
