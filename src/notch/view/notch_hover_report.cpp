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
                              const CoverFlight& flight)
{
    if (!model_ || !appeared_)
        return;
    NotchViewModel& m = *model_;
    std::optional<ClosedHoverGeometry> closed = closedHoverArea(in, metrics);
    if (closed && !in.hasNotch()) {
        // The handle is what is drawn on a screen without a notch: it takes the pointer.
        const QSizeF drawn(composition.minWidth, composition.minHeight);
        closed->rect = QRectF(closed->rect.center().x() - std::max(closed->rect.width(), drawn.width()) / 2,
                              closed->rect.top(), std::max(closed->rect.width(), drawn.width()),
                              std::max(closed->rect.height(), drawn.height()));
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
        reportedClosed_ = closed;
        m.hover().setClosedHoverRect(closed ? std::optional<NotchViewModel::ClosedHoverArea>(
                                                  NotchViewModel::ClosedHoverArea{closed->rect, closed->beadPose,
                                                                                  closed->notchSize, closed->fineTuning,
                                                                                  closed->floor})
                                            : std::nullopt);
        const bool scrubHolds = in.scrubExpansion && !in.scrubCommitting;
        if (in.mode == NotchMode::closed && !m.gestures().isPanning() && !scrubHolds) {
            m.hover().setLeftWing(leftWingRect(flight.closed(), flight.closedLive(), in.quickPeekCount.has_value(),
                                               in.pointerOverLeftWing));
            m.hover().evaluateClosedPointer();
        }
    }
    // A notch switched off on this screen never holds the pointer.
    const bool passthrough = allowsClosedPassthrough(in) || disableTarvik(in);
    if (passthrough != reportedPassthrough_) {
        reportedPassthrough_ = passthrough;
        m.hover().setClosedPassthroughAllowed(passthrough);
    }
}

void NotchHoverReport::appear()
{
    appeared_ = true;
    reportedClosed_.reset();
    reportedOpen_.reset();
    reportedPassthrough_.reset();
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
