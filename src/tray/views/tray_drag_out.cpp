#include "tray_drag_out.h"

#include "platform/file_urls.h"
#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_log.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <unordered_set>

namespace fs = std::filesystem;

namespace tarvik {

TrayDragPayload trayDragPayload(const QList<TrayFile*>& files)
{
    TrayDragPayload payload;
    payload.paths.reserve(std::size_t(files.size()));
    for (const TrayFile* f : files) {
        if (!f)
            continue;
        payload.paths.push_back(f->path());
        payload.uriList += fileUrlFromPath(f->path());
        payload.uriList += "\r\n";
    }
    return payload;
}

void QtTrayDragStarter::start(QMimeData* data, const QImage& image, QPoint hotSpot,
                              std::function<void(Qt::DropAction)> ended)
{
    if (running_) {
        delete data;
        ended(Qt::IgnoreAction);
        return;
    }
    running_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, data, image, hotSpot, ended = std::move(ended)] {
            // Released before the drag could begin: there is nothing to carry the files.
            if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
                running_ = false;
                delete data;
                ended(Qt::IgnoreAction);
                return;
            }
            // Parented to this long-lived object: the tile may be gone before the drag ends.
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            if (!image.isNull()) {
                drag->setPixmap(QPixmap::fromImage(image));
                drag->setHotSpot(hotSpot);
            }
            const QPointer<QDrag> weak(drag);
            const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
            running_ = false;
            qCDebug(lcTray).noquote() << "drag ended:" << (action == Qt::MoveAction   ? "move"
                                                           : action == Qt::CopyAction ? "copy"
                                                                                      : "none");
            if (action != Qt::MoveAction || !weak) {
                ended(action);
                return;
            }
            // The destination reads the files after exec() returns and says when it is done;
            // the platform then lets the drag go. Only then are moved files really gone.
            auto once = std::make_shared<std::function<void(Qt::DropAction)>>(ended);
            const auto finish = [once] {
                if (*once)
                    std::exchange(*once, nullptr)(Qt::MoveAction);
            };
            connect(weak, &QObject::destroyed, this, finish);
            QTimer::singleShot(kFinishTimeoutMs, this, finish);
        },
        Qt::QueuedConnection);
}

int trayDragEnded(Tray& tray, const std::vector<fs::path>& carried, Qt::DropAction action)
{
    if (action != Qt::MoveAction || carried.empty())
        return 0;
    std::unordered_set<std::string> gone;
    for (const fs::path& p : carried) {
        std::error_code ec;
        // Only a file that is no longer there has been moved; any other failure keeps it.
        if (fs::symlink_status(p, ec).type() == fs::file_type::not_found)
            gone.insert(p.native());
    }
    // One change for all of them: a thousand files leave as one step, not a thousand.
    std::vector<TrayFile*> staying;
    staying.reserve(tray.files().size());
    for (TrayFile* f : tray.files())
        if (!gone.count(f->path().native()))
            staying.push_back(f);
    const int left = int(tray.files().size() - staying.size());
    if (left == 0)
        return 0;
    QList<TrayFile*> selection;
    for (TrayFile* f : tray.selectedFiles())
        if (!gone.count(f->path().native()))
            selection.append(f);
    tray.withAnimation(Tray::filesSpring(), [&] {
        tray.setFiles(std::move(staying));
        tray.setSelectedFiles(selection);
        tray.setBaseFileIndex(std::nullopt);
    });
    if (!tray.hasFiles())
        tray.cleanUpTemporaryFiles();
    return left;
}

} // namespace tarvik
