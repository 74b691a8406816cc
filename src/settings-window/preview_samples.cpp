/*
 * Supplies sample data built around one frozen moment: the event starts at it, and the
 * environment's clock is set back from it by the lead.
 */
#include "preview_samples.h"

#include "panel/panel_environment.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
// A year either way is far past any lead the calendar activity offers.
constexpr double kPreviewLeadBoundMinutes = 366.0 * 24 * 60;
} // namespace

PreviewSamples::PreviewSamples(QObject* parent)
    : QObject(parent), fakeNow_(QDateTime::currentDateTime()),
      environment_(new PanelEnvironment(nullptr, EnvironmentDefaults{}, this))
{
    // Reads both members on every call, so setMinutesAhead() need not install the clock again.
    environment_->setGetNow([this] { return clockAt(fakeNow_, minutesAhead_); });
}

QDateTime PreviewSamples::clockAt(const QDateTime& fakeNow, double minutesAhead)
{
    // A lead that is not finite counts as 0, since it could not be rounded to milliseconds. A lead
    // of 15 sets the clock back 900,000 ms; a negative one sets it forward.
    const double lead = std::isfinite(minutesAhead)
                            ? std::clamp(minutesAhead, -kPreviewLeadBoundMinutes, kPreviewLeadBoundMinutes)
                            : 0.0;
    return fakeNow.addMSecs(-qint64(std::llround(lead * 60'000.0)));
}

void PreviewSamples::setMinutesAhead(double minutes)
{
    if (minutes == minutesAhead_)
        return;
    minutesAhead_ = minutes;
    // A moment of its own, so the calendar items read the new clock even within one millisecond.
    const QDateTime now = QDateTime::currentDateTime();
    // When the system clock has not advanced, or was set back, one millisecond is added to the old
    // moment, so it always moves forward.
    fakeNow_ = now > fakeNow_ ? now : fakeNow_.addMSecs(1);
    Q_EMIT minutesAheadChanged();
    Q_EMIT fakeNowChanged();
}

QVariantMap PreviewSamples::event() const
{
    return {{QStringLiteral("eventIdentifier"), QStringLiteral("mock-event")},
            {QStringLiteral("title"), QString()},
            {QStringLiteral("startDate"), fakeNow_},
            {QStringLiteral("endDate"), fakeNow_.addSecs(3600)},
            {QStringLiteral("meetingUrl"), QString()},
            {QStringLiteral("meetingLogo"), QString()}};
}

QImage PreviewSamples::albumArt() const
{
    // Loaded at the first call and shared by all instances; a failed load is not tried again.
    static const QImage picture(QStringLiteral(":/tarvik/images/sampleAlbum.png"));
    return picture;
}

} // namespace tarvik
