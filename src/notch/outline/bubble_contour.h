#pragma once

#include "bubble_geometry.h"
#include "glass_morph.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

namespace tarvik {

// 21 points read in triples (control 1, control 2, end) for seven closed
// cubics starting at the last point, in the bubble's frame (origin top-left on
// the screen's top edge, y down, points).
using BubbleContour = std::array<QPointF, 21>;

// Extra size the bead needs beyond the content; `open` contributes nothing.
double bubbleWidthGrowth(double bead, double open, double notchWidth) noexcept;
double bubbleHeightGrowth(double bead, double open, double notchHeight) noexcept;

// How much the content looks like a strip beside the notch, 0 to 1.
double stripFit(QSizeF content, QSizeF notch) noexcept;

// Bubble size when fully squeezed into a strip.
QSizeF stripTargetSize(QSizeF notch, const BubbleMeasures &m = BubbleGeometry::measures()) noexcept;

struct BubbleFrame
{
    QSizeF content;
    double squeeze = 0.0;
    QSizeF size;
    QRectF rect; // horizontally centred on the container, top on its top
};

// The bubble inside a container rectangle (normalised first).
BubbleFrame bubbleFrame(const QRectF &container, const GlassMorph &morph, QSizeF notchSize,
                        bool fineTuning,
                        const BubbleMeasures &m = BubbleGeometry::measures()) noexcept;

struct BubbleContourInput
{
    bool fineTuning = false;
    GlassMorph morph; // as held; clamped here
    double width = 0.0;
    double height = 0.0;
    double contentWidth = 0.0;
    double contentHeight = 0.0;
    double notchWidth = 0.0;
    double notchHeight = 0.0;
};

// Negative sizes are taken as 0; a NaN size gives a non-finite contour, which
// the path builders refuse.
BubbleContour makeBubbleContour(const BubbleContourInput &in) noexcept;

// The designs the contour blends, for a bubble of W x H.
BubbleContour notchDesignContour(double w, double h, double cornerRadius, double top) noexcept;
BubbleContour stripDesignContour(double w, double h) noexcept;
BubbleContour openDesignContour(double w, double h) noexcept;
// The bead as fractions of its 256 x 67 design box.
const BubbleContour &beadDesignPoints() noexcept;

// Control points and end of a straight segment written as a cubic.
std::array<QPointF, 3> lineAsCubic(QPointF from, QPointF to) noexcept;

} // namespace tarvik
