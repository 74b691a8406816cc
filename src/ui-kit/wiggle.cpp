#include "ui-kit/wiggle.h"

#include <QRandomGenerator>

namespace tarvik {

WigglePeriods drawWigglePeriods(QRandomGenerator& random)
{
    // Both ends included: a draw in [0, 1] rather than [0, 1).
    const auto draw = [&random](double low, double high) {
        return low + (high - low) * (double(random.generate()) / double(QRandomGenerator::max()));
    };
    WigglePeriods p;
    p.rotation = draw(0.115, 0.165);
    p.offset = draw(0.155, 0.205);
    return p;
}

} // namespace tarvik
