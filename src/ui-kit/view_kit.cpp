/*
 * Passes calls on to rules defined elsewhere and converts between their types and ones a QVariant
 * can carry. Structs become maps looked up by key, so a renamed key has to be changed in its
 * readers too. For optional integers a negative argument means absent. Only the material colours
 * are decided here, and OutsetMask answers hit tests from its target's size.
 */
#include "view_kit.h"

#include "ui-kit/bend.h"
#include "ui-kit/wiggle.h"
#include "ui-kit/number_field.h"
#include "ui-kit/view_kit_rules.h"

#include <QMatrix4x4>
#include <QRandomGenerator>
#include <QSizeF>

namespace tarvik {

QVariantMap ViewKit::batteryLook(int percentage, bool charging) const
{
    const view_kit::BatteryLook look =
        view_kit::batteryLook(percentage < 0 ? std::nullopt : std::optional<int>(percentage), charging);
    return {{QStringLiteral("percentage"), look.percentage}, {QStringLiteral("charging"), look.charging},
            {QStringLiteral("full"), look.full}, {QStringLiteral("red"), look.red},
            {QStringLiteral("centreText"), look.centreText}};
}

double ViewKit::batteryRockAngle(double t) const
{
    return view_kit::batteryRockAngle(t);
}

double ViewKit::batteryRockDuration() const
{
    return view_kit::kBatteryRockDuration;
}

double ViewKit::circleSymbolOpacity(bool fade, bool hovering) const
{
    return view_kit::circleSymbolOpacity(fade, hovering);
}

QVariantMap ViewKit::scaleAndBlurLook(bool isActive, double blur) const
{
    // The namespace is needed: the member of the same name hides the free function inside this
    // class.
    const ScaleAndBlurLook l = tarvik::scaleAndBlurLook(isActive, blur);
    return {{"scale", l.scale}, {"opacity", l.opacity}, {"blur", l.blur}, {"z", l.z}};
}

QVariantMap ViewKit::wigglePeriods() const
{
    // Drawn from the global random generator at each call, so a caller that wants one steady
    // rhythm has to keep the map.
    const WigglePeriods p = drawWigglePeriods(*QRandomGenerator::global());
    return {{"rotation", p.rotation}, {"offset", p.offset}};
}

QVariantList ViewKit::bendStrips(double width, double height, int slices, double depth) const
{
    QVariantList out;
    // Gives one map per strip, in the order received. Only the clip's x and width are handed over,
    // not its y and height.
    for (const BendStrip& s : tarvik::bendStrips(width, height, slices, depth))
        out.append(QVariantMap{{"x", s.clip.x()}, {"width", s.clip.width()},
                               {"matrix", QVariant::fromValue(QMatrix4x4(s.transform))}});
    return out;
}

bool ViewKit::circleButtonSpins(bool spinsOnPress, bool reduceMotion) const
{
    return view_kit::circleButtonSpins(spinsOnPress, reduceMotion);
}

QVariant ViewKit::wheelScrollX(double x0, double viewWidth, double documentWidth, double dx, double dy) const
{
    const std::optional<double> x = view_kit::wheelScrollX(x0, viewWidth, documentWidth, dx, dy);
    // 0 is a valid scroll position, so "no scrolling" is an invalid QVariant, which QML sees as
    // undefined.
    return x ? QVariant(*x) : QVariant();
}

QString ViewKit::withoutWhitespace(const QString& text) const
{
    return view_kit::withoutWhitespace(text);
}

QVariantMap ViewKit::marqueePlan(double contentWidth, double contentHeight, double windowWidth, double windowHeight,
                                 double spacing, double horizontalPadding, double fadeLength, double speed) const
{
    // All eight arguments are doubles, so a swapped pair would still compile; keep the order in
    // step with the rule.
    const view_kit::MarqueePlan p = view_kit::marqueePlan(contentWidth, contentHeight, windowWidth, windowHeight,
                                                          spacing, horizontalPadding, fadeLength, speed);
    return {{QStringLiteral("visible"), p.visible}, {QStringLiteral("scrolls"), p.scrolls},
            {QStringLiteral("secondCopy"), p.secondCopy}, {QStringLiteral("leadingPadding"), p.leadingPadding},
            {QStringLiteral("fade"), p.fade}, {QStringLiteral("distance"), p.distance},
            {QStringLiteral("duration"), p.duration}};
}

QString ViewKit::remainingText(double nowSeconds, double initialDate, double maxTimeInHours) const
{
    // The present time is an argument, so the text moves on only when this is called again with a
    // later one.
    return view_kit::remainingText(nowSeconds, initialDate, maxTimeInHours);
}

QString ViewKit::timeLeftText(bool charging, int percentage, int minutesUntilEmpty) const
{
    return view_kit::timeLeftText(charging, percentage,
                                  minutesUntilEmpty < 0 ? std::nullopt : std::optional<int>(minutesUntilEmpty));
}

QColor ViewKit::materialFill(int material) const
{
    // The dark look of each material, opaque enough to keep text over busy windows legible.
    switch (material) {
    case VisualEffect::popover:
        return QColor::fromRgbF(0.16f, 0.16f, 0.17f, 0.86f);
    case VisualEffect::sidebar:
    // Any number other than popover's, unknown ones included, gets the sidebar's more transparent
    // fill.
    default:
        return QColor::fromRgbF(0.12f, 0.12f, 0.13f, 0.74f);
    }
}

QSizeF ViewKit::wallpaperLayoutSize(double screenWidth, double screenHeight) const
{
    return view_kit::wallpaperLayoutSize(QSizeF(screenWidth, screenHeight));
}

QRectF ViewKit::wallpaperVisibleRect(double screenWidth, double screenHeight, double viewWidth,
                                     double viewHeight) const
{
    // The screen's size goes first, then the view's; both are QSizeF, so the compiler would not
    // notice a swap.
    return view_kit::wallpaperVisibleRect(QSizeF(screenWidth, screenHeight), QSizeF(viewWidth, viewHeight));
}

QVariantMap ViewKit::sliderRange(double lower, double upper, double value, bool nonNegative) const
{
    // With nonNegative, a range of -5 to 10 comes back as 0 to 10; an empty one is widened so that
    // upper stays above lower.
    const number_field::Range r = number_field::sliderRange({lower, upper}, value, nonNegative);
    return {{QStringLiteral("lower"), r.lower}, {QStringLiteral("upper"), r.upper}};
}

bool ViewKit::steppedSlider(double lower, double upper, double step, int useTickMarks) const
{
    return number_field::steppedSlider({lower, upper}, step,
                                       useTickMarks < 0 ? std::nullopt : std::optional<bool>(useTickMarks > 0));
}

double ViewKit::snappedSliderValue(double written, double step, double lower, double upper, bool nonNegative) const
{
    // The bounds count only in the signed case. The other also rounds to whole numbers: with a
    // step of 0.5, 2.7 becomes 3 there, but 2.5 in the signed case if the range allows it.
    return nonNegative ? number_field::snappedNonNegative(written, step)
                       : number_field::snappedSigned(written, step, {lower, upper});
}

bool OutsetMask::contains(const QPointF& point) const
{
    // Without a target there is no shape, so no point is inside.
    if (!target_)
        return false;
    // The shape is rebuilt from the target's present size at each call, so a resize needs no
    // update here. The rectangle starts at 0, 0, so the point has to be in the target's own
    // coordinates.
    return view_kit::outsetShape(QRectF(0, 0, target_->width(), target_->height()), top_, leading_, bottom_,
                                 trailing_, cornerRadius_)
        .contains(point);
}

} // namespace tarvik
