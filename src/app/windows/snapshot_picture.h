/*
 * Carries one moment of a window transition into QML: `SnapshotPicture` exposes the image and the
 * frame's numbers as read-only properties, and `SnapshotImage` is an item that paints an image.
 * C++ sets a whole `SnapshotFrame` at a time, and the getters read straight from it, so no value
 * is stored twice.
 */
#pragma once

#include "app/windows/snapshot_transition.h"

#include <QImage>
#include <QObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The picture of a window in flight, as the transition window shows it.
class SnapshotPicture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by an animated window")
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(double left READ left NOTIFY frameChanged)
    Q_PROPERTY(double top READ top NOTIFY frameChanged)
    Q_PROPERTY(double width READ width NOTIFY frameChanged)
    Q_PROPERTY(double height READ height NOTIFY frameChanged)
    Q_PROPERTY(double anchorX READ anchorX NOTIFY frameChanged)
    Q_PROPERTY(double anchorY READ anchorY NOTIFY frameChanged)
    Q_PROPERTY(double scaleX READ scaleX NOTIFY frameChanged)
    Q_PROPERTY(double scaleY READ scaleY NOTIFY frameChanged)
    Q_PROPERTY(double rotation READ rotation NOTIFY frameChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY frameChanged)
    Q_PROPERTY(double blur READ blur NOTIFY frameChanged)
public:
    using QObject::QObject;
    QImage image() const { return image_; }
    void setImage(const QImage& image);
    const SnapshotFrame& frame() const { return frame_; }
    void setFrame(const SnapshotFrame& frame);

    // Derived from the anchor point, not stored: with x at 300, an anchor of 0.65 and a width of
    // 400, the left edge is 300 - 260 = 40. Scale and rotation are not included.
    double left() const { return frame_.topLeft().x(); }
    double top() const { return frame_.topLeft().y(); }
    double width() const { return frame_.size.width(); }
    double height() const { return frame_.size.height(); }
    double anchorX() const { return frame_.anchor.x(); }
    double anchorY() const { return frame_.anchor.y(); }
    // These five are read from the frame's value array by property; scales are factors, with 1 as
    // the picture's natural size.
    double scaleX() const { return frame_[SnapshotProperty::scaleX]; }
    double scaleY() const { return frame_[SnapshotProperty::scaleY]; }
    double rotation() const { return frame_[SnapshotProperty::rotation]; }
    double opacity() const { return frame_[SnapshotProperty::opacity]; }
    double blur() const { return frame_[SnapshotProperty::blur]; }

Q_SIGNALS:
    void imageChanged();
    // Shared by the eleven properties taken from the frame: one `setFrame` notifies them together,
    // after the whole frame is in place, so a binding never reads half of an old frame.
    void frameChanged();

private:
    QImage image_;
    SnapshotFrame frame_;
};

// Draws a picture stretched over the item.
class SnapshotImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit SnapshotImage(QQuickItem* parent = nullptr);
    QImage image() const { return image_; }
    void setImage(const QImage& image);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage image_;
};

} // namespace tarvik
