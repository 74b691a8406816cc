/*
 * Carries a drag from QML events to callbacks. enter() and move() turn the event into a
 * DraggingInfo, keep it in current_ and pass it to the dragging functions, which call the delegate
 * and answer an action. drop() and exit() both empty current_, so one drag does not leak into the
 * next. The delegate comes from makeCoordinator() or is set directly from C++, and any of its
 * callbacks may be empty.
 */
#include "file_drop_view.h"

#include "platform/drag_edge_zone.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

Q_LOGGING_CATEGORY(lcUiKit, "tarvik.uikit")

namespace tarvik {

FileDropViewLogic::FileDropViewLogic(QObject* parent) : QObject(parent) {}

FileDropViewLogic::FileDropViewLogic(const DragEdgeZone* edgeZone, QObject* parent)
    : QObject(parent), edgeZone_(edgeZone)
{
}

FileDropViewLogic::~FileDropViewLogic() = default;

QQuickItem* FileDropViewLogic::view() const
{
    return view_;
}

void FileDropViewLogic::setView(QQuickItem* view)
{
    if (view_ == view)
        return;
    // A QPointer: it turns null by itself when the item is destroyed, without a viewChanged.
    view_ = view;
    Q_EMIT viewChanged();
}

QStringList FileDropViewLogic::draggedTypes()
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/x-moz-url"), QStringLiteral("text/plain")};
}

// Half the spare width is the view's left edge. In a window 1000 wide with a view 400 wide that
// edge is at 300, so a pointer at x 350 becomes 50.
QPointF FileDropViewLogic::dropLocation(QPointF windowLocation, QSizeF windowSize, double viewWidth)
{
    // Measured from the window's top edge, the y-up rule |L.y - H| is just |y|.
    return QPointF(windowLocation.x() - (windowSize.width() - viewWidth) * 0.5, std::abs(windowLocation.y()));
}

// ---- the drag destination ----------------------------------------------------------------

Qt::DropAction FileDropViewLogic::draggingEntered(const DraggingInfo& sender)
{
    imageBlanked_ = false;
    blankDragImages(sender);
    // Answered before the delegate is looked at, so dropEntered hears nothing of our own drags;
    // dropUpdated, performDrop and dropExited still do.
    if (sender.fromThisApplication)
        return Qt::CopyAction;
    if (!dropDelegate)
        return Qt::IgnoreAction;
    // A delegate without this callback still accepts the drag.
    if (dropDelegate->parent.dropEntered)
        dropDelegate->parent.dropEntered(sender);
    return Qt::CopyAction;
}

Qt::DropAction FileDropViewLogic::draggingUpdated(const DraggingInfo& sender)
{
    blankDragImages(sender);
    QSizeF windowSize(0, 0); // no window: a zero frame
    double viewWidth = 0.0;
    if (view_) {
        if (QQuickWindow* window = view_->window())
            windowSize = window->size();
        // Taken in scene coordinates, so that a scaled view is measured in the same units as the
        // pointer's location.
        viewWidth = view_->mapRectToScene(view_->boundingRect()).width();
    }
    if (dropDelegate && dropDelegate->parent.dropUpdated)
        dropDelegate->parent.dropUpdated(sender, dropLocation(sender.location, windowSize, viewWidth));
    return Qt::CopyAction;
}

bool FileDropViewLogic::performDragOperation(const DraggingInfo& sender)
{
    if (!dropDelegate || !dropDelegate->parent.performDrop)
        return false;
    return dropDelegate->parent.performDrop(sender);
}

void FileDropViewLogic::draggingExited(const DraggingInfo* sender)
{
    restoreDragImages(sender);
    // The callback takes a reference, so an exit with no drag on record cannot be reported to it.
    if (dropDelegate && sender && dropDelegate->parent.dropExited)
        dropDelegate->parent.dropExited(*sender);
}

void FileDropViewLogic::blankDragImages(const DraggingInfo&)
{
    if (imageBlanked_ || !edgeZone_ || !edgeZone_->pointerInZone(0))
        return;
    // The drag source draws its own drag image here; a destination cannot swap it, so
    // no item is ever blanked.
    static bool told = false;
    // Static, so the note is logged once per run however many views and moves come here.
    if (!std::exchange(told, true))
        qCInfo(lcUiKit) << "drag images cannot be replaced by a drop target on this system";
}

