#include "notch/view/notch_hover_report.h"

#include "notch/interaction/notch_view_model.h"
#include "notch/view/cover_flight.h"
#include "notch/view/notch_composition.h"
#include "notch/view/notch_metrics.h"
#include "notch/view/notch_view_inputs.h"
#include "panel/tarvik_state.h"

#include <algorithm>

namespace tarvik {

NotchHoverReport::NotchHoverReport(NotchViewModel& model, TarvikState& state) : model_(&model), state_(&state)
{
}

void NotchHoverReport::report(const NotchViewInputs& in, const NotchMetrics& metrics, const Composition& composition,
                              const CoverFlight& flight, const QSizeF& beadFrame)
{
    if (!model_ || !appeared_)
        return;
    NotchViewModel& m = *model_;
    std::optional<ClosedHoverGeometry> closed = closedHoverArea(in, metrics);
    if (closed && !in.hasNotch()) {
        const QSizeF drawn(composition.minWidth, composition.minHeight);
        // The handle is what is drawn on a screen without a notch, or the bead bloomed from it:
        // that takes the pointer, measured as it is drawn.
        const QSizeF size = closed->beadPose && !beadFrame.isEmpty() ? beadFrame : closed->rect.size().expandedTo(drawn);
        closed->rect = QRectF(closed->rect.center().x() - size.width() / 2, closed->rect.top(), size.width(),
                              size.height());
        // A bead measured from no notch at all would otherwise shrink to nothing as its hover ends.
        closed->floor = drawn;
    }
    if (disableTarvik(in) && closed)
        closed->rect.setSize(QSizeF(0, 0));
    const std::optional<OpenHoverGeometry> open = openHoverArea(in, metrics);

    if (open != reportedOpen_) {
        reportedOpen_ = open;
        m.hover().setOpenHoverRect(open ? std::optional<NotchViewModel::OpenHoverArea>(
                                      NotchViewModel::OpenHoverArea{open->rect, open->notchSize, open->topBarInset})
                                : std::nullopt);
        if (state_)
            state_->setOpenGlassScreenRect(open ? std::optional<QRectF>(open->rect) : std::nullopt);
    }
    if (closed != reportedClosed_) {
        // The closed notch's band hover carries over to the notch as it opens, in either look:
        // from then on the open notch's own hover (or, in the glass look, its open area) decides.
        const bool areaGone = reportedClosed_.has_value() && !closed;
        reportedClosed_ = closed;
        if (areaGone)
            resetHover(in);
        m.hover().setClosedHoverRect(closed ? std::optional<NotchViewModel::ClosedHoverArea>(
                                                  NotchViewModel::ClosedHoverArea{closed->rect, closed->beadPose,
                                                                                  closed->notchSize, closed->fineTuning,
                                                                                  closed->floor})
                                            : std::nullopt);
        evaluateClosedPointer(in, flight);
    }
    if (in.isScrubActive != reportedScrubActive_) {
        reportedScrubActive_ = in.isScrubActive;
        evaluateClosedPointer(in, flight);
    }
    // A cover that latched, moved or grew with the wing's hover moves the wing's area.
    if (in.mode == NotchMode::closed
        && leftWingRect(flight.closed(), flight.closedLive(), in.quickPeekCount.has_value(), in.pointerOverLeftWing)
            != reportedWing_)
        evaluateClosedPointer(in, flight);
    const bool bead = closedGlassBead(in, metrics).has_value();
    if (bead != reportedBead_) {
        reportedBead_ = bead;
        if (!bead)
            resetHover(in);
    }
    // A notch switched off on this screen never holds the pointer.
    const bool passthrough = allowsClosedPassthrough(in) || disableTarvik(in);
    if (passthrough != reportedPassthrough_) {
        reportedPassthrough_ = passthrough;
        m.hover().setClosedPassthroughAllowed(passthrough);
    }
}

void NotchHoverReport::evaluateClosedPointer(const NotchViewInputs& in, const CoverFlight& flight)
{
    NotchViewModel& m = *model_;
    const bool scrubHolds = in.scrubExpansion && !in.scrubCommitting;
    if (in.mode != NotchMode::closed || m.gestures().isPanning() || scrubHolds)
        return;
    reportedWing_ = leftWingRect(flight.closed(), flight.closedLive(), in.quickPeekCount.has_value(),
                                 in.pointerOverLeftWing);
    m.hover().setLeftWing(reportedWing_);
    m.hover().evaluateClosedPointer();
}

void NotchHoverReport::resetHover(const NotchViewInputs& in)
{
    NotchHoverTracker& hover = model_->hover();
    const bool carries = in.mode != NotchMode::closed && hover.pointerOverBand();
    hover.updatePointer(carries ? std::optional<bool>(true) : std::nullopt, false);
    if (state_ && state_->pointerOverLeftWing())
        state_->setPointerOverLeftWing(false);
}

void NotchHoverReport::appear()
{
    appeared_ = true;
    reportedClosed_.reset();
    reportedOpen_.reset();
    reportedPassthrough_.reset();
    reportedScrubActive_ = false;
    reportedBead_ = false;
    reportedWing_.reset();
    if (model_) {
        model_->hover().setClosedHoverRect(std::nullopt);
        model_->hover().setOpenHoverRect(std::nullopt);
    }
}

void NotchHoverReport::reportContentFrame(const QRectF& globalFrame)
{
    if (!state_)
        return;
    QRectF r = globalFrame;
    if (reportedClosed_)
        r = r.united(reportedClosed_->rect);
    state_->setFileDragOutline(r);
}

void NotchHoverReport::reportIntroSize(const QSizeF& size, const QRectF& screenFrame)
{
    if (!model_)
        return;
    if (size.isEmpty()) {
        model_->hover().setIntroHoverRect(std::nullopt);
        return;
    }
    const QRectF& s = screenFrame;
    const QRectF r(s.center().x() - size.width() / 2, s.top(), size.width(), size.height());
    model_->hover().setIntroHoverRect(r.adjusted(-4, -4, 4, 4));
}

} // namespace tarvik
