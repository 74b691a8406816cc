#include "tray_drag_out.h"

#include "platform/file_urls.h"
#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_log.h"

#include <QBitmap>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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

QtTrayDragStarter::QtTrayDragStarter(std::function<bool(const QScreen*)> composited, QObject* parent)
    : QObject(parent), composited_(std::move(composited))
{
}

QImage QtTrayDragStarter::hardEdged(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xff000000u) : 0u;
    }
    return out;
}

QRegion QtTrayDragStarter::opaqueRegion(const QImage& hardEdged)
{
    // One bit a pixel, set where the pixel is opaque, at the image's logical size.
    const QImage mask = hardEdged.createAlphaMask();
    const QSize logical = hardEdged.deviceIndependentSize().toSize();
    return QRegion(QBitmap::fromImage(mask.size() == logical ? mask : mask.scaled(logical)));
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
                // Without a compositing manager the platform's drag window fills what it does
                // not cover with white and leaves its shape to the image: cut it ourselves.
                QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
                const bool composited = !composited_ || composited_(screen ? screen : QGuiApplication::primaryScreen());
                const QImage shown = composited ? image : hardEdged(image);
                drag->setPixmap(QPixmap::fromImage(shown));
                drag->setHotSpot(hotSpot);
                if (!composited) {
                    // The window is made as the drag begins, inside exec().
                    QTimer::singleShot(0, this, [shape = opaqueRegion(shown)] {
                        for (QWindow* w : QGuiApplication::topLevelWindows())
                            if (qstrcmp(w->metaObject()->className(), "QShapedPixmapWindow") == 0)
                                w->setMask(shape);
                    });
                }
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
