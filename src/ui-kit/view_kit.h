#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The backdrop materials of the kit's effect view.
namespace VisualEffect {
Q_NAMESPACE
QML_ELEMENT
enum Material { popover, sidebar };
Q_ENUM_NS(Material)
} // namespace VisualEffect

// The view kit's rules as QML sees them.
class ViewKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // percentage < 0: no battery state known.
    Q_INVOKABLE QVariantMap batteryLook(int percentage, bool charging) const;
    Q_INVOKABLE double batteryRockAngle(double t) const;
    // Seconds the ring's rocking lasts.
    Q_INVOKABLE double batteryRockDuration() const;
    Q_INVOKABLE double circleSymbolOpacity(bool fade, bool hovering) const;
    Q_INVOKABLE bool circleButtonSpins(bool spinsOnPress, bool reduceMotion) const;
    // {scale, opacity, blur, z} of the scale-and-blur transition's two ends.
    Q_INVOKABLE QVariantMap scaleAndBlurLook(bool isActive, double blur) const;
    // {rotation, offset}: the half periods in seconds of a new wiggling item.
    Q_INVOKABLE QVariantMap wigglePeriods() const;
    // Per strip: {x, width, matrix} with matrix a 4x4 for a Matrix4x4 transform.
    Q_INVOKABLE QVariantList bendStrips(double width, double height, int slices, double depth) const;
    // null: the standard handling takes the event.
    Q_INVOKABLE QVariant wheelScrollX(double x0, double viewWidth, double documentWidth, double dx, double dy) const;
    Q_INVOKABLE QString withoutWhitespace(const QString& text) const;
    Q_INVOKABLE QVariantMap marqueePlan(double contentWidth, double contentHeight, double windowWidth,
                                        double windowHeight, double spacing, double horizontalPadding,
                                        double fadeLength, double speed) const;
    Q_INVOKABLE QString remainingText(double nowSeconds, double initialDate, double maxTimeInHours) const;
    // minutesUntilEmpty < 0: no estimate.
    Q_INVOKABLE QString timeLeftText(bool charging, int percentage, int minutesUntilEmpty) const;
    // The translucent fill a material stands as.
    Q_INVOKABLE QColor materialFill(int material) const;
    Q_INVOKABLE QRectF wallpaperVisibleRect(double screenWidth, double screenHeight, double viewWidth,
                                            double viewHeight) const;
    // The size a wallpaper is laid out at: the main screen's, a side of 0 taking the default.
    Q_INVOKABLE QSizeF wallpaperLayoutSize(double screenWidth, double screenHeight) const;

    // {lower, upper} of a slider.
    Q_INVOKABLE QVariantMap sliderRange(double lower, double upper, double value, bool nonNegative) const;
    // useTickMarks: 1 yes, 0 no, -1 unsaid.
    Q_INVOKABLE bool steppedSlider(double lower, double upper, double step, int useTickMarks) const;
    Q_INVOKABLE double snappedSliderValue(double written, double step, double lower, double upper,
                                          bool nonNegative) const;
};

// The click area of a circle button, grown or shrunk by its outsets, for `containmentMask`.
class OutsetMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target MEMBER target_)
    Q_PROPERTY(double top MEMBER top_)
    Q_PROPERTY(double leading MEMBER leading_)
    Q_PROPERTY(double bottom MEMBER bottom_)
    Q_PROPERTY(double trailing MEMBER trailing_)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_)
public:
    using QObject::QObject;
    Q_INVOKABLE bool contains(const QPointF& point) const;

private:
    QQuickItem* target_ = nullptr;
    double top_ = 0, leading_ = 0, bottom_ = 0, trailing_ = 0, cornerRadius_ = 13.5;
};

} // namespace tarvik
