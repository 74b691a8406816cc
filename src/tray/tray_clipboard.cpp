/*
 * Puts tray files on the clipboard and turns clipboard content into tray files. A paste runs from
 * paste through the clipboard reader's callback to applyPaste, which adds file URLs directly but
 * hands images and text to a worker. The worker writes them into the tray folder and posts the
 * path or an error back, so the file list and the status change on the tray's own thread.
 */
#include "tray/tray_clipboard.h"

#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_log.h"

#include "platform/clipboard_reader.h"
#include "platform/file_ops.h"
#include "platform/file_urls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

namespace fs = std::filesystem;

namespace tarvik {

namespace {

// Past this an image is not decoded: 20,000 × 20,000 pixels would take 1.6 GB.
constexpr qint64 kPasteMaxPixels = 16384LL * 16384LL;

// A random UUID as the base name lets pastes share one folder without a search for a free name.
QString trayPasteName(const char* suffix)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1String(suffix);
}

} // namespace

QMimeData* trayFilesMimeData(const QList<TrayFile*>& files)
{
    QByteArray uriList;
    // This format opens with the action and puts a newline before each URI, so two files give
    // "copy", url1 and url2 on three lines with none trailing. The URI list instead ends every
    // line with CRLF.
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
    // A click outside the selection copies that file alone; a click inside it, or null, copies the
    // whole selection.
    if (clicked && !isSelected(clicked))
        files = {clicked};
    if (files.isEmpty() || !QGuiApplication::clipboard())
        return false;
    QGuiApplication::clipboard()->setMimeData(trayFilesMimeData(files), QClipboard::Clipboard);
    qCDebug(lcTray).noquote() << "copied:" << files.size();
    return true;
}

std::vector<fs::path> trayPastedPaths(const QByteArray& uriList)
{
    std::vector<fs::path> paths;
    for (const QByteArray& line : uriList.split('\n')) {
        // Splitting at the newline leaves the carriage return of a CRLF ending, which trimming
        // removes. Lines starting with '#' are comments in a URI list.
        const QByteArray url = line.trimmed();
        if (url.isEmpty() || url.startsWith('#'))
            continue;
        if (auto path = pathFromFileUrl(url))
            paths.push_back(std::move(*path));
    }
    return paths;
}

TrayPastedImage trayPastedImage(const QByteArray& bytes, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader can usually tell the size from the header, so the limit applies before any pixels
    // are decoded. The product is taken in 64 bits because 65536 × 65536 would overflow an int. An
    // image of 20000 × 20000 is 400,000,000 pixels, above the limit of 268,435,456, and is refused
    // even if it is PNG.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kPasteMaxPixels)
        return {{}, Tray::tr("The pasted image is too large (%1 × %2 pixels); nothing was pasted.")
                        .arg(size.width()).arg(size.height())};
    if (format == "image/png" || !size.isValid())
        return {bytes, {}};
    const QImage image = reader.read();
    if (image.isNull())
        return {bytes, {}};
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return {bytes, {}};
    return {png, {}};
}

void Tray::paste()
{
    // One read at a time: pasting_ stays set until the callback, and a paste asked for meanwhile
    // is dropped.
    if (!ctx_.clipboard || !trayFolder_ || pasting_)
        return;
    pasting_ = true;
    ctx_.clipboard->read(this, [this](ClipboardContent content) {
        pasting_ = false;
        applyPaste(content);
    });
}

void Tray::applyPaste(const ClipboardContent& content)
{
    using Kind = ClipboardContent::Kind;
    if (!content.error.isEmpty()) {
        setStatus(Status::failed, content.error);
        return;
    }
    qCDebug(lcTray).noquote() << "paste:" << content.format << content.bytes.size();
    if (content.kind == Kind::fileUrls) {
        addFiles(trayPastedPaths(content.bytes));
        return;
    }
    if (content.kind == Kind::nothing || content.bytes.isEmpty() || !ctx_.fileOps || !trayFolder_)
        return;
    FileOps* ops = ctx_.fileOps;
    // The content and the folder are captured by value, so the worker does not read trayFolder_
    // while the tray's thread may change it.
    ioPool_->start([this, ops, content, folder = *trayFolder_] {
        const bool image = content.kind == Kind::image;
        TrayPastedImage made = image ? trayPastedImage(content.bytes, content.format) : TrayPastedImage{content.bytes, {}};
        const fs::path path = folder / trayPasteName(image ? ".png" : ".txt").toStdString();
        if (made.error.isEmpty()) {
            // The folder may not exist yet, so it is made before the write.
            ops->makeFolders(folder);
            if (const auto ec = ops->writeAtomically(path, made.png))
                made.error = (image ? tr("The pasted image could not be saved in the tray folder: %1")
                                    : tr("The pasted text could not be saved in the tray folder: %1"))
                                 .arg(QString::fromStdString(ec.message()));
        }
        QMetaObject::invokeMethod(this, [this, path, error = made.error] {
            if (error.isEmpty())
                addFiles({path});
            else
                setStatus(Status::failed, error);
        }, Qt::QueuedConnection);
    });
}

} // namespace tarvik
