/*
 * Gives the chrome tests a comparison of doubles within a tolerance and a finiteness check for
 * painter paths. The comparison is a negated <=, so a NaN on either side fails instead of slipping
 * past. On failure it returns from the function it stands in, so it belongs straight in the body
 * of a void test function.
 */
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QTest>

#include <cmath>

// Fails with both values shown when |actual - expected| > tol.
#define CHROME_COMPARE_NEAR(actual, expected, tol)                                                \
    do {                                                                                          \
        const double a_ = (actual), e_ = (expected);                                              \
        if (!(std::abs(a_ - e_) <= (tol)))                                                        \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (tolerance %4)")                \
                                 .arg(QString::fromLatin1(#actual))                               \
                                 .arg(a_, 0, 'g', 17)                                             \
                                 .arg(e_, 0, 'g', 17)                                             \
                                 .arg(double(tol))));                                             \
    } while (false)

namespace chrome_test {

inline bool pathIsFinite(const QPainterPath &p)
{
    // Curve control points are elements too, so they are checked along with the end points; an
    // empty path counts as finite.
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

} // namespace chrome_test
