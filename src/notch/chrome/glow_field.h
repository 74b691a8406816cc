#pragma once

#include "glow_gradient_source.h"
#include "glow_kernel.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace tarvik {

class Scheduler;

// One second of glow: keyframes evenly spaced from `start` (scheduler time),
// the first equal to the last of the segment before.
struct GlowSegment
{
    QString key;
    double start = 0.0;
    QList<QImage> images;
};

// Which keyframes of the delivered segments show at a time: linear blending
// between neighbours, 0.1 s apart. Outside every segment the still image shows.
class GlowPlayback
{
public:
    struct Frame
    {
        QImage from;
        QImage to;
        double mix = 0.0; // share of `to`
    };

    void add(const GlowSegment &segment);
    // Forgets the segments that ended by `time`.
    void prune(double time);
    Frame frameAt(double time, const QImage &still) const;
    // Whether something still moves at `time` or later: the panel needs frames.
    bool playing(double time) const;
    size_t size() const { return m_segments.size(); }

private:
    std::vector<GlowSegment> m_segments; // by start
};

// Keeps the glow's colour field rendered ahead of time while it animates: the
// GUI thread steps the motion, a worker renders each second of it, and the
// finished segments come back here for playback.
class GlowField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool animating READ animating WRITE setAnimating NOTIFY animatingChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    using Renderer = std::function<QImage(const GlowKernel::Frame &, int width, int height)>;

    static constexpr int kWidth = 215;
    static constexpr int kHeight = 65;
    static constexpr int kKeyframesPerSegment = 10;

    // Without a pool the field renders on a one-thread pool of its own.
    GlowField(std::shared_ptr<GlowMotionDirector> director, Scheduler *scheduler,
              QThreadPool *pool = nullptr, QObject *parent = nullptr,
              Renderer renderer = &GlowKernel::render);
    ~GlowField() override;

    bool animating() const { return m_animating; }
    void setAnimating(bool animating);
    // Whether the field is on screen; nothing is scheduled while it is not.
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    // Schedules segments until at least one second past now.
    void extend();

    double horizon() const { return m_horizon; }
    quint64 serial() const { return m_serial; }
    // What shows between segments: the first state, then each segment's last frame.
    QImage stillImage() const { return m_still; }
    bool renewing() const;

signals:
    void animatingChanged();
    void shownChanged();
    void segmentScheduled(const QString &key, double start);
    void segmentReady(const tarvik::GlowSegment &segment);

private:
    void restart();
    void armRenewal();
    void schedule(std::vector<GlowKernel::Frame> frames, double start);
    void install(GlowSegment segment, qsizetype expected);

    std::shared_ptr<GlowMotionDirector> m_director;
    GlowGradientSource m_source;
    Scheduler *m_scheduler;
    std::unique_ptr<QThreadPool> m_ownPool;
    QThreadPool *m_pool;
    Renderer m_renderer;

    std::uint64_t m_renewal = 0;
    double m_horizon = 0.0;
    GlowKernel::Frame m_edge;
    quint64 m_serial = 0;
    bool m_animating = false;
    bool m_shown = false;
    QImage m_still;
};

// Where and how the glow light sits in the decoration area, or none when it is
// not drawn.
struct GlassGlowLayout
{
    double opacity = 0.0;
    double scaleX = 0.5, scaleY = 0.5;
    double anchorX = 0.5, anchorY = 0.25; // unit coordinates of the 215 x 65 frame
    double blurRadius = 10.0;
    double offsetY = 12.0;
};

// `pose` as the decoration context holds it; `glassAvailable` is whether GPU
// glass runs (the glow needs it).
std::optional<GlassGlowLayout> glassGlowLayout(double pose, bool enabled, bool warm,
                                               bool glassAvailable) noexcept;

} // namespace tarvik
