#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

namespace tarvik::hud {

// The level a view draws: NaN reads as 0, the rest is held to 0...1.
double heldLevel(double value);

// The indicator's width beside a notch of `notchWidth` (268 without a notch).
double indicatorWidth(double notchWidth);

// "N%" of a level, the hundredfold truncated. A hundredth of a point is forgiven first, so
// floating-point and mixer rounding (0.29, PulseAudio's 30 % = 19660/65536) do not lose a
// whole percent. None for a non-finite level.
std::optional<QString> percentText(double value);

// "from a to b over x": a + (b - a)·x, held between a and b.
double mix(double a, double b, double x);

// ---- volume -------------------------------------------------------------------------------

inline constexpr double kBarWidth = 3.0;
inline constexpr double kBarSpacing = 3.5;

enum class BarColor { dim, grey, warm, red, white };

int barCount(double totalWidth, double barWidth = kBarWidth, double barSpacing = kBarSpacing);
// The last bar lit at a level, for N bars.
int barTarget(int barCount, double value);
// Bar i with the lit end at `lit`: dim past it, else grey, warm, red by where it sits.
BarColor barColor(int i, int lit, int barCount, bool disableColors);
QColor barColorValue(BarColor color);
// Where the warm and the red bands begin among N bars.
int warmFrom(int barCount);
int redFrom(int barCount);
// The glow of a lit bar: its colour with the HSL lightness raised by 0.2, held at 1.
QColor barGlow(const QColor& color);
// Sound waves beside the speaker: none when silent, up to three.
int waveCount(double value);
QString speakerSymbol(double value);
// The label's frame: its right edge rides w·v + 12 from the left, at least 52, short of the end.
double volumeLabelWidth(double rowWidth, double value);

// ---- brightness ---------------------------------------------------------------------------

inline constexpr int kMaxBrightnessOverflow = 15;

// Cubic Bézier unit curve through (0,0), (x1,y1), (x2,y2), (1,1), evaluated at x.
double unitBezier(double x1, double y1, double x2, double y2, double x);

struct BrightnessLook {
    double u = 0;              // overflow fraction
    QColor glow;
    double effect = 0;         // added brightness
    // sun
    double raysLength = 0;
    double sunOpacity = 0;     // F
    double glowA = 0, glowB = 0, glowC = 0;
    double sunBlur = 0;
    double sunScale = 1;       // once it has appeared
    // label
    QColor c1, c2, c3;
    QPointF labelCenter;
    double labelBlur = 0;
    // comet
    double cometOpacity = 0;   // o1
    double cometGlow2 = 0, cometGlow3 = 0;
    double headScale = 0;      // K
    double tailScale = 0.5;    // r
    double cometBlur = 0;
    QColor stop0, stop1;

    bool operator==(const BrightnessLook&) const = default;
};

BrightnessLook brightnessLook(double brightness, double overflowAmount);
double brightnessLabelWidth(double rowWidth, double value);

// One drop shadow of a glyph: opacity of the glow colour, radius in points.
struct GlowShadow {
    double strength = 0;
    double radius = 0;
};
// A glyph's glow as the glow shader draws it: four slots, smallest radius first.
struct GlowSlots {
    std::array<double, 4> radii{};
    std::array<double, 4> strengths{};
};
// The eight shadows of the sun and of the comet, innermost first.
std::array<GlowShadow, 8> sunShadows(const BrightnessLook& look);
std::array<GlowShadow, 8> cometShadows(const BrightnessLook& look);
// Eight shadows folded into four slots: neighbours by radius pair up, each pair drawn at
// the smaller radius with the two strengths added (held at 1). Shadows of one colour
// stacked at nearby radii deepen the same halo, so the pair keeps its strength where
// the glyph's light is, at half the shader's cost.
GlowSlots foldGlow(std::array<GlowShadow, 8> shadows);

} // namespace tarvik::hud
