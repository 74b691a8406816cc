#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <optional>

namespace tarvik {

struct NotchMetrics;
struct NotchViewInputs;

// The identity of the closed bead's hit path: the path is rebuilt exactly when one of
// these changes. Numbers compare by value (-0 equals 0) and hash alike.
struct BeadPathKey {
    double pose = 0.0;
    QSizeF notchSize;
    bool fineTuning = false;
    QSizeF size;
    bool holdsLeftWing = false;

    friend bool operator==(const BeadPathKey& a, const BeadPathKey& b) noexcept
    {
        return a.pose == b.pose && a.notchSize.width() == b.notchSize.width()
            && a.notchSize.height() == b.notchSize.height() && a.fineTuning == b.fineTuning
            && a.size.width() == b.size.width() && a.size.height() == b.size.height()
            && a.holdsLeftWing == b.holdsLeftWing;
    }
};
size_t qHash(const BeadPathKey& key, size_t seed = 0) noexcept;

// The bead the closed glass notch swells into.
struct ClosedGlassBead {
    QSizeF size;
    double pose = 0.0;
    bool operator==(const ClosedGlassBead&) const = default;
};

// Areas handed to the pointer model, in global logical coordinates (y down).
struct ClosedHoverGeometry {
    QRectF rect;
    std::optional<double> beadPose;
    QSizeF notchSize;
    bool fineTuning = false;
    QSizeF floor;
    bool operator==(const ClosedHoverGeometry&) const = default;
};
struct OpenHoverGeometry {
    QRectF rect;
    QSizeF notchSize;
    double topBarInset = 0.0;
    bool operator==(const OpenHoverGeometry&) const = default;
};

// Pose of the hovered bead and of the bead beside a live activity or quick peek.
inline constexpr double kHoveredBeadPose = 0.45;
inline constexpr double kRestingBeadPose = 0.15;
// The strip along the notch's left side that a pointer over the wing also holds.
inline constexpr double kLeftWingStrip = 39.0;

double quickPeekLift(const NotchViewInputs& in, const NotchMetrics& m);
std::optional<ClosedGlassBead> closedGlassBead(const NotchViewInputs& in, const NotchMetrics& m);
// `in.screenFrame` gives the screen the areas hang from.
std::optional<ClosedHoverGeometry> closedHoverArea(const NotchViewInputs& in, const NotchMetrics& m);
std::optional<OpenHoverGeometry> openHoverArea(const NotchViewInputs& in, const NotchMetrics& m);
bool allowsClosedPassthrough(const NotchViewInputs& in);
// `closed` and `closedLive` as the panel's cover flight holds them.
std::optional<QRectF> leftWingRect(const std::optional<QRectF>& closed, const std::optional<QRectF>& closedLive,
                                   bool quickPeekListPresent, bool pointerOverLeftWing);
BeadPathKey beadPathKey(const NotchViewInputs& in, const NotchMetrics& m, const ClosedGlassBead& bead);

} // namespace tarvik
