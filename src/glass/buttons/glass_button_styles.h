#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The rules of the small button styles, for their QML faces.
class GlassButtonStyles : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ButtonStyles)
    QML_SINGLETON
public:
    using QObject::QObject;

    // The label's scale: `minSize` while pressed, 1 otherwise.
    Q_INVOKABLE static double shrinkScale(bool pressed, double minSize);
    // Glass shows the press in the chrome and never scales; else as the shrink.
    Q_INVOKABLE static double glassOrShrinkScale(bool glass, bool pressed, double minSize);
    // The tile press: darker while pressed, brighter while only hovered.
    Q_INVOKABLE static double tileBrightness(bool pressed, bool hovering);
    // Reduce motion keeps the tile at full size.
    Q_INVOKABLE static double tileScale(bool pressed, double minSize, bool reduceMotion);
    // The widget glass button's frame: `height` high; `width` wide, or `height` without one,
    // or as wide as its content when hugging.
    Q_INVOKABLE static QSizeF widgetButtonSize(double width, double height, bool hugging, double contentWidth);
    // The darkening overlay of a pressed button (normal blending stands in for plus-darker).
    Q_INVOKABLE static double brightnessDownOpacity(bool pressed);
};

} // namespace tarvik
