/*
 * Converts the settings window's frame to and from a line of text and works out where the window
 * goes on a screen. Both readers of that text split it with the same helper and then apply their
 * own limits. Placement is pure geometry in y-up coordinates and keeps no state.
 */
#include "settings_window_rules.h"

#include <QRect>

#include <cmath>
#include <optional>

namespace tarvik::settings_window {

namespace {
QList<double> numbersIn(const QString& text)
{
    // Words that are not numbers are skipped, so the later ones move up: "10 x 300 400" yields
    // three numbers. "nan" and "inf" do convert, which is why the callers test for finite values.
    QList<double> numbers;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (ok)
            numbers << value;
    }
    return numbers;
}
} // namespace

QString frameKey()
{
    return QStringLiteral("NSWindow Frame TarvikSettings");
}

bool savedFrameUnusable(const QString& text)
{
    const QList<double> n = numbersIn(text);
    for (double v : n) {
        if (!std::isfinite(v))
            return true;
    }
    return n.size() >= 4 && (n[2] < kMinSavedWidth || n[3] < kMinSavedHeight);
}

QString frameText(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRect> parseFrame(const QString& text)
{
    const QList<double> n = numbersIn(text);
    if (n.size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        // Beyond this an X11 coordinate would wrap.
        if (!std::isfinite(n[i]) || std::abs(n[i]) > 32767)
            return std::nullopt;
    }
    return QRect(int(std::lround(n[0])), int(std::lround(n[1])), int(std::lround(n[2])), int(std::lround(n[3])));
}

QRectF placeWindow(QSizeF size, const QRectF& screenFrame, const QRectF& visible,
                   const QList<QRectF>& lockedOutlines, double titleBar)
{
    const double w = size.width();
    const double h = size.height();
    double x = screenFrame.center().x() - w / 2;
    if (x < visible.left())
        x = visible.left();
    // Tested last, so a window wider than the visible frame keeps its right edge inside and
    // overflows on the left.
    if (x > visible.right() - w)
        x = visible.right() - w;

    // y-up: `y()` is the bottom edge, `bottom()` the top edge.
    const QRectF* tallest = nullptr;
    for (const QRectF& outline : lockedOutlines) {
        if (!tallest || outline.height() > tallest->height())
            tallest = &outline;
    }
    double y;
    if (tallest) {
        // With the outline's lower edge at 700 and a window 500 high, y is 700 - 24 - 500 = 176
        // and the top edge lies at 676.
        y = tallest->y() - kGapBelowLockedNotch - h;
        // It may hang below the visible frame, but never so far that the title bar goes.
        const double lowest = visible.y() + titleBar - h;
        if (y < lowest)
            y = lowest;
    } else {
        // A window taller than the visible frame ends with its bottom edge on the frame's bottom
        // and overflows at the top.
        y = visible.center().y() - h / 2;
        if (y < visible.y())
            y = visible.y();
    }
    return QRectF(x, y, w, h);
}

} // namespace tarvik::settings_window
