/*
 * Declares a painted item whose look is set wholly through properties, which share one change
 * signal that leads to a repaint.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// Draws one of the kit's shapes (comet, rounded triangle, sun) in its bounds.
class KitShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind MEMBER kind_ NOTIFY changed)
    Q_PROPERTY(double leadingScale MEMBER leadingScale_ NOTIFY changed)
    Q_PROPERTY(double trailingScale MEMBER trailingScale_ NOTIFY changed)
    Q_PROPERTY(bool smoothing MEMBER smoothing_ NOTIFY changed)
    Q_PROPERTY(double smoothingLength MEMBER smoothingLength_ NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY changed)
    Q_PROPERTY(double raysLength MEMBER raysLength_ NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
    Q_PROPERTY(double lineWidth MEMBER lineWidth_ NOTIFY changed)
public:
    // A new kind also needs a case in paint(), or it draws nothing.
    enum class Kind { Comet, RoundedTriangle, Sun };
    Q_ENUM(Kind)

    explicit KitShape(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    // Shared by the properties, so a change to one also re-evaluates QML bindings that read
    // another.
    void changed();

private:
    Kind kind_ = Kind::Comet;
    double leadingScale_ = 1;
    double trailingScale_ = 1;
    bool smoothing_ = false;
    double smoothingLength_ = 0;
    double cornerRadius_ = 0;
    double raysLength_ = 1;
    QColor color_ = Qt::white;
    // Used by the sun alone. The round caps reach half of it past each ray's end, 1 at the default
    // 2; a width of 0 gives Qt's one-pixel cosmetic pen.
    double lineWidth_ = 2;
};

} // namespace tarvik
