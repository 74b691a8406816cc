/*
 * Draws the mascot's random numbers from one Qt generator, which is borrowed and not owned, so a
 * generator passed in must outlive this object.
 */
#include "smile_random.h"

#include <QRandomGenerator>

namespace tarvik {

SystemSmileRandom::SystemSmileRandom(QRandomGenerator* generator)
    : generator_(generator ? generator : QRandomGenerator::global())
{
}

double SystemSmileRandom::uniformClosed(double a, double b)
{
    // 32 random bits over their full range reach both ends.
    const double u = double(generator_->generate()) / double(0xffffffffu);
    return a + (b - a) * u;
}

double SystemSmileRandom::uniformHalfOpen(double a, double b)
{
    return a + (b - a) * generator_->generateDouble();
}

int SystemSmileRandom::side() { return int(generator_->generate() & 1u); }

int SystemSmileRandom::randomInt(int n)
{
    // The guard also keeps a negative n from becoming a huge unsigned bound.
    return n <= 0 ? 0 : int(generator_->bounded(quint32(n)));
}

bool SystemSmileRandom::coin() { return (generator_->generate() & 1u) != 0; }

} // namespace tarvik
