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
    // Sends the areas that changed; nothing before the panel appeared.
    void report(const NotchViewInputs& in, const NotchMetrics& metrics, const Composition& composition,
                const CoverFlight& flight);
    // The content's frame in global coordinates, joined with the closed area last sent.
    void reportContentFrame(const QRectF& globalFrame);
    // The introduction's size while it shows, centred at the top of `screenFrame`; an
    // empty size when it went.
    void reportIntroSize(const QSizeF& size, const QRectF& screenFrame);

private:
    QPointer<NotchViewModel> model_;
    QPointer<TarvikState> state_;
    bool appeared_ = false;
    std::optional<ClosedHoverGeometry> reportedClosed_;
    std::optional<OpenHoverGeometry> reportedOpen_;
    std::optional<bool> reportedPassthrough_;
};

} // namespace tarvik
