/*
 * Renders an animated glow ahead of time in one-second segments and picks the image pair to show
 * at a given moment. GlowField steps its motion source on the calling thread, hands copied
 * keyframe parameters to a worker pool, and gets the images back through a queued call before
 * announcing them. GlowPlayback keeps such segments sorted by start and blends neighbouring
 * images, falling back to a still. The glow's layout is worked out separately from the pose.
 */
#include "glow_field.h"

#include "notch/outline/outline_math.h"
#include "platform/scheduler.h"
#include "platform/worker_pool.h"
#include "unit_curves.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace tarvik {

GlowField::GlowField(std::shared_ptr<GlowMotionDirector> director, Scheduler *scheduler,
                     QThreadPool *pool, QObject *parent, Renderer renderer)
    : QObject(parent)
    , m_director(std::move(director))
    , m_source(m_director)
    , m_scheduler(scheduler)
    , m_pool(pool)
    , m_renderer(std::move(renderer))
{
    if (!m_pool) {
        m_ownPool = makeWorkerPool(QStringLiteral("GlowField.render"));
        m_pool = m_ownPool.get();
    }
    // The source is set up and stepped once before its parameters are read. The first frame is
    // rendered right here, so a still exists before any segment arrives, and it also becomes the
    // opening keyframe of the first segment.
    m_source.setColors(glowColors());
    m_source.setBias(kGlowBias);
    m_source.setSpeed(0.0);
    m_source.step(0.0);
    m_edge = GlowKernel::frame(m_source.parameters());
    m_still = m_renderer(m_edge, kWidth, kHeight);
}

GlowField::~GlowField()
{
    if (m_renewal)
        m_scheduler->cancel(m_renewal);
    // Our own pool's tasks hold no pointer to this object; let them finish.
    if (m_ownPool)
        m_ownPool->waitForDone();
}

void GlowField::setAnimating(bool animating)
{
    if (animating == m_animating)
        return;
    m_animating = animating;
    restart();
    emit animatingChanged();
}

void GlowField::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    restart();
    emit shownChanged();
}

bool GlowField::renewing() const
{
    return m_renewal && m_scheduler->isPending(m_renewal);
}

// Runs on each change of either switch. The old renewal goes first, so two chains of timers never
// run side by side; m_horizon survives, so a quick off and on does not schedule the same second
// twice.
void GlowField::restart()
{
    if (m_renewal) {
        m_scheduler->cancel(m_renewal);
        m_renewal = 0;
    }
    // Segments already delivered play out; nothing new is scheduled.
    if (!m_animating || !m_shown)
        return;
    m_source.setSpeed(kGlowAnimatingSpeed);
    extend();
    armRenewal();
}

// A chain of single timers: each firing clears its spent handle, tops up the segments and arms the
// next.
void GlowField::armRenewal()
{
    m_renewal = m_scheduler->after(1.0, this, [this] {
        m_renewal = 0;
        extend();
        armRenewal();
    });
}

void GlowField::extend()
{
    const double now = m_scheduler->now();
    // A segment never starts in the past: after a pause motion resumes from the
    // last frame shown.
    if (m_horizon < now)
        m_horizon = now;
    // Leaves at least one second scheduled beyond now. With now at 10.4 and the horizon at 11, one
    // segment starting at 11 is added and the horizon moves to 12, which is past 11.4.
    while (m_horizon < now + 1.0) {
        // Opens with the last keyframe of the segment before, so the two meet on the same picture.
        std::vector<GlowKernel::Frame> frames{m_edge};
        frames.reserve(kKeyframesPerSegment + 1);
        for (int k = 0; k < kKeyframesPerSegment; ++k) {
            // Six steps of 1/60 s put neighbouring keyframes 0.1 s of source time apart.
            for (int s = 0; s < 6; ++s)
                m_source.step(1.0 / 60.0);
            frames.push_back(GlowKernel::frame(m_source.parameters()));
        }
        m_edge = frames.back();
        schedule(std::move(frames), m_horizon);
        m_horizon += 1.0;
    }
}

