#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// A control's hit shape made the glass button's outline: a capsule, or a rounded rectangle
// of the given radius over `shape`'s rectangle. Set as the control's `containmentMask`.
class HitShapeGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item whose rectangle the outline fills.
    Q_PROPERTY(QQuickItem* shape READ shape WRITE setShape NOTIFY changed)
    // The item whose coordinates `contains` receives.
    Q_PROPERTY(QQuickItem* control READ control WRITE setControl NOTIFY changed)
    Q_PROPERTY(QVariant cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)

public:
    using QObject::QObject;

    QQuickItem* shape() const { return shape_; }
    void setShape(QQuickItem* item);
    QQuickItem* control() const { return control_; }
    void setControl(QQuickItem* item);
    QVariant cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(const QVariant& r);

    Q_INVOKABLE bool contains(const QPointF& point) const;
    // In the shape's own coordinates.
    static bool outlineContains(QSizeF size, std::optional<double> cornerRadius, QPointF p);

Q_SIGNALS:
    void changed();

private:
    QPointer<QQuickItem> shape_;
    QPointer<QQuickItem> control_;
    QVariant cornerRadius_;
};

} // namespace tarvik
