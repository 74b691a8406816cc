/*
 * Shows the selected files one at a time in a window, as a picture, a text or a card of facts.
 * show() and the arrow keys pick an index and call load(), which first puts up a card with just
 * the name and hands the file's path to a worker. The worker builds a TrayPreviewContent and
 * queues it back to the window, which repaints from it. serial_ ties a result to the load that
 * asked for it, so a late answer for another file or a hidden window is dropped.
 */
#include "tray_preview.h"

#include "tray/tray_file.h"

#include "platform/file_urls.h"
#include "platform/worker_pool.h"

#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QBuffer>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QStringDecoder>
#include <QThreadPool>

#include <sys/types.h>

namespace tarvik {

namespace {

const QColor kPreviewBackground(0x1c, 0x1c, 0x1e);
const QColor kPreviewText(0xec, 0xec, 0xf0);
constexpr int kPreviewMargin = 16;
// A PDF larger than this is shown as a card: it is read whole into memory to be drawn.
constexpr qint64 kPreviewPdfBytes = 64 * 1024 * 1024;

// The first page of a PDF, its longer side `maxPixels`; null when the document cannot be read.
QImage firstPdfPage(const FileOps& ops, const std::filesystem::path& path, int maxPixels)
{
    QByteArray bytes;
    // One byte past the limit is asked for, so that a file of exactly 64 MiB passes while a larger
    // one shows itself by the extra byte, without being read to its end.
    if (ops.readRegularFileHead(path, kPreviewPdfBytes + 1, bytes) || bytes.size() > kPreviewPdfBytes)
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || doc.pageCount() < 1)
        return {};
    const QSizeF points = doc.pagePointSize(0);
    if (points.isEmpty())
        return {};
    // The longer side becomes maxPixels: a page of 612 × 792 points is drawn at 791 × 1024.
    const QSize pixels = points.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio).toSize();
    QImage page = doc.render(0, pixels);
    if (page.isNull())
        return {};
    // Pages without a background of their own are drawn on white paper.
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, page);
    return paper;
}

} // namespace

TrayPreviewContent makeTrayPreview(const FileOps& ops, const std::filesystem::path& path)
{
    TrayPreviewContent c;
    c.name = displayName(path.filename());
    QMimeDatabase db;
    const auto kind = ops.kind(path);
    // A file's type comes from its extension alone at first; its contents are consulted below only
    // if the extension says nothing.
    QMimeType type = kind == FileKind::directory ? db.mimeTypeForName(QStringLiteral("inode/directory"))
                                                 : db.mimeTypeForFile(c.name, QMimeDatabase::MatchExtension);
    QByteArray head;
    if (kind == FileKind::regular && !ops.readRegularFileHead(path, kTrayPreviewTextBytes, head)) {
        if (type.isDefault())
            type = db.mimeTypeForData(head);
        // A head shorter than the limit is the whole file, so its length is the size. A full head
        // leaves the size unknown (-1) until file_size() below answers.
        c.size = head.size() < kTrayPreviewTextBytes ? head.size() : -1;
    }
    c.type = type.comment();
    if (kind == FileKind::regular) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path, ec);
        if (!ec)
            c.size = qint64(bytes);
        const auto time = std::filesystem::last_write_time(path, ec);
        if (!ec)
            c.modified = QDateTime::fromSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::file_clock::to_sys(time).time_since_epoch()).count());
    }
    if (kind != FileKind::regular)
        return c;
    if (type.name().startsWith(QLatin1String("image/"))) {
        // With no thumbnail the kind stays card, and the name, type, size and date gathered above
        // are shown instead.
        c.image = ops.thumbnail(path, kTrayPreviewImagePixels);
        if (!c.image.isNull())
            c.kind = TrayPreviewContent::Kind::image;
        return c;
    }
    if (type.inherits(QStringLiteral("application/pdf"))) {
        c.image = firstPdfPage(ops, path, kTrayPreviewImagePixels);
        if (!c.image.isNull())
            c.kind = TrayPreviewContent::Kind::image;
        return c;
    }
    // Types derived from plain text, such as source code, count too. Only the head read above is
    // shown, at most 256 KiB.
    if (type.inherits(QStringLiteral("text/plain"))) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        c.text = utf8.decode(head);
        c.kind = TrayPreviewContent::Kind::text;
    }
    return c;
}

