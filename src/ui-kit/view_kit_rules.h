#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

namespace tarvik::view_kit {

// ---- battery icon ----
struct BatteryLook {
    int percentage = 0;
    bool charging = false;
    bool full = false; // the bolt-in-circle glyph in place of the ring
    bool red = false;
    QString centreText; // "n%" while not charging
};
// `percentage` absent: no battery state known.
BatteryLook batteryLook(std::optional<int> percentage, bool charging);

// The rocking of the ring as it comes into view: six 0.1 s swings towards 15°, then back
// to 0 over 0.1 s. The angle `t` seconds after the start (0 outside).
double batteryRockAngle(double t);
inline constexpr double kBatteryRockDuration = 0.7;

// ---- circle button ----
// The click area: the frame grown by the outsets, rounded to at most half its shorter side.
QPainterPath outsetShape(const QRectF& rect, double top, double leading, double bottom, double trailing,
                         double cornerRadius);
double circleSymbolOpacity(bool fade, bool hovering);
bool circleButtonSpins(bool spinsOnPress, bool reduceMotion);

// ---- horizontal wheel scrolling ----
// The new x offset for a mostly vertical wheel movement; none when the standard handling
// takes the event (horizontal movement at least as large).
std::optional<double> wheelScrollX(double x0, double viewWidth, double documentWidth, double dx, double dy);

// ---- whitespace-free text ----
QString withoutWhitespace(const QString& text);

// ---- shapes ----
QPainterPath horizontalComet(const QRectF& rect, double leadingScale, double trailingScale, bool smoothing,
                             double smoothingLength);
QPainterPath roundedTriangle(const QRectF& rect, double cornerRadius);
QPainterPath sunShape(const QRectF& rect, double raysLength);

// ---- marquee ----
struct MarqueePlan {
    bool visible = false;   // both sizes measured
    bool scrolls = false;   // content wider than the window and a positive speed
    bool secondCopy = false;
    double leadingPadding = 0;
    double fade = 0;        // fade length at each edge, 0 for hard edges
    double distance = 0;    // one pass: content width + gap
    double duration = 0;    // seconds per pass
};
MarqueePlan marqueePlan(double contentWidth, double contentHeight, double windowWidth, double windowHeight,
                        double spacing, double horizontalPadding, double fadeLength, double speed);

// ---- counters ----
// "1d 1h 1m 1s" left until initialDate + maxHours, at `now` (seconds since 1970); empty
// once the deadline has passed or for input that is not finite.
QString remainingText(double now, double initialDate, double maxTimeInHours);
// A battery's short text: "80%" while charging, else the time left ("2h", "45m").
QString timeLeftText(bool charging, int percentage, std::optional<int> minutesUntilEmpty);

// ---- wallpaper ----
// The part of a wallpaper laid out at the screen's size that a view of `viewSize` shows:
// the top centre, in the wallpaper's laid-out coordinates.
QRectF wallpaperVisibleRect(QSizeF screenSize, QSizeF viewSize);
// The screen size the wallpaper is laid out at; 1920 × 1080 for sides not known.
QSizeF wallpaperLayoutSize(std::optional<QSizeF> mainScreen);

} // namespace tarvik::view_kit
