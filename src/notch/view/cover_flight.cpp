/*
 * Works out where a cover flies from and to when the panel opens or closes. Views report live
 * frames, which are rounded and stored at once; each change also schedules a delayed latch. The
 * latch asks the panel for its state at that moment and keeps the frame only if the panel is at
 * rest in the matching mode. canFly and openTarget then choose between latched and live frames,
 * and coverHero interpolates between two given ends.
 */
#include "notch/view/cover_flight.h"


#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// std::round, not qRound: halves go away from zero on both sides.
double half(double v)
{
    // Rounds to half points: 3.26 doubles to 6.52, rounds to 7 and gives 3.5.
    return std::round(2.0 * v) / 2.0;
}

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

bool same(const std::optional<QRectF>& a, const std::optional<QRectF>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Compared side by side because QRectF's own == is fuzzy. The counts of set values already
    // match here, so an empty `a` means both are empty.
    return !a || (a->x() == b->x() && a->y() == b->y() && a->width() == b->width() && a->height() == b->height());
}

QVariant toVariant(const std::optional<QRectF>& r)
{
    return r ? QVariant(*r) : QVariant();
}

} // namespace

CoverFlight::CoverFlight(Scheduler& scheduler, std::function<PanelNow()> panel, QObject* parent)
    : QObject(parent), panel_(std::move(panel)), closedWork_(&scheduler), openWork_(&scheduler)
{
}

CoverFlight::~CoverFlight() = default;

QRectF CoverFlight::rounded(const QRectF& r)
{
    // Rounding comes before any comparison, so jitter that stays within the same half point
    // neither signals nor schedules a latch.
    const QRectF n = r.normalized();
    return {half(n.x()), half(n.y()), half(n.width()), half(n.height())};
}

QRectF CoverFlight::frameInFlightSpace(const QRectF& frame, const std::optional<QRectF>& spaceBounds)
{
    // Makes x count from the middle of the space: in a space 400 wide, x 250 becomes 50. y is
    // kept.
    return spaceBounds ? frame.translated(-spaceBounds->width() / 2.0, 0) : frame;
}

void CoverFlight::setField(std::optional<QRectF>& field, const std::optional<QRectF>& value,
                           void (CoverFlight::*changed)())
{
    if (same(field, value))
        return;
    // Stored before the signal, so a listener that reads the property gets the new value.
    field = value;
    Q_EMIT(this->*changed)();
}

void CoverFlight::reportClosedLive(const QRectF& frame)
{
    if (!finite(frame))
        return;
    // Copied first because setField overwrites the field, and the comparison below needs the old
    // frame.
    const std::optional<QRectF> before = closedLive_;
    setField(closedLive_, rounded(frame), &CoverFlight::closedLiveChanged);
    if (!same(before, closedLive_))
        closedWork_.schedule(kLatchDelay, this, [this] { latchClosed(); });
}

void CoverFlight::reportOpenLive(const std::optional<QRectF>& frame)
{
    // No frame at all is a valid report and clears the live one. A frame with a non-finite number
    // is dropped and the last one stays.
    if (frame && !finite(*frame))
        return;
    const std::optional<QRectF> before = openLive_;
    setField(openLive_, frame ? std::optional<QRectF>(rounded(*frame)) : std::nullopt, &CoverFlight::openLiveChanged);
    if (!same(before, openLive_))
        openWork_.schedule(kLatchDelay, this, [this] { latchOpen(); });
}

void CoverFlight::reportOpenLiveRect(const QVariant& frame)
{
    // Anything that can't be read as a rectangle counts as no frame, so it clears the live one.
    reportOpenLive(frame.canConvert<QRectF>() && frame.isValid() ? std::optional<QRectF>(frame.toRectF())
                                                                  : std::nullopt);
}

void CoverFlight::reportAlbumCover(bool open, const QRectF& frame)
{
    // Slot 1 holds the open cover and slot 0 the closed one. Empty frames are skipped so that the
    // last usable one remains.
    if (finite(frame) && !frame.isEmpty())
        albumCovers_[open ? 1 : 0] = frame;
}

QVariant CoverFlight::albumCoverStart(bool open) const
{
    // Reads the opposite slot: a cover that is opening starts where the closed one was last seen.
    return toVariant(albumCovers_[open ? 0 : 1]);
}

void CoverFlight::latchClosed()
{
    // Asked now and not when the frame was reported, since the panel may have begun to move during
    // the delay.
    const PanelNow now = panel_ ? panel_() : PanelNow{};
    if (now.mode != NotchMode::closed || now.scrubbing || now.quickPeekList || now.hovering || !closedLive_)
        return;
    // A cover that came to rest too small or too large to fly from leaves no place to fly
    // from: an older frame kept would draw the flying cover where nothing is.
    const double w = closedLive_->width();
    // Both limits are themselves allowed.
    if (w < kMinClosedWidth || w > kMaxClosedWidth) {
        setField(closed_, std::nullopt, &CoverFlight::closedChanged);
        return;
    }
    setField(closed_, closedLive_, &CoverFlight::closedChanged);
}

void CoverFlight::latchOpen()
{
    const PanelNow now = panel_ ? panel_() : PanelNow{};
    // With no live frame the older latched one is kept, so a flight still has an open end after
    // the open view stops reporting.
    if (now.mode != NotchMode::nook || now.scrubbing || !openLive_)
        return;
    setField(open_, openLive_, &CoverFlight::openChanged);
}

bool CoverFlight::canFly(bool liquidGlass, bool mediaWidgetEnabled, bool mediaActivityActive) const
{
    // The closed end must be latched, but a live frame will do for the open end.
    return liquidGlass && mediaWidgetEnabled && closed_ && (open_ || openLive_) && mediaActivityActive;
}

std::optional<QRectF> CoverFlight::openTarget(bool notchOpen, bool scrubbing) const
{
    // At rest in the open panel the live frame is the truest. While closing or scrubbing it may be
    // moving, so the latched one comes first and the live one only fills in.
    if (notchOpen && !scrubbing)
        return openLive_ ? openLive_ : open_;
    return open_ ? open_ : openLive_;
}

QVariant CoverFlight::qmlClosedLive() const
{
    return toVariant(closedLive_);
}

QVariant CoverFlight::qmlOpenLive() const
{
    return toVariant(openLive_);
}

QVariant CoverFlight::qmlClosed() const
{
    return toVariant(closed_);
}

QVariant CoverFlight::qmlOpen() const
{
    return toVariant(open_);
}

CoverHero coverHero(double p, const QRectF& from, const QRectF& to)
{
    // A non-finite progress counts as the start. Clamping also stops an overshoot such as 1.1 from
    // carrying the cover past `to`.
    const double u = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
    const QPointF origin = from.topLeft() + (to.topLeft() - from.topLeft()) * u;
    const double w = from.width() + (to.width() - from.width()) * u;
    const double h = from.height() + (to.height() - from.height()) * u;
    // The second value runs from 7 to 28. The third is 0 at both ends and peaks at 8 halfway,
    // where u is 0.5.
    return {QRectF(origin, QSizeF(std::max(w, 0.0), std::max(h, 0.0))), 7.0 + 21.0 * u, 32.0 * u * (1.0 - u)};
}

QRectF posedClosedRect(const QRectF& closed, bool posed)
{
    if (!posed)
        return closed;
    // The size grows by a fifth while the offsets are fixed: left 10 and width 24 become 11.4 and
    // 28.8.
    return {closed.left() + 1.4, closed.top() + 1.0, closed.width() * 1.2, closed.height() * 1.2};
}

} // namespace tarvik
