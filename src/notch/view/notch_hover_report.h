#pragma once

#include "notch/view/notch_view_helpers.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tarvik {

class CoverFlight;
class NotchViewModel;
class TarvikState;
struct Composition;
struct NotchMetrics;
struct NotchViewInputs;

// Where a panel's composition tells the pointer model and the screen's state the notch is:
// the open and closed hover areas, the left wing, whether the closed notch lets clicks
// through, the introduction's area and the content's frame for file drags. Each area is
// sent only when it changed, and all of them again once the panel appears.
class NotchHoverReport {
public:
    NotchHoverReport(NotchViewModel& model, TarvikState& state);

    // The panel was shown: what was sent is forgotten and the model's areas cleared.
    void appear();
    // Sends the areas that changed; nothing before the panel appeared. `beadFrame` is the
    // frame the closed bead is drawn in (empty without a bead).
    void report(const NotchViewInputs& in, const NotchMetrics& metrics, const Composition& composition,
                const CoverFlight& flight, const QSizeF& beadFrame = {});
    // The content's frame in global coordinates, joined with the closed area last sent.
    void reportContentFrame(const QRectF& globalFrame);
    // The introduction's size while it shows, centred at the top of `screenFrame`; an
    // empty size when it went.
    void reportIntroSize(const QSizeF& size, const QRectF& screenFrame);

private:
    // The closed notch looks at the pointer again, unless a pan or an uncommitted scrub holds it.
    void evaluateClosedPointer(const NotchViewInputs& in, const CoverFlight& flight);
    // The closed bead's surface went (the notch opened): a band hover carries over to the
    // notch, the wing is let go.
    void resetHover(const NotchViewInputs& in);

    QPointer<NotchViewModel> model_;
    QPointer<TarvikState> state_;
    bool appeared_ = false;
    std::optional<ClosedHoverGeometry> reportedClosed_;
    std::optional<OpenHoverGeometry> reportedOpen_;
    std::optional<bool> reportedPassthrough_;
    bool reportedScrubActive_ = false;
    bool reportedBead_ = false;
    std::optional<QRectF> reportedWing_; // the left wing's area as last sent
};

} // namespace tarvik
