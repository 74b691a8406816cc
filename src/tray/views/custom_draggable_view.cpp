#include "custom_draggable_view.h"

#include "tray_drag_out.h"

#include "tray/tray_log.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQuickItemGrabResult>
#include <QQuickWindow>

#include <cmath>
#include <memory>

namespace tarvik {

namespace {

// The image's side when the rendered preview is not ready yet: the file's icon alone.
constexpr int kDragIconSide = 42;

TrayDragStarter*& trayDragStarter()
{
    static TrayDragStarter* starter = nullptr;
    return starter;
}

} // namespace

void CustomDraggableView::installStarter(TrayDragStarter* starter)
{
    trayDragStarter() = starter;
}

CustomDraggableView::CustomDraggableView(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

CustomDraggableView::~CustomDraggableView()
{
    // Previews still being drawn wait for their images on the window's root instead: the
    // render thread must not lose them half way.
    QQuickWindow* w = window();
    if (!w)
        return;
    const QObjectList kids = children();
    for (QObject* kid : kids) {
        auto* holder = qobject_cast<QQuickItem*>(kid);
        if (holder && holder->property("grabbing").toBool()) {
            holder->setParent(w->contentItem());
            holder->setParentItem(w->contentItem());
        }
    }
}

void CustomDraggableView::setTray(Tray* tray)
{
    if (tray_ == tray)
        return;
    tray_ = tray;
    Q_EMIT changed();
}

QVariantList CustomDraggableView::files() const
{
    QVariantList out;
    for (const QPointer<TrayFile>& f : files_)
        if (f)
            out.append(QVariant::fromValue<QObject*>(f.data()));
    return out;
}

void CustomDraggableView::setFiles(const QVariantList& files)
{
    files_.clear();
    for (const QVariant& v : files)
        if (auto* f = qobject_cast<TrayFile*>(v.value<QObject*>()))
            files_.emplace_back(f);
    Q_EMIT changed();
}

void CustomDraggableView::setCarriesSelection(bool on)
{
    if (carriesSelection_ == on)
        return;
    carriesSelection_ = on;
    Q_EMIT changed();
}

void CustomDraggableView::setDragPreview(QQmlComponent* component)
{
    if (dragPreview_ == component)
        return;
    dragPreview_ = component;
    Q_EMIT changed();
}

void CustomDraggableView::setPassThroughCorner(double size)
{
    if (corner_ == size)
        return;
    corner_ = size;
    Q_EMIT changed();
}

QList<TrayFile*> CustomDraggableView::selectedFiles() const
{
    if (carriesSelection_ && tray_ && !tray_->selectedFiles().isEmpty())
        return tray_->selectedFiles();
    QList<TrayFile*> out;
    for (const QPointer<TrayFile>& f : files_)
        if (f)
            out.append(f);
    return out;
}

QList<QUrl> CustomDraggableView::selectedURLs() const
{
    QList<QUrl> out;
    for (const TrayFile* f : selectedFiles())
        out.append(f->url());
    return out;
}

bool CustomDraggableView::contains(const QPointF& point) const
{
    if (corner_ > 0 && point.x() >= width() - corner_ && point.x() <= width() && point.y() >= 0
        && point.y() <= corner_)
        return false;
    return QQuickItem::contains(point);
}

void CustomDraggableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        event->ignore();
        return;
    }
    pressButton_ = event->button();
    pressActive_ = true;
    doubleClicked_ = false;
    pressPoint_ = event->position();
    if (event->button() == Qt::LeftButton) {
        initialMouseDownLocation_ = event->scenePosition();
        renderPreview();
    }
    event->accept();
    Q_EMIT pressed();
}

void CustomDraggableView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressActive_ || pressButton_ != Qt::LeftButton || !initialMouseDownLocation_ || dragging_)
        return;
    const QPointF d = event->scenePosition() - *initialMouseDownLocation_;
    // 1.8 across and 2.4 down is 3 pt, whatever the rounding of the sum.
    if (std::hypot(d.x(), d.y()) < minimumDragDistance - 1e-9)
        return;
    beginDrag();
}

void CustomDraggableView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressActive_ && !dragging_ && event->button() == pressButton_ && !doubleClicked_;
    pressActive_ = false;
    if (!dragging_)
        dropPreview();
    if (click)
        Q_EMIT clicked(int(event->button()), 1, event->position(), int(event->modifiers()));
}

void CustomDraggableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: its release is not a click of its own.
    doubleClicked_ = true;
    pressActive_ = true;
    pressButton_ = event->button();
    event->accept();
    Q_EMIT doubleClicked(int(event->button()));
}

void CustomDraggableView::mouseUngrabEvent()
{
    pressActive_ = false;
    if (!dragging_)
        dropPreview();
}

