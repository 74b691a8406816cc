#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// One glyph of the indicators: the sun (stroked), the comet (filled with its gradient) or a
// speaker wave (stroked). The glyph is drawn in the item's rectangle less `margin` on every
// side, which leaves room for a glow drawn over it. Drawn only when an input changes.
class HudGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    enum class Shape { Sun, Comet, Wave };
    Q_ENUM(Shape)
private:
    Q_PROPERTY(Shape shape MEMBER shape_ WRITE setShape NOTIFY changed)
    Q_PROPERTY(double margin MEMBER margin_ WRITE setMargin NOTIFY changed)
    Q_PROPERTY(double raysLength MEMBER raysLength_ WRITE setRaysLength NOTIFY changed)
    Q_PROPERTY(double leadingScale MEMBER leadingScale_ WRITE setLeadingScale NOTIFY changed)
    Q_PROPERTY(double trailingScale MEMBER trailingScale_ WRITE setTrailingScale NOTIFY changed)
    Q_PROPERTY(double lineWidth MEMBER lineWidth_ WRITE setLineWidth NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER color_ WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor stop0 MEMBER stop0_ WRITE setStop0 NOTIFY changed)
    Q_PROPERTY(QColor stop1 MEMBER stop1_ WRITE setStop1 NOTIFY changed)
public:
    explicit HudGlyph(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
    QPainterPath glyphPath() const;

    void setShape(Shape v) { set(shape_, v); }
    void setMargin(double v) { set(margin_, v); }
    void setRaysLength(double v) { set(raysLength_, v); }
    void setLeadingScale(double v) { set(leadingScale_, v); }
    void setTrailingScale(double v) { set(trailingScale_, v); }
    void setLineWidth(double v) { set(lineWidth_, v); }
    void setColor(const QColor& v) { set(color_, v); }
    void setStop0(const QColor& v) { set(stop0_, v); }
    void setStop1(const QColor& v) { set(stop1_, v); }

Q_SIGNALS:
    void changed();

private:
    template <class T>
    void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
        update();
    }

    Shape shape_ = Shape::Sun;
    double margin_ = 0.0;
    double raysLength_ = 1.0;
    double leadingScale_ = 0.5;
    double trailingScale_ = 1.0;
    double lineWidth_ = 1.5;
    QColor color_ = Qt::white;
    QColor stop0_ = Qt::white;
    QColor stop1_ = Qt::white;
};

} // namespace tarvik
