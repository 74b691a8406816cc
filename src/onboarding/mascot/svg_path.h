#pragma once

#include <QStringView>

#include <optional>

class QPainterPath;

namespace tarvik {

// Reads numbers out of SVG path data: separators are whitespace and commas.
struct PathDataScanner {
    QStringView chars;
    qsizetype index = 0;

    void skipSeparators();
    // One number, or none with `index` left after the separators. Only finite values count:
    // an overflow is no number, an underflow reads as 0.
    std::optional<double> number();
};

// The straight-line and Bézier commands of SVG path data (no arcs). Stops at the first
// thing it cannot read and returns what it has built; segments before the first move-to
// are dropped.
QPainterPath parseSVGPath(QStringView data);

} // namespace tarvik