TrayPreviewWindow::TrayPreviewWindow(FileOps& ops) : ops_(ops), pool_(makeWorkerPool(QStringLiteral("Tray.preview")))
{
    resize(640, 480);
}

TrayPreviewWindow::~TrayPreviewWindow()
{
    // Running workers hold a plain pointer to the FileOps, so the window waits for them here; the
    // FileOps must outlive the window.
    pool_->waitForDone();
}

void TrayPreviewWindow::show(const QList<TrayFile*>& files)
{
    files_.clear();
    // files_ holds guarded pointers: a file deleted while the preview is open reads as null, and
    // load() then returns early.
    for (TrayFile* f : files)
        files_.append(f);
    if (files_.isEmpty())
        return;
    index_ = 0;
    load();
    QRasterWindow::show();
    requestActivate();
}

void TrayPreviewWindow::hide()
{
    // Makes the result of a load still running stale, so it does not change the content after the
    // window is closed.
    ++serial_;
    QRasterWindow::hide();
}

void TrayPreviewWindow::load()
{
    TrayFile* file = files_.value(index_);
    if (!file)
        return;
    setTitle(file->name());
    content_ = {};
    content_.name = file->name();
    // Stepping on quickly from load 1 to load 2 leaves serial_ at 2, so the result carrying 1 is
    // thrown away even if it arrives last.
    const int serial = ++serial_;
    const QPointer<TrayPreviewWindow> self(this);
    FileOps* ops = &ops_;
    // The path is copied before the worker starts, so the worker does not touch the TrayFile,
    // which may go away meanwhile.
    pool_->start([self, ops, serial, path = file->path()] {
        TrayPreviewContent c = makeTrayPreview(*ops, path);
        // Queued, so the serial check and the change of content_ run in the window's thread and
        // not in the worker.
        QMetaObject::invokeMethod(self, [self, serial, c = std::move(c)] {
            if (!self || serial != self->serial_)
                return;
            self->content_ = c;
            self->update();
            Q_EMIT self->contentChanged();
        }, Qt::QueuedConnection);
    });
    update();
}

void TrayPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // Stepping stops at either end instead of wrapping round, and an unchanged index loads
        // nothing again.
        const int next = std::clamp(index_ + step, 0, int(files_.size()) - 1);
        if (next != index_) {
            index_ = next;
            load();
        }
        return;
    }
    default:
        QRasterWindow::keyPressEvent(event);
    }
}

void TrayPreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(QPoint(), size()), kPreviewBackground);
    p.setPen(kPreviewText);
    const QRect area = QRect(QPoint(), size()).adjusted(kPreviewMargin, kPreviewMargin, -kPreviewMargin, -kPreviewMargin);
    switch (content_.kind) {
    case TrayPreviewContent::Kind::image: {
        // Fits the image inside the margins, enlarging small ones too: a 640 × 480 window leaves
        // 608 × 448, where a 1024 × 512 image becomes 608 × 304.
        const QSize fitted = content_.image.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, content_.image);
        break;
    }
    case TrayPreviewContent::Kind::text:
        p.setFont(QFont(QStringLiteral("monospace")));
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, content_.text);
        break;
    case TrayPreviewContent::Kind::card: {
        QStringList lines{content_.name, content_.type};
        // -1 stands for an unknown size, which gets no line; an empty file still shows its size of
        // 0.
        if (content_.size >= 0)
            lines << QLocale().formattedDataSize(content_.size);
        if (content_.modified.isValid())
            lines << QLocale().toString(content_.modified, QLocale::ShortFormat);
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
        break;
    }
    }
}

} // namespace tarvik
