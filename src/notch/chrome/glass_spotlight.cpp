/*
 * Turns stored spotlight settings and a pose into shader arguments, and computes the flicker of a
 * veil as ready-made tracks of opacities. The settings are made finite and bounded before
 * arithmetic touches them. The flicker is a pure function of time built from hashed value noise,
 * so overlapping tracks agree wherever they cover the same moment. FlickerVeil drives it: either
 * switch leads to one update step, which drops the pending renewal and then installs a track or
 * clears the old one.
 */
#include "glass_spotlight.h"

#include "notch/outline/outline_math.h"
#include "platform/scheduler.h"
#include "unit_curves.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

// The finite test has to come first: std::clamp hands a NaN straight back. Infinity takes the
// fallback too, while -3 becomes 0 and 5000 becomes 1000.
double kept(double v, double fallback) noexcept
{
    return std::isfinite(v) ? std::clamp(v, 0.0, kMaxSpotlightSetting) : fallback;
}

double fract(double x) noexcept
{
    return x - std::floor(x);
}

double flickerHash(double k) noexcept
{
    return fract(std::sin(k * 127.1 + 311.7) * 43758.5453);
}

// Blends the hashes of the two whole numbers around x. Neighbouring cells share a hash at their
// border, so the curve has no jump there.
double flickerNoise(double x) noexcept
{
    const double h0 = flickerHash(std::floor(x));
    const double h1 = flickerHash(std::floor(x) + 1.0);
    return h0 + smoothstep(fract(x)) * (h1 - h0);
}

// Seconds from the Unix epoch to 2001-01-01 00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

} // namespace

GlassSpotlightSettings sanitizedSpotlightSettings(const GlassSpotlightSettings &s) noexcept
{
    const GlassSpotlightSettings d;
    return {kept(s.strength, d.strength), kept(s.glow, d.glow), kept(s.haze, d.haze),
            kept(s.spotSize, d.spotSize), kept(s.fade, d.fade)};
}

SpotlightArguments spotlightArguments(const GlassSpotlightSettings &raw, double pose) noexcept
{
    const GlassSpotlightSettings s = sanitizedSpotlightSettings(raw);
    const double e = chrome_curves::easeIn().valueAt(clamp01(pose));
    SpotlightArguments out;
    // With e at 0 the light has 4/15 of its set strength, and with e at 1 all of it; glow moves
    // from 1 to its setting in the same way.
    const double s0 = 0.26666666666666666 * s.strength;
    out.strength = float(s0 + e * (s.strength - s0));
    out.glow = float(1.0 + e * (s.glow - 1.0));
    out.spotSize = float(s.spotSize > 0.001 ? s.spotSize : 0.001);
    out.fade = float(s.fade > 0.01 ? s.fade : 0.01);
    if (s.spotSize <= 0.001) {
        out.canvasScale = 3.0;
    } else {
        // A spot size of 0.01 gives q = 2 and a canvas of 768 by 384. From 0.02 up the canvas
        // stays 384 by 192.
        const double q = 0.02 / s.spotSize;
        out.canvasScale = q <= 1.0 ? 1.0 : std::min(q, 3.0);
    }
    out.canvas = QSize(int(std::round(384.0 * out.canvasScale)),
                       int(std::round(192.0 * out.canvasScale)));
    out.haze = std::max(0.001, s.haze * e);
    return out;
}

QRectF spotlightArea(const QRectF &frame) noexcept
{
    return frame.adjusted(-10, 0, 10, 0.5);
}

QTransform spotlightWarp(const GlassDecorationContext &ctx, const QRectF &area)
{
    return decorationWarp(ctx, area, {std::nullopt, 1.0, std::nullopt});
}

double flickerOpacity(double u) noexcept
{
    const double slowA = flickerNoise(0.17 * u);
    const double slowB = flickerNoise(0.53 * u + 17.3);
    const double gate = flickerNoise(0.09 * u + 41.7);
    const double fastA = flickerNoise(3.3 * u + 7.9);
    const double fastB = flickerNoise(7.1 * u + 93.1);
    // The gate opens between 0.62 and 0.88; below that the fast flutter is multiplied by zero and
    // only the slow drift is left.
    const double burst = smoothstep(clamp01((gate - 0.62) / 0.26));
    return 1.0 - (0.88 + 0.08 * slowA + 0.04 * slowB) + 0.2 * burst * fastA * fastB;
}

QList<double> flickerTrack(double now)
{
    QList<double> values;
    values.reserve(kFlickerTrackValues);
    for (int i = 0; i < kFlickerTrackValues; ++i)
        values.append(flickerOpacity(std::fmod(i / 30.0 + now, 10000.0)));
    return values;
}

FlickerVeil::FlickerVeil(Scheduler *scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

FlickerVeil::~FlickerVeil()
{
    if (m_renewal)
        m_scheduler->cancel(m_renewal);
}

void FlickerVeil::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
    emit activeChanged();
}

void FlickerVeil::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
    emit shownChanged();
}

bool FlickerVeil::renewing() const
{
    return m_renewal && m_scheduler->isPending(m_renewal);
}

void FlickerVeil::update()
{
    // Cancelling first keeps at most one renewal pending, however often the switches change.
    if (m_renewal) {
        m_scheduler->cancel(m_renewal);
        m_renewal = 0;
    }
    if (m_active && m_shown) {
        install();
        return;
    }
    if (!m_track.isEmpty()) {
        m_track.clear();
        emit trackChanged();
    }
}

void FlickerVeil::install()
{
    // Both clocks are read together: wall time picks the flicker values, scheduler time says when
    // the first is due.
    const double now = m_scheduler->wallNow().toMSecsSinceEpoch() / 1000.0 - kReferenceDateOffset;
    m_track = flickerTrack(now);
    m_trackStart = m_scheduler->now();
    emit trackChanged();
    m_renewal = m_scheduler->after(kFlickerRenewalSeconds, this, [this] {
        m_renewal = 0;
        install();
    });
}

} // namespace tarvik
