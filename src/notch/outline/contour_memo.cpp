/*
 * Supplies the equality, the hash and the one shared instance behind the outline memo. Equality
 * and hash both reduce numbers to canonical bits, so equal keys hash alike, as std::unordered_map
 * requires. A new key field must join operator==, or different outlines would share an entry;
 * leaving it out of the hash would only cost collisions.
 */
#include "contour_memo.h"

namespace tarvik {

namespace {

// The visiting order is part of the hash, so keys with width and height swapped generally land on
// different values.
template <typename F>
void forEachNumber(const ContourMemoKey &k, F &&f)
{
    for (double v : {k.rx, k.ry, k.rw, k.rh, k.cw, k.ch, k.nw, k.nh})
        f(v);
    f(k.fineTuning ? 1.0 : 0.0);
    for (double v : {k.morph.bead, k.morph.open, k.morph.top, k.morph.strip, k.morph.peek,
                     k.px, k.py})
        f(v);
}

} // namespace

bool ContourMemoKey::operator==(const ContourMemoKey &o) const noexcept
{
    using detail::canonicalBits;
    auto same = [](double a, double b) { return canonicalBits(a) == canonicalBits(b); };
    return same(rx, o.rx) && same(ry, o.ry) && same(rw, o.rw) && same(rh, o.rh)
        && same(cw, o.cw) && same(ch, o.ch) && same(nw, o.nw) && same(nh, o.nh)
        && fineTuning == o.fineTuning && same(morph.bead, o.morph.bead)
        && same(morph.open, o.morph.open) && same(morph.top, o.morph.top)
        && same(morph.strip, o.morph.strip) && same(morph.peek, o.morph.peek)
        && same(px, o.px) && same(py, o.py);
}

size_t ContourMemoKeyHash::operator()(const ContourMemoKey &k) const noexcept
{
    size_t seed = 0;
    forEachNumber(k, [&](double v) { seed = detail::hashCombine(seed, detail::canonicalBits(v)); });
    return seed;
}

OutlineMemo &outlineMemo()
{
    // Never destroyed: the render thread may still ask for an outline at exit.
    static OutlineMemo *memo = new OutlineMemo;
    return *memo;
}

} // namespace tarvik
