#pragma once

#include "glass/renderer/liquid_basic_settings.h"
#include "notch/outline/glass_decorations.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QTransform>

namespace tarvik {

class Scheduler;

// What the spotlight shader is given, and the canvas it paints on.
struct SpotlightArguments
{
    float strength = 0.0f;
    float glow = 1.0f;
    float spotSize = 0.001f;
    float fade = 0.01f;
    double canvasScale = 1.0; // smaller spots get a larger canvas, up to 3x
    QSize canvas{384, 192};
    double haze = 0.001; // brightness added over the light
};

// Settings as stored may be anything; the shader must never see a NaN or an
// overflowing float. A non-finite value reads as its default, the rest is held
// within [0, kMaxSpotlightSetting].
inline constexpr double kMaxSpotlightSetting = 1000.0;
GlassSpotlightSettings sanitizedSpotlightSettings(const GlassSpotlightSettings &settings) noexcept;

// `pose` as the decoration context holds it.
SpotlightArguments spotlightArguments(const GlassSpotlightSettings &settings,
                                      double pose) noexcept;

// The area the canvas is stretched over: the decoration frame grown by 10
// points left and right and half a point at the bottom.
QRectF spotlightArea(const QRectF &frame) noexcept;

// How the pull bends the light over `area` (in the frame's coordinates): as the glass, its
// whole height.
QTransform spotlightWarp(const GlassDecorationContext &ctx, const QRectF &area);

// The veil's opacity at time u (seconds): slow drift below 0.12 with bursts of
// fast flutter, always within [0, 0.32).
double flickerOpacity(double u) noexcept;

inline constexpr int kFlickerTrackValues = 1201;   // 40 s at 30 values a second
inline constexpr double kFlickerTrackSeconds = 40.0;
inline constexpr double kFlickerRenewalSeconds = 30.0;

// The track starting at `now`, seconds since 2001-01-01 00:00 UTC.
QList<double> flickerTrack(double now);

// Runs the veil's flicker while it is both active and on screen: a 40 s track,
// renewed every 30 s so it never runs out. Otherwise idle: no track, no timer.
class FlickerVeil : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QList<double> track READ track NOTIFY trackChanged)
    Q_PROPERTY(double trackStart READ trackStart NOTIFY trackChanged)

public:
    explicit FlickerVeil(Scheduler *scheduler, QObject *parent = nullptr);
    ~FlickerVeil() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    // Empty while idle; values 1/30 s apart from `trackStart` (scheduler time).
    QList<double> track() const { return m_track; }
    double trackStart() const { return m_trackStart; }
    bool renewing() const;

signals:
    void activeChanged();
    void shownChanged();
    void trackChanged();

private:
    void update();
    void install();

    Scheduler *m_scheduler;
    std::uint64_t m_renewal = 0;
    bool m_active = false;
    bool m_shown = false;
    QList<double> m_track;
    double m_trackStart = 0.0;
};

} // namespace tarvik
