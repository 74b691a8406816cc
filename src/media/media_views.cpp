#include "media_views.h"

#include "ui-kit/motion/spring.h"

#include <QJSEngine>

#include <cmath>

namespace tarvik {

namespace {

// The track buttons' skip: response 0.4 s, damping fraction 0.6.
constexpr Spring kSkipSpring{0.4, 0.6};

qreal skipProgress(qreal progress)
{
    static const double duration = kSkipSpring.settlingDuration();
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    return kSkipSpring.value(progress * duration);
}

} // namespace

MediaViews::MediaViews(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators))
{
}

MediaControls* MediaViews::controls(MediaManager* mediaControls, QObject* owner) const
{
    if (!mediaControls || !c_.shared)
        return nullptr;
    auto* controls = new MediaControls(*mediaControls, *c_.shared, c_.haptics, c_.disableHaptics, owner);
    QJSEngine::setObjectOwnership(controls, owner ? QJSEngine::CppOwnership : QJSEngine::JavaScriptOwnership);
    return controls;
}

QVariantMap MediaViews::trianglePose(int triangle, bool moved, bool hovering) const
{
    const auto which = triangle == 0 ? TrackTriangle::incoming
                       : triangle == 1 ? TrackTriangle::lead
                                       : TrackTriangle::trailing;
    const TrackTrianglePose pose = trackTrianglePose(which, moved, hovering);
    return {{QStringLiteral("scale"), pose.scale},
            {QStringLiteral("offset"), pose.offset},
            {QStringLiteral("opacity"), pose.opacity},
            {QStringLiteral("fillAlpha"), pose.fillAlpha}};
}

QRectF MediaViews::videoFrame(QSizeF view, QSizeF video, double anchor) const
{
    return anchoredVideoFrame(view, video, anchor).value_or(QRectF());
}

QEasingCurve MediaViews::skipEasing() const
{
    QEasingCurve curve;
    curve.setCustomType(&skipProgress);
    return curve;
}

int MediaViews::skipDuration() const
{
    return int(std::lround(kSkipSpring.settlingDuration() * 1000));
}

} // namespace tarvik
