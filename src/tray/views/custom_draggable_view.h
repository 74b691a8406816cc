#pragma once

#include "tray/tray.h"
#include "tray/tray_file.h"

#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantList>

#include <optional>
#include <vector>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class TrayDragStarter;

// The drag surface of a tile, a stack tile or a stack row: a press that moves 3 pt or
// more drags the files out to other programs, with one image of `dragPreview` made when
// the button went down; a press released in place is a click for its owner. It draws
// nothing and takes no drops.
class CustomDraggableView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tray/tray.h")
    Q_PROPERTY(tarvik::Tray* tray READ tray WRITE setTray NOTIFY changed)
    // The owner's own files: the tile's file, a stack's files in stack order, a row's file.
    Q_PROPERTY(QVariantList files READ files WRITE setFiles NOTIFY changed)
    // A file tile carries the selection, when there is one, instead of its own file.
    Q_PROPERTY(bool carriesSelection READ carriesSelection WRITE setCarriesSelection NOTIFY changed)
    Q_PROPERTY(QQmlComponent* dragPreview READ dragPreview WRITE setDragPreview NOTIFY changed)
    // Presses in this square at the top-right corner go to what lies behind (a remove
    // button); 0: none.
    Q_PROPERTY(double passThroughCorner READ passThroughCorner WRITE setPassThroughCorner NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    static constexpr double minimumDragDistance = 3.0;

    // Installed once by the composition root (tests: a fake); none: presses never drag.
    static void installStarter(TrayDragStarter* starter);

    explicit CustomDraggableView(QQuickItem* parent = nullptr);
    ~CustomDraggableView() override;

    Tray* tray() const { return tray_; }
    void setTray(Tray* tray);
    QVariantList files() const;
    void setFiles(const QVariantList& files);
    bool carriesSelection() const { return carriesSelection_; }
    void setCarriesSelection(bool on);
    QQmlComponent* dragPreview() const { return dragPreview_; }
    void setDragPreview(QQmlComponent* component);
    double passThroughCorner() const { return corner_; }
    void setPassThroughCorner(double size);
    bool dragging() const { return dragging_; }

    // The files a drag from here carries now, in order.
    QList<TrayFile*> selectedFiles() const;
    Q_INVOKABLE QList<QUrl> selectedURLs() const;

    bool contains(const QPointF& point) const override;

Q_SIGNALS:
    void changed();
    void draggingChanged();
    // The left or right button went down.
    void pressed();
    // A press released without a drag; `point` from the top-left corner.
    void clicked(int button, int clickCount, QPointF point, int modifiers);
    void doubleClicked(int button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void renderPreview();
    void dropPreview();
    QImage fallbackImage(TrayFile* file) const;
    void beginDrag();

    QPointer<Tray> tray_;
    std::vector<QPointer<TrayFile>> files_;
    bool carriesSelection_ = false;
    QPointer<QQmlComponent> dragPreview_;
    double corner_ = 0;
    bool dragging_ = false;

    // Where the last left press happened, in window coordinates; kept after it.
    std::optional<QPointF> initialMouseDownLocation_;
    QPointF pressPoint_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool pressActive_ = false;
    bool doubleClicked_ = false;
    QPointer<QQuickItem> previewItem_;
    QImage previewImage_;
    int previewSerial_ = 0;
};

} // namespace tarvik