void FileDropViewLogic::restoreDragImages(const DraggingInfo*)
{
    imageBlanked_ = false;
}

// ---- the QML side ------------------------------------------------------------------------

void FileDropViewLogic::makeCoordinator(const QJSValue& dropEntered, const QJSValue& dropUpdated,
                                        const QJSValue& performDrop, const QJSValue& dropExited)
{
    // A delegate set directly from C++ counts as well and is not replaced.
    if (dropDelegate)
        return;
    QJSEngine* engine = qjsEngine(this);
    if (!engine) {
        qCWarning(lcUiKit) << "a drop view's script callbacks need the view to be made by a QML engine";
        return;
    }
    // The closures below copy this lambda and its bare engine pointer, so they must not be called
    // after the engine is gone.
    auto info = [engine](const DraggingInfo& i) { return engine->toScriptValue(i); };
    FileDropView callbacks;
    if (dropEntered.isCallable())
        callbacks.dropEntered = [dropEntered, info](const DraggingInfo& i) { dropEntered.call({info(i)}); };
    if (dropUpdated.isCallable()) {
        callbacks.dropUpdated = [dropUpdated, info, engine](const DraggingInfo& i, QPointF location) {
            dropUpdated.call({info(i), engine->toScriptValue(location)});
        };
    }
    if (performDrop.isCallable()) {
        callbacks.performDrop = [performDrop, info](const DraggingInfo& i) {
            const QJSValue result = performDrop.call({info(i)});
            // A thrown exception comes back as an Error object, which toBool() would read as true.
            // A function that returns nothing gives undefined, and the drop fails.
            if (result.isError()) {
                qCWarning(lcUiKit) << "performDrop failed:" << result.toString();
                return false;
            }
            return result.toBool();
        };
    }
    if (dropExited.isCallable())
        callbacks.dropExited = [dropExited, info](const DraggingInfo& i) { dropExited.call({info(i)}); };
    dropDelegate = callbacks.makeCoordinator();
}

DraggingInfo FileDropViewLogic::infoFrom(QObject* event) const
{
    // The event is read by property name; a property it lacks gives an invalid QVariant, which
    // leaves that field empty or zero.
    DraggingInfo info;
    if (!event)
        return info;
    // The event answers its URLs as a list of variants.
    for (const QVariant& url : event->property("urls").toList())
        info.urls << url.toUrl();
    info.text = event->property("text").toString();
    info.types = event->property("formats").toStringList();
    // Only a drag started by one of our own items has a source object.
    info.fromThisApplication = event->property("source").value<QObject*>() != nullptr;
    const QPointF local(event->property("x").toReal(), event->property("y").toReal());
    // x and y are relative to the view. Without a view they stay as they came.
    info.location = view_ ? view_->mapToScene(local) : local;
    return info;
}

int FileDropViewLogic::enter(QObject* drag)
{
    current_ = infoFrom(drag);
    return draggingEntered(*current_);
}

int FileDropViewLogic::move(QObject* drag)
{
    current_ = infoFrom(drag);
    return draggingUpdated(*current_);
}

bool FileDropViewLogic::drop(QObject* drop)
{
    DraggingInfo info = infoFrom(drop);
    for (const QString& mime : {QStringLiteral("text/uri-list"), QStringLiteral("text/x-moz-url")}) {
        if (!info.types.contains(mime))
            continue;
        QVariant bytes;
        if (QMetaObject::invokeMethod(drop, "getDataAsArrayBuffer", Q_RETURN_ARG(QVariant, bytes), Q_ARG(QString, mime)))
            info.data.insert(mime, bytes.toByteArray());
    }
    // Emptied before the callback runs: an exit() after the drop then finds no drag, and
    // dropExited is not called for it.
    current_.reset();
    return performDragOperation(info);
}

void FileDropViewLogic::exit()
{
    // The drop area reports a leave without the drag; the last one seen stands in for it.
    const std::optional<DraggingInfo> sender = std::exchange(current_, std::nullopt);
    // The local copy keeps the pointer valid during the call, while current_ is already empty, so
    // a second exit() reports nothing.
    draggingExited(sender ? &*sender : nullptr);
}

} // namespace tarvik
