#pragma once

#include "smile_spring.h"

#include <array>
#include <optional>
#include <span>

class QPainterPath;

namespace tarvik {

// The face's vocabulary: design space 348 units wide, x right, y down, centre (174, 178).
namespace SmileFace {

enum class Eye { open, tall, wide, dot, squint, closed, caret, angry, wince, wary };

struct Mouth {
    enum class Case { sleep, flat, neutral, grin, zigzag, oh, frown, smirk };
    Case shape = Case::neutral;
    double amount = 0.0;  // width of `sleep`, offset of `flat`

    static constexpr Mouth sleep(double width) { return {Case::sleep, width}; }
    static constexpr Mouth flat(double offset) { return {Case::flat, offset}; }
    static constexpr Mouth neutral() { return {Case::neutral, 0.0}; }
    static constexpr Mouth grin() { return {Case::grin, 0.0}; }
    static constexpr Mouth zigzag() { return {Case::zigzag, 0.0}; }
    static constexpr Mouth oh() { return {Case::oh, 0.0}; }
    static constexpr Mouth frown() { return {Case::frown, 0.0}; }
    static constexpr Mouth smirk() { return {Case::smirk, 0.0}; }

    bool is(Case c) const { return shape == c; }
    bool operator==(const Mouth& o) const
    {
        return shape == o.shape
            && ((shape != Case::sleep && shape != Case::flat) || amount == o.amount);
    }
};

struct Zone {
    enum class Case { eye, cheek, nose, mouth, crown, chin };
    Case where = Case::nose;
    int side = 0;  // eye and cheek only

    static constexpr Zone eye(int s) { return {Case::eye, s}; }
    static constexpr Zone cheek(int s) { return {Case::cheek, s}; }
    static constexpr Zone nose() { return {Case::nose, 0}; }
    static constexpr Zone mouth() { return {Case::mouth, 0}; }
    static constexpr Zone crown() { return {Case::crown, 0}; }
    static constexpr Zone chin() { return {Case::chin, 0}; }

    bool operator==(const Zone& o) const
    {
        return where == o.where
            && ((where != Case::eye && where != Case::cheek) || side == o.side);
    }
};

using EyePieces = std::array<SmileVec8, 3>;
using MouthPieces = std::array<SmileVec8, 5>;

// side 0 is the left eye, 1 the right.
EyePieces eye(Eye shape, int side);
MouthPieces mouth(Mouth shape);
// The hit test; a point that is not finite is in no zone.
std::optional<Zone> zone(SmileVec2 at);

// One piece's rounded outline; a piece with non-finite lanes gives an empty path.
QPainterPath piecePath(const SmileVec8& piece);
// The pieces united, grown by `fillet` and shrunk back, so near pieces join and concave
// corners round off (non-zero fill).
QPainterPath partPath(std::span<const SmileVec8> pieces, double fillet);
// A filled shape closed the same way (curves flattened).
QPainterPath closedPath(const QPainterPath& shape, double fillet);

const char* name(Eye shape);
const char* name(Zone::Case where);

} // namespace SmileFace

} // namespace tarvik