void CustomDraggableView::renderPreview()
{
    dropPreview();
    QQuickWindow* w = window();
    if (!dragPreview_ || !w)
        return;
    QQmlContext* context = dragPreview_->creationContext() ? dragPreview_->creationContext() : qmlContext(this);
    QObject* made = dragPreview_->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        delete made;
        return;
    }
    // Inside a holder of no size that clips: the preview renders into its image but never
    // shows on the page.
    auto* holder = new QQuickItem(this);
    holder->setClip(true);
    holder->setSize(QSizeF(0, 0));
    item->setParentItem(holder);
    dragPreview_->completeCreate();
    previewItem_ = holder;
    const QSizeF size(std::max(1.0, item->implicitWidth()), std::max(1.0, item->implicitHeight()));
    item->setSize(size);
    const qreal dpr = w->effectiveDevicePixelRatio();
    const int serial = ++previewSerial_;
    // Made on the next frame; until then a drag shows the file's icon.
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage((size * dpr).toSize());
    if (!grab)
        return;
    // The render thread draws the preview and then posts its answer to the result: the result
    // must live until that answer came, even when the press is long over or this surface,
    // its holder or the whole page has gone. It keeps itself until then.
    holder->setProperty("grabbing", true);
    const QPointer<CustomDraggableView> self(this);
    const QPointer<QQuickItem> weakHolder(holder);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(grab.data(), &QQuickItemGrabResult::ready, grab.data(),
                          [self, weakHolder, grab, serial, dpr, connection] {
        if (self && serial == self->previewSerial_) {
            self->previewImage_ = grab->image();
            self->previewImage_.setDevicePixelRatio(dpr);
        }
        if (weakHolder) {
            weakHolder->setProperty("grabbing", false);
            if (!self || self->previewItem_ != weakHolder)
                weakHolder->deleteLater();
        }
        // Let the result go once this call is over, after its connection.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [connection, grab] { QObject::disconnect(*connection); },
            Qt::QueuedConnection);
    });
}

void CustomDraggableView::dropPreview()
{
    ++previewSerial_;
    previewImage_ = QImage();
    if (previewItem_ && !previewItem_->property("grabbing").toBool())
        previewItem_->deleteLater();
    previewItem_ = nullptr;
}

QImage CustomDraggableView::fallbackImage(TrayFile* file) const
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int side = int(std::ceil(kDragIconSide * dpr));
    QImage image;
    if (file && file->hasThumbnail())
        image = file->thumbnail().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (file && !file->iconName().isEmpty() && file->iconName() != TrayFile::kFallbackIcon)
        image = QIcon::fromTheme(file->iconName()).pixmap(side).toImage();
    if (image.isNull()) {
        QImageReader reader(QStringLiteral(":/tarvik/symbols/doc.fill.svg"));
        reader.setScaledSize(QSize(side, side));
        image = reader.read();
    }
    if (image.isNull()) {
        // Never a drag without an image: a plain sheet in the file icons' place.
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(242, 242, 247, 220));
        p.drawRoundedRect(QRectF(side * 0.18, side * 0.05, side * 0.64, side * 0.9), side * 0.08, side * 0.08);
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

void CustomDraggableView::beginDrag()
{
    TrayDragStarter* starter = trayDragStarter();
    const QList<TrayFile*> carried = selectedFiles();
    if (!starter || carried.isEmpty() || !tray_)
        return;
    dragging_ = true;
    Q_EMIT draggingChanged();
    // The platform's drag takes the pointer from here on.
    setKeepMouseGrab(false);
    ungrabMouse();

    TrayDragPayload payload = trayDragPayload(carried);
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), payload.uriList);
    const QImage image = previewImage_.isNull() ? fallbackImage(files_.empty() ? carried.front() : files_.front().data())
                                                : previewImage_;
    // The image lies over the surface as the surface lies on the page, scaled to fit: the
    // pointer keeps its place on it.
    const QSizeF imageSize = image.deviceIndependentSize();
    const QPointF at(width() > 0 ? pressPoint_.x() / width() * imageSize.width() : 0,
                     height() > 0 ? pressPoint_.y() / height() * imageSize.height() : 0);
    const QPoint hotSpot(qBound(0, qRound(at.x()), int(imageSize.width())),
                         qBound(0, qRound(at.y()), int(imageSize.height())));
    qCDebug(lcTray).noquote() << "drag began:" << carried.size();

    const QPointer<CustomDraggableView> self(this);
    const QPointer<Tray> tray(tray_);
    starter->start(data, image, hotSpot, [self, tray, paths = std::move(payload.paths)](Qt::DropAction action) {
        if (tray)
            trayDragEnded(*tray, paths, action);
        if (self) {
            self->dragging_ = false;
            self->dropPreview();
            Q_EMIT self->draggingChanged();
        }
    });
}

} // namespace tarvik
