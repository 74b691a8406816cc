#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// An equilateral triangle of side min(width, height), centred, its tip at the middle of the
// right side, each corner rounded by a tangent arc of radius min(cornerRadius, side / 2).
// Empty for a rectangle that is not finite or not wider and taller than half a point.
QPainterPath roundedTrianglePath(const QRectF& rect, double cornerRadius);

class RoundedTriangle : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit RoundedTriangle(QQuickItem* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void cornerRadiusChanged();
    void colorChanged();

private:
    double cornerRadius_ = 0.0;
    QColor color_ = Qt::white;
};

} // namespace tarvik
