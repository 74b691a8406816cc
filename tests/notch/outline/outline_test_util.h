/*
 * Gives the outline tests comparisons with an explicit tolerance for single values and point
 * lists, and helpers that read painter paths. The tolerance checks are written as a negated <=, so
 * NaN fails instead of slipping through. Both macros report through QtTest, which returns from the
 * calling function on failure, so they belong directly in a void test function.
 */
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QTest>

#include <cmath>
#include <span>

// Fails with both values shown when |actual - expected| > tol.
#define COMPARE_NEAR(actual, expected, tol)                                                       \
    do {                                                                                          \
        const double a_ = (actual), e_ = (expected);                                              \
        if (!(std::abs(a_ - e_) <= (tol)))                                                        \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (tolerance %4)")                \
                                 .arg(QString::fromLatin1(#actual))                               \
                                 .arg(a_, 0, 'g', 17)                                             \
                                 .arg(e_, 0, 'g', 17)                                             \
                                 .arg(double(tol))));                                             \
    } while (false)

namespace outline_test {

// Compares index by index, with tol applied to x and y separately rather than to the distance: at
// tol 1, (0, 0) and (1, 1) are near. why may be null and is written only on failure, for the first
// mismatch.
inline bool pointsNear(std::span<const QPointF> a, std::span<const QPointF> b, double tol,
                       QString *why = nullptr)
{
    // Must come before the loop, which indexes b by the size of a.
    if (a.size() != b.size()) {
        if (why)
            *why = QStringLiteral("sizes %1 and %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::abs(a[i].x() - b[i].x()) <= tol && std::abs(a[i].y() - b[i].y()) <= tol)) {
            if (why)
                *why = QStringLiteral("point %1: (%2, %3) vs (%4, %5)")
                           .arg(i)
                           .arg(a[i].x())
                           .arg(a[i].y())
                           .arg(b[i].x())
                           .arg(b[i].y());
            return false;
        }
    }
    return true;
}

// Curve control points are path elements too, so they are checked as well. An empty path counts as
// finite.
inline bool pathIsFinite(const QPainterPath &p)
{
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

// Keeps the order but drops the element types: a moveTo() and one cubicTo() give four points, two
// of them control points.
inline std::vector<QPointF> pathPoints(const QPainterPath &p)
{
    std::vector<QPointF> out;
    for (int i = 0; i < p.elementCount(); ++i)
        out.emplace_back(p.elementAt(i).x, p.elementAt(i).y);
    return out;
}

} // namespace outline_test

// A tol of 0 demands equal coordinates.
#define COMPARE_POINTS(actual, expected, tol)                                                     \
    do {                                                                                          \
        QString why_;                                                                             \
        QVERIFY2(outline_test::pointsNear((actual), (expected), (tol), &why_), qPrintable(why_)); \
    } while (false)
