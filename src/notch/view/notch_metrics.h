#pragma once

#include "notch/outline/bubble_warp.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace tarvik {

struct NotchViewInputs;

// The outline of the glass tray page.
struct TrayOutline {
    QSizeF bubbleSize;
    QPointF origin;
    double inset = 0.0;
    QSizeF notchSize;
    BubbleWarp warp;
    bool operator==(const TrayOutline&) const = default;
};

// Every size, padding, scale and progress of one panel, derived together from one
// snapshot of its inputs. Nothing here is stored between changes.
struct NotchMetrics {
    QSizeF notchSize;                // the raw notch with half of each fine-tune offset
    double contentPadding = 0.0;     // P, the content padding of the look in use
    double topBarHeight = 0.0;
    QSizeF closedGlassSize;
    double panelHoverScale = 1.0;
    double panelScaleX = 1.0;        // always > 0
    double panelScaleY = 1.0;        // always > 0
    QSizeF introStretch;             // a delta
    double scrubOffset = 0.0;
    std::optional<double> scrubProgress;
    double pageWidthLimit = 0.0;
    QSizeF nookPanelSize;
    QSizeF openPanelSize;
    QSizeF trayPanelSize;
    std::optional<QSizeF> scrubFrame; // never below zero
    QMarginsF scrubContentPadding;    // left = leading, right = trailing
    std::optional<TrayOutline> trayGlassOutline;
    bool showsNook = false;
    bool isNookPrewarming = false;
    bool isNookClosing = false;
    double tabSwipeProgress = 0.0;

    bool operator==(const NotchMetrics&) const = default;
};

// Scales are kept at least this large, so a deep press never mirrors the panel.
inline constexpr double kMinPanelScale = 0.01;

// `in` is taken as given: sanitise it first.
NotchMetrics computeMetrics(const NotchViewInputs& in);

// The expansion the reveals read: the raw scrub expansion, else 1 open and 0 closed.
double revealExpansion(const NotchViewInputs& in);
// The eased reveal over the expansion window [from, to].
double revealProgress(const NotchViewInputs& in, double from, double to);
// Smoothstep of (v - a) / (b - a) clamped to [0, 1].
double smoothWindow(double v, double a, double b);

} // namespace tarvik
