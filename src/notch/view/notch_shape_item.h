/*
 * A QML item whose outline depends on two properties and its own size; each property has a change
 * signal, so bindings follow it.
 */
#pragma once

#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The classic notch outline filled black over the item's bounds.
class NotchShapeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF notchSize READ notchSize WRITE setNotchSize NOTIFY notchSizeChanged)
    Q_PROPERTY(bool widthFineTuning READ widthFineTuning WRITE setWidthFineTuning NOTIFY widthFineTuningChanged)
public:
    explicit NotchShapeItem(QQuickItem* parent = nullptr);

    QSizeF notchSize() const { return notchSize_; }
    void setNotchSize(const QSizeF& size);
    bool widthFineTuning() const { return widthFineTuning_; }
    void setWidthFineTuning(bool on);

    // Qt may call this on the render thread while the GUI thread waits, so it should only read the
    // members.
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void notchSizeChanged();
    void widthFineTuningChanged();

private:
    // Invalid, -1 by -1, until set, and handed to the shape as it is.
    QSizeF notchSize_;
    bool widthFineTuning_ = false;
};

} // namespace tarvik
