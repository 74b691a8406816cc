/*
 * Works out the numbers and colours that the volume and brightness indicators draw from a level.
 * For volume, barCount gives the number of bars, barTarget the lit end and barColor the band of
 * each bar. For brightness, brightnessLook blends level and overflow into one set of values,
 * sunShadows and cometShadows spread its strengths over eight shadows, and foldGlow packs those
 * into four slots. Levels pass through heldLevel first, so the formulas after it can count on 0 to
 * 1.
 */
#include "indicator_rules.h"

#include "ui-kit/assets.h"

#include <algorithm>
#include <cmath>

namespace tarvik::hud {

double heldLevel(double value)
{
    // std::clamp compares with less-than, which is false for NaN, and would let it through.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

double indicatorWidth(double notchWidth)
{
    if (!std::isfinite(notchWidth) || notchWidth <= 0.0)
        return 268.0;
    return notchWidth + 86.0;
}

std::optional<QString> percentText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // 19660/65536 gives 29.9988, plus 0.01 is 30.0088, floored to 30; a level of 0.295 gives 29.51
    // and stays at 29.
    const double percent = std::floor(heldLevel(value) * 100.0 + 0.01);
    return QString::number(int(std::clamp(percent, 0.0, 100.0))) + QLatin1Char('%');
}

double mix(double a, double b, double x)
{
    const double v = a + (b - a) * heldLevel(x);
    // min and max put the bounds in order, as some callers mix downwards, for example from 1.0 to
    // 0.75.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

int barCount(double totalWidth, double barWidth, double barSpacing)
{
    const double pitch = barWidth + barSpacing;
    if (!std::isfinite(totalWidth) || totalWidth <= 0.0 || pitch <= 0.0)
        return 0;
    // A width of 200 at the default pitch of 6.5 gives 30.77, so 30 bars. The cap is applied
    // before the conversion, which keeps the value within int.
    return int(std::min(totalWidth / pitch, 1000.0));
}

int barTarget(int barCount, double value)
{
    return int(double(std::max(0, barCount)) * heldLevel(value));
}

BarColor barColor(int i, int lit, int barCount, bool disableColors)
{
    // The bar at lit itself still counts as lit. With 30 bars all lit, 0 to 19 are grey, 20 to 26
    // warm, 27 to 29 red, and index 30 is white even when colours are disabled.
    if (lit < i)
        return BarColor::dim;
    const int greyBelow = warmFrom(barCount);
    const int warmBelow = redFrom(barCount);
    // Where two thresholds coincide (under four bars) the first one wins.
    if (i < greyBelow)
        return BarColor::grey;
    if (i < warmBelow)
        return disableColors ? BarColor::grey : BarColor::warm;
    if (i < barCount)
        return disableColors ? BarColor::grey : BarColor::red;
    return BarColor::white;
}

int warmFrom(int barCount)
{
    return int(0.675 * barCount);
}

int redFrom(int barCount)
{
    return int(0.925 * barCount);
}

QColor barGlow(const QColor& color)
{
    const QColor hsl = color.toHsl();
    // A grey has no hue and reports -1, which fromHslF accepts as achromatic.
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::min(1.0f, hsl.lightnessF() + 0.2f),
                            color.alphaF())
        .toRgb();
}

QColor barColorValue(BarColor color)
{
    // Looked up on the first call and kept for the life of the process.
    static const QColor white = assets::color(QStringLiteral("nonShockingWhite"));
    switch (color) {
    case BarColor::dim: {
        QColor dim = white;
        dim.setAlphaF(0.25f);
        return dim;
    }
    case BarColor::grey: return QColor::fromRgbF(0.7019f, 0.7019f, 0.7019f);
    case BarColor::warm: return QColor::fromRgbF(0.9176f, 0.9254f, 0.5176f);
    case BarColor::red: return QColor::fromRgbF(0.9058f, 0.3882f, 0.3882f);
    case BarColor::white: return white;
    }
    return {};
}

int waveCount(double value)
{
    const double v = heldLevel(value);
    if (v <= 0.0)
        return 0;
    // The thresholds are strict: 0.33 still gives one wave, 0.34 gives two and 0.67 three.
    return 1 + (v > 0.33 ? 1 : 0) + (v > 0.66 ? 1 : 0);
}

QString speakerSymbol(double value)
{
    return heldLevel(value) > 0.0 ? QStringLiteral("speaker.fill") : QStringLiteral("speaker.slash.fill");
}

double volumeLabelWidth(double rowWidth, double value)
{
    if (!std::isfinite(rowWidth))
        return 0.0;
    // On a row of 200, level 0.5 gives 112, 0.1 is raised from 32 to 52, and 1.0 is held from 212
    // to 198. On a row under 54 the row's limit wins over the minimum of 52.
    return std::max(0.0, std::min(std::max(rowWidth * heldLevel(value) + 12.0, 52.0), rowWidth - 2.0));
}

double unitBezier(double x1, double y1, double x2, double y2, double x)
{
    x = heldLevel(x);
    auto bez = [](double p1, double p2, double t) {
        const double mt = 1.0 - t;
        return 3.0 * mt * mt * t * p1 + 3.0 * mt * t * t * p2 + t * t * t;
    };
    // x(t) rises monotonically for control x in [0,1]: bisect.
    double lo = 0.0, hi = 1.0;
    // The curve is given by a parameter t, so the t that yields x is searched for first and y is
    // read there. Sixty halvings shrink the interval to about the precision of a double.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (bez(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return bez(y1, y2, 0.5 * (lo + hi));
}

BrightnessLook brightnessLook(double brightness, double overflowAmount)
{
    const double b = heldLevel(brightness);
    const double o = std::isfinite(overflowAmount) ? std::max(0.0, overflowAmount) : 0.0;
    BrightnessLook l;
    // An overflow of 3 gives u = 0.2, and 15 or more gives 1; a negative or non-finite one counts
    // as none.
    l.u = std::min(o, double(kMaxBrightnessOverflow)) / kMaxBrightnessOverflow;
    const double u = l.u;
    l.glow = QColor::fromRgbF(0.56f, 0.8f, float(mix(1.0, 0.75, u)));
    l.effect = 0.5 * u;

    l.glowA = b;
    l.glowB = std::clamp(0.5 * b, 0.0, 0.5);
    l.glowC = std::clamp(0.6 * b, 0.0, 0.6);
    l.sunOpacity = mix(0.5, 1.0, b);
    // Overflow pulls these from the strengths set just above towards fixed peaks: at full
    // brightness glowA is 1, so u = 0.2 gives rays of 1.05.
    l.raysLength = mix(l.glowA, 1.25, u);
    l.sunBlur = mix(l.glowB, 0.75, u);
    l.sunScale = mix(1.0, 1.1, u);

    // Both y controls are 0, so q is t cubed and stays low for much of the range: a level of
    // 0.6575 solves to t = 0.5 and gives only 0.125. The label's colours therefore turn mostly
    // near full brightness.
    const double q = unitBezier(0.64, 0.0, 0.78, 0.0, b);
    const double x2 = mix(1.0, 0.5, u);
    const double x3 = mix(1.0, 0.25, u);
    l.c1 = QColor::fromRgbF(float(mix(0.75, 0.8549, q)), float(mix(0.75, 0.9843, q)), float(mix(1.0, 0.75, u)),
                            float(mix(0.75, 0.85, q)));
    l.c2 = QColor::fromRgbF(float(mix(0.75, 0.5529, q)), float(mix(0.75, 0.7725, q)), float(mix(0.75, x2, q)),
                            float(mix(0.75, 0.85, q)));
    l.c3 = QColor::fromRgbF(float(mix(0.75, 0.5529, q)), float(mix(0.75, 0.7725, q)), float(mix(0.75, x3, q)),
                            float(mix(0.75, 0.35, q)));
    // heldLevel returns exactly 1.0 for a full level, so the equality is reliable there.
    l.labelCenter = b == 1.0 ? QPointF(0.5, 1.0) : QPointF(0.25, 1.0);
    l.labelBlur = mix(0.0, 0.5, u);

    l.cometOpacity = mix(0.25, 1.0, b);
    l.cometGlow2 = mix(0.25, 0.5, b);
    l.cometGlow3 = mix(0.25, 0.6, b);
    l.tailScale = 2.0 / 4.0;
    // The head starts at the tail's size at level 0 and grows to 1.0 at full level, or 1.35 with
    // full overflow.
    l.headScale = mix(l.tailScale, mix(1.0, 1.35, u), b);
    l.cometBlur = mix(l.cometGlow2, 1.5, u);
    l.stop0 = QColor::fromRgbF(0.62f, 0.83f, float(mix(1.0, 0.5, u)));
    l.stop1 = QColor::fromRgbF(0.84f, 0.93f, float(mix(1.0, 0.85, u)));
    return l;
}

double brightnessLabelWidth(double rowWidth, double value)
{
    if (!std::isfinite(rowWidth))
        return 0.0;
    return std::min(std::max(rowWidth * heldLevel(value) + 16.0, 52.0), rowWidth);
}

std::array<GlowShadow, 8> sunShadows(const BrightnessLook& l)
{
    return {{{l.glowB, 48}, {l.glowA, 32}, {l.glowB, 24}, {l.glowC, 16},
             {l.glowC, 8}, {l.glowA, 6}, {l.glowA, 3}, {l.glowA, 1}}};
}

std::array<GlowShadow, 8> cometShadows(const BrightnessLook& l)
{
    const double o1 = l.cometOpacity, o2 = l.cometGlow2, o3 = l.cometGlow3;
    return {{{o2, 56}, {o1, 56}, {o2, 32}, {o3, 24}, {o3, 16}, {o1, 12}, {o1, 4}, {o1, 1}}};
}

GlowSlots foldGlow(std::array<GlowShadow, 8> shadows)
{
    // Sorting frees the callers from listing shadows in order. The sun's radii 1, 3, 6, 8, 16, 24,
    // 32 and 48 end up in slots at 1, 6, 16 and 32.
    std::stable_sort(shadows.begin(), shadows.end(),
                     [](const GlowShadow& a, const GlowShadow& b) { return a.radius < b.radius; });
    GlowSlots folded;
    for (std::size_t k = 0; k < 4; ++k) {
        const GlowShadow& nearer = shadows[2 * k];
        const GlowShadow& farther = shadows[2 * k + 1];
        folded.radii[k] = nearer.radius;
        folded.strengths[k] = std::clamp(nearer.strength + farther.strength, 0.0, 1.0);
    }
    return folded;
}

} // namespace tarvik::hud
