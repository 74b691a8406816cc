#include "tray/tray_clipboard.h"

#include "tray/tray_file.h"

#include "platform/file_urls.h"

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

} // namespace tarvik
