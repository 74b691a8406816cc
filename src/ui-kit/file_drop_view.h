#pragma once

#include <QByteArray>
#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace tarvik {

class DragEdgeZone;

// What a drop view learns of one system drag.
struct DraggingInfo {
    Q_GADGET
    QML_VALUE_TYPE(draggingInfo)
    Q_PROPERTY(QList<QUrl> urls MEMBER urls)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool fromThisApplication MEMBER fromThisApplication)
    Q_PROPERTY(QPointF location MEMBER location)
    Q_PROPERTY(QStringList types MEMBER types)
public:
    QList<QUrl> urls;                 // files and links
    QString text;                     // plain text, empty when the drag carries none
    bool fromThisApplication = false; // the drag started in a view of this program
    QPointF location;                 // the pointer, in window coordinates
    QStringList types;                // the drag's MIME types
    // The raw bytes of the link flavours, read at the drop only.
    QHash<QString, QByteArray> data;

    bool operator==(const DraggingInfo&) const = default;
};

// The four optional callbacks of a drop view.
struct FileDropView {
    std::function<void(const DraggingInfo&)> dropEntered;
    std::function<void(const DraggingInfo&, QPointF location)> dropUpdated;
    std::function<bool(const DraggingInfo&)> performDrop; // the drop's success
    std::function<void(const DraggingInfo&)> dropExited;

    struct Coordinator;
    std::shared_ptr<Coordinator> makeCoordinator() const;
};

// Holds the callbacks of the value it was made with, for the view's whole life.
struct FileDropView::Coordinator {
    FileDropView parent;
};

inline std::shared_ptr<FileDropView::Coordinator> FileDropView::makeCoordinator() const
{
    return std::make_shared<Coordinator>(Coordinator{*this});
}

// The drag destination behind FileDropView.qml: turns one drag's enter, moves, drop or
// exit into the callbacks of its delegate, and answers the operation to offer.
class FileDropViewLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE(<QtQuick/QQuickItem>)
    // The item whose drag events arrive here; locations are measured against its window.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QStringList draggedTypes READ draggedTypes CONSTANT)
public:
    // Without a zone the pointer is never in it.
    explicit FileDropViewLogic(QObject* parent = nullptr);
    explicit FileDropViewLogic(const DragEdgeZone* edgeZone, QObject* parent = nullptr);
    ~FileDropViewLogic() override;

    // For a view made by QML: the zone it asks, set by whoever made it.
    void setEdgeZone(const DragEdgeZone* edgeZone) { edgeZone_ = edgeZone; }

    // Where the callbacks are looked up; none answers no operation and fails drops.
    std::shared_ptr<FileDropView::Coordinator> dropDelegate;

    // The drag destination. Answers Qt::CopyAction or Qt::IgnoreAction.
    Qt::DropAction draggingEntered(const DraggingInfo& sender);
    Qt::DropAction draggingUpdated(const DraggingInfo& sender);
    bool performDragOperation(const DraggingInfo& sender);
    void draggingExited(const DraggingInfo* sender);

    // The location handed to `dropUpdated`: relative to the top-left corner of a view of
    // `viewWidth` centred at the top of the window. `windowLocation` is y-down.
    static QPointF dropLocation(QPointF windowLocation, QSizeF windowSize, double viewWidth);

    // Files and links, browser links, then text; no file-promise protocol exists here to
    // add to them.
    static QStringList draggedTypes();

    bool imageBlanked() const { return imageBlanked_; }

    QQuickItem* view() const;
    void setView(QQuickItem* view);

    // ---- the QML side: DropArea events and JavaScript callbacks ----
    // Makes the delegate from the four callbacks (functions or null), once: later
    // calls keep the first ones.
    Q_INVOKABLE void makeCoordinator(const QJSValue& dropEntered, const QJSValue& dropUpdated,
                                     const QJSValue& performDrop, const QJSValue& dropExited);
    // Each takes the DropArea's DragEvent and answers a Qt.DropAction.
    Q_INVOKABLE int enter(QObject* drag);
    Q_INVOKABLE int move(QObject* drag);
    Q_INVOKABLE bool drop(QObject* drop);
    Q_INVOKABLE void exit();

Q_SIGNALS:
    void viewChanged();

private:
    void blankDragImages(const DraggingInfo& sender);
    void restoreDragImages(const DraggingInfo* sender);
    DraggingInfo infoFrom(QObject* event) const;

    const DragEdgeZone* edgeZone_ = nullptr;
    QPointer<QQuickItem> view_;
    bool imageBlanked_ = false;
    std::optional<DraggingInfo> current_; // the drag in progress, for its exit
};

} // namespace tarvik