void GlowField::schedule(std::vector<GlowKernel::Frame> frames, double start)
{
    ++m_serial;
    const QString key = QStringLiteral("glow-%1").arg(m_serial);
    // Sent before the rendering is queued, so listeners learn the key and start ahead of the
    // images.
    emit segmentScheduled(key, start);

    QPointer<GlowField> self(this);
    // Counted before the frames are moved into the task; install compares it with the number of
    // images that came back.
    const qsizetype expected = qsizetype(frames.size());
    m_pool->start([self = std::move(self), frames = std::move(frames), renderer = m_renderer,
                   key, start, expected]() mutable {
        GlowSegment segment{key, start, {}};
        segment.images.reserve(expected);
        for (const GlowKernel::Frame &f : frames) {
            QImage image = renderer(f, kWidth, kHeight);
            // Stopping here leaves the list short, which makes install reject the segment.
            if (image.isNull())
                break;
            segment.images.append(std::move(image));
        }
        // The application object outlives every field; the field itself may be
        // gone by the time this runs, which the pointer tells on the GUI thread.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [self = std::move(self), segment = std::move(segment), expected]() mutable {
                    if (self)
                        self->install(std::move(segment), expected);
                },
                Qt::QueuedConnection);
        }
    });
}

void GlowField::install(GlowSegment segment, qsizetype expected)
{
    // One failed frame drops the whole second; the last image stays.
    if (segment.images.isEmpty() || segment.images.size() < expected)
        return;
    // Replaced before the signal goes out, so the still already matches the new segment's end when
    // listeners run.
    m_still = segment.images.constLast();
    emit segmentReady(segment);
}

void GlowPlayback::add(const GlowSegment &segment)
{
    // frameAt needs a pair of images to blend, and a NaN start would break the sorted order the
    // search relies on.
    if (segment.images.size() < 2 || !std::isfinite(segment.start))
        return;
    // Segments with equal starts keep their order of arrival, so the one added last is found first
    // by the backward search in frameAt.
    const auto at = std::upper_bound(m_segments.begin(), m_segments.end(), segment.start,
                                     [](double t, const GlowSegment &s) { return t < s.start; });
    m_segments.insert(at, segment);
}

void GlowPlayback::prune(double time)
{
    std::erase_if(m_segments, [time](const GlowSegment &s) { return s.start + 1.0 <= time; });
}

// Also true for a segment that has not begun yet, since only its end is compared with the time.
bool GlowPlayback::playing(double time) const
{
    return std::any_of(m_segments.begin(), m_segments.end(),
                       [time](const GlowSegment &s) { return s.start + 1.0 > time; });
}

GlowPlayback::Frame GlowPlayback::frameAt(double time, const QImage &still) const
{
    // The latest segment begun by now wins, as a later animation covers an earlier one.
    for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it) {
        if (it->start > time || time >= it->start + 1.0)
            continue;
        // With 11 images there are 10 steps: 0.37 s into the segment the position is 3.7, which
        // gives images 3 and 4 blended at 0.7. The cap at steps - 1 keeps the second index inside
        // the list.
        const qsizetype steps = it->images.size() - 1;
        const double position = (time - it->start) * double(steps);
        const qsizetype i = std::min(qsizetype(position), steps - 1);
        return {it->images[i], it->images[i + 1], std::clamp(position - double(i), 0.0, 1.0)};
    }
    return {still, still, 0.0};
}

std::optional<GlassGlowLayout> glassGlowLayout(double pose, bool enabled, bool warm,
                                               bool glassAvailable) noexcept
{
    if (!glassAvailable || !enabled)
        return std::nullopt;
    const double p = outline_math::clamp01(pose);
    GlassGlowLayout out;
    // Opacity switches rather than eases: 0.25 as soon as the pose passes 0.001. At rest, a warm
    // glow still gets a layout at 0.001, and a cold one gets none.
    if (p > 0.001)
        out.opacity = 0.25;
    else if (warm)
        out.opacity = 0.001;
    else
        return std::nullopt;
    // One eased value drives the whole shape, so its parts move together. At e = 0.5 the scale is
    // 1.5 by 0.65, the blur radius 25 and the offset 24.
    const double e = chrome_curves::easeIn().valueAt(p);
    out.scaleX = 0.5 + 2.0 * e;
    out.scaleY = 0.5 + 0.30000000000000004 * e;
    out.anchorX = 0.5;
    out.anchorY = 0.25 + 0.04999999999999999 * e;
    out.blurRadius = 10.0 + 30.0 * e;
    out.offsetY = 12.0 + 24.0 * e;
    return out;
}

} // namespace tarvik
