#pragma once

#include <QGradientStops>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QUuid>

#include <optional>

class QPainter;

namespace tarvik {

class GlassButtonItem;
class GlassButtonGroupModel;

// Everything one skin picture is drawn from.
struct GlassSkinLook {
    const GlassButtonGroupModel* model = nullptr;
    QUuid id;
    double height = 0;                  // the button's nominal height
    QColor tint = Qt::transparent;      // alpha 0: no tint
    std::optional<double> cornerRadius; // none: capsule ends
    double hoverOpacity = 0;            // 0...1 of the hover highlight
    double lightOpacity = 0;            // 0...1 of the press light
    qreal devicePixelRatio = 1;
};

// Paints a skin into `frame` (the button grown by the skin margin on every side).
void paintGlassButtonSkin(QPainter& painter, const QRectF& frame, const GlassSkinLook& look);

// What one glass button draws on the group's glass: its tint (and its goo bridges'), a
// faint hover highlight, the press light under the pointer and a pressed neighbour's light
// leaking in through a goo bridge. It covers the button grown by 20 pt on every side and
// takes no input. The two opacities are animated by the view.
class GlassButtonSkin : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GlassButtonItem* button READ button WRITE setButton NOTIFY buttonChanged)
    Q_PROPERTY(double hoverOpacity READ hoverOpacity WRITE setHoverOpacity NOTIFY hoverOpacityChanged)
    Q_PROPERTY(double lightOpacity READ lightOpacity WRITE setLightOpacity NOTIFY lightOpacityChanged)

public:
    explicit GlassButtonSkin(QQuickItem* parent = nullptr);

    static constexpr double kMargin = 20.0;

    GlassButtonItem* button() const;
    void setButton(GlassButtonItem* button);
    double hoverOpacity() const { return hoverOpacity_; }
    void setHoverOpacity(double v);
    double lightOpacity() const { return lightOpacity_; }
    void setLightOpacity(double v);

    void paint(QPainter* painter) override;

    // The press light's radial profile with its blur of 0.3 x radius folded in, over
    // 0...1 of `lightReach` x radius.
    static const QGradientStops& lightStops();
    static constexpr double lightReach = 2.2;

Q_SIGNALS:
    void buttonChanged();
    void hoverOpacityChanged();
    void lightOpacityChanged();

private:
    QPointer<GlassButtonItem> button_;
    double hoverOpacity_ = 0;
    double lightOpacity_ = 0;
};

} // namespace tarvik
