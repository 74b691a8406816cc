/*
 * Breaks a file name into at most two lines by measuring it in the label's font. fitTrayFileName
 * returns a fitting name at once; otherwise it takes a first break from QTextLayout, moves it
 * before the extension's dot, then back until the line fits, and passes a remainder that is still
 * too wide to truncateNameMiddle. Cut positions come from graphemeBounds, so surrogate pairs and
 * combined characters stay whole.
 */
#include "tray_name_fitting.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik {

namespace {

// The label's cell keeps 2 pt on each side, and the first line's break is asked for a
// little narrower than the cell, so a line that just fits is never re-wrapped.
constexpr double kFitCellInset = 2.0;
constexpr double kFitBreakSlack = 6.0;
const QChar kFitEllipsis(0x2026);

struct NameMeasure {
    QFont font;
    QFontMetricsF metrics;
    double width;

    // The half unit of tolerance lets through text that overshoots by a rounding fraction.
    bool fits(const QString& text) const { return metrics.horizontalAdvance(text) <= width + 0.5; }
};

// Grapheme boundaries of `text`, 0 and its length included.
std::vector<int> graphemeBounds(const QString& text)
{
    std::vector<int> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 past the end, which stops the loop. "ab" gives 0, 1, 2: one bound more
    // than there are characters.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        bounds.push_back(int(at));
    if (bounds.back() != text.size())
        bounds.push_back(int(text.size()));
    return bounds;
}

bool isFitSpace(QChar c)
{
    // A tab is a control character, not a space separator, so it is named here; the category adds
    // spaces such as the no-break space.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isFitSpace(text[from]))
        ++from;
    while (to > from && isFitSpace(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// The part after the last dot; none for a leading dot (".bashrc") or a trailing one.
QString fitExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

// Binary search for the largest number k of characters that fits beside the ellipsis. The tail
// takes the larger half of k, but not less than minTail.
QString truncateNameMiddle(const QString& text, const QString& extension, const NameMeasure& m)
{
    const std::vector<int> bounds = graphemeBounds(text);
    const int n = int(bounds.size()) - 1;
    const auto head = [&](int count) { return text.left(bounds[std::size_t(count)]); };
    const auto tail = [&](int count) { return text.mid(bounds[std::size_t(n - count)]); };
    // The bounds of "pdf" number 4, one more than its characters, which makes room for the dot as
    // well. With k = 5 the tail is then max(3, 4) = 4 and the head 1; with k = 10 both get 5.
    const int minTail = extension.isEmpty() ? 0 : std::min(int(graphemeBounds(extension).size()), n);
    int low = minTail;
    int high = n;
    QString best;
    while (low <= high) {
        const int k = (low + high) / 2;
        const int t = std::max((k + 1) / 2, minTail);
        const int h = std::clamp(k - t, 0, n);
        const QString candidate = head(h) + kFitEllipsis + tail(std::min(t, n));
        if (m.fits(candidate)) {
            best = candidate;
            low = k + 1;
        } else {
            high = k - 1;
        }
    }
    // Null means that not even the ellipsis with the shortest tail fitted. The loop below then
    // gives up the extension from its left, one character at a time.
    if (!best.isNull())
        return best;
    for (int j = n; j >= 1; --j) {
        const QString candidate = kFitEllipsis + tail(j);
        if (m.fits(candidate))
            return candidate;
    }
    return QString(kFitEllipsis);
}

} // namespace

QString fitTrayFileName(const QString& name, double width, double fontSize, const QFont& family)
{
    if (!std::isfinite(width) || !std::isfinite(fontSize) || width < 1.0 || fontSize <= 0.0 || name.isEmpty())
        return name;
    QFont font = family;
    // Sizes are in the views' units (logical pixels), as the labels set them.
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    const NameMeasure m{font, QFontMetricsF(font), std::max(1.0, width - 2 * kFitCellInset)};
    if (m.fits(name))
        return name;

    const QString extension = fitExtension(name);
    // Also the index of the extension's dot: "report.pdf" gives 10 - 3 - 1 = 6.
    const int stemLength = int(extension.isEmpty() ? name.size() : name.size() - extension.size() - 1);

    // Where a typesetter would end the first line.
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    int breakAt = int(name.size());
    if (line.isValid()) {
        line.setLineWidth(std::max(1.0, m.width - kFitBreakSlack));
        breakAt = line.textLength();
    }
    layout.endLayout();
    const int c = std::min(breakAt, int(name.size()));
    // A break past the dot moves back to it: "report.pdf" broken at 8 gives d = 6. A break at 0
    // becomes 1, so the first line is not empty.
    const int d = c <= 0 ? 1 : (stemLength > 0 && stemLength < c ? stemLength : c);

    const std::vector<int> bounds = graphemeBounds(name);
    // F: the end of the character holding index d − 1.
    std::size_t at = std::size_t(std::upper_bound(bounds.begin(), bounds.end(), d - 1) - bounds.begin());
    at = std::min(at, bounds.size() - 1);
    // The layout's break may still measure too wide, or d may be inside a character that was
    // rounded up to its end. Stepping back stops at the first character, which is kept even when
    // it does not fit.
    while (bounds[at] >= 2 && at > 1) {
        if (m.fits(trimmedSpaces(name.left(bounds[at]))))
            break;
        --at;
    }
    const int f = bounds[at];
    const QString first = trimmedSpaces(name.left(f));
    const QString rest = trimmedSpaces(name.mid(f));
    // Nothing but spaces followed the break, so one line is enough.
    if (rest.isEmpty())
        return first;
    if (m.fits(rest))
        return first + QLatin1Char('\n') + rest;
    return first + QLatin1Char('\n') + truncateNameMiddle(rest, extension, m);
}

QString trayVisibleName(const QString& name)
{
    QString shown = name;
    // Each bad character is swapped for one replacement, so the length stays the same. U+2028 and
    // U+2029 break lines but are separators, not controls, and need their own test.
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            c = QChar::ReplacementCharacter;
    return shown;
}

} // namespace tarvik
