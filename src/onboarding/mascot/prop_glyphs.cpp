/*
 * Turns small pixel bitmaps, one per prop kind, into the shell and core meshes of the mascot's
 * props. A kind's bitmap becomes a list of tile pieces, the pieces one outline path, and the
 * outline a pair of tube meshes. No kind depends on another, so the whole set is mapped over
 * worker threads and then sorted, which leaves each mesh pair at the index equal to its kind's
 * number.
 */
#include "onboarding/mascot/prop_glyphs.h"

#include "onboarding/mascot/smile_face.h"

#include <QPainterPath>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvik {

namespace {

using GlyphRows = std::array<std::string_view, 6>;

// `X` a lit pixel; rows end at the first empty entry.
constexpr std::array<GlyphRows, kPropKindCount> kGlyphBitmaps{{
    {"X", "X", "X", ".", "X"},
    {"XXX", "..X", ".XX", ".X.", "...", ".X."},
    {"XXX", "..X", ".X.", "X..", "XXX"},
    {".X.X.", "XXXXX", "XXXXX", ".XXX.", "..X.."},
    {".X.", "XXX", ".X."},
    {".XX", ".X.", ".X.", "XX."},
    {".X.X.", "XX.XX", ".....", "XX.XX", ".X.X."},
    {"X"},
    {"XXX"},
}};

constexpr double kGlyphTile = 38.0;

} // namespace

std::vector<SmileVec8> glyphPieces(SmileProp::Kind kind)
{
    const int k = int(kind);
    std::vector<SmileVec8> pieces;
    if (k < 0 || k >= kPropKindCount) return pieces;
    const GlyphRows& bitmap = kGlyphBitmaps[std::size_t(k)];
    int rows = 0;
    while (rows < int(bitmap.size()) && !bitmap[std::size_t(rows)].empty()) ++rows;
    const int cols = int(bitmap[0].size());
    // Neighbours outside the bitmap count as unlit, so border tiles need no special case below.
    const auto lit = [&](int r, int c) {
        if (r < 0 || r >= rows || c < 0) return false;
        const std::string_view row = bitmap[std::size_t(r)];
        return c < int(row.size()) && row[std::size_t(c)] == 'X';
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!lit(r, c)) continue;
            const bool up = lit(r - 1, c), down = lit(r + 1, c), left = lit(r, c - 1), right = lit(r, c + 1);
            const double round = kGlyphTile / 2;
            SmileVec8 piece;
            // Half the grid size is subtracted to centre the glyph: with three columns, the left
            // edges fall at -57, -19 and 19.
            piece[0] = (c - cols / 2.0) * kGlyphTile;
            piece[1] = (r - rows / 2.0) * kGlyphTile;
            // A tile with a lit neighbour to its right or below reaches half a unit into it, so
            // the two overlap instead of merely sharing an edge.
            piece[2] = right ? kGlyphTile + 0.5 : kGlyphTile;
            piece[3] = down ? kGlyphTile + 0.5 : kGlyphTile;
            // A corner is rounded only when both sides meeting there are unlit; a lone pixel thus
            // becomes a circle of radius 19.
            piece[4] = !up && !left ? round : 0.0;
            piece[5] = !up && !right ? round : 0.0;
            piece[6] = !down && !right ? round : 0.0;
            piece[7] = !down && !left ? round : 0.0;
            pieces.push_back(piece);
        }
    }
    return pieces;
}

BuiltPropGlyph buildPropGlyph(SmileProp::Kind kind)
{
    const std::vector<SmileVec8> pieces = glyphPieces(kind);
    const QPainterPath outline = SmileFace::partPath(pieces, 19);
    auto [shell, core] = TubeMesh::buildShellAndCore(outline, TubeMesh::evenBounds(outline.boundingRect()), 2);
    return {int(kind), {std::move(shell), std::move(core)}};
}

std::vector<PropGlyphMeshes> orderPropGlyphs(std::vector<BuiltPropGlyph> built)
{
    std::sort(built.begin(), built.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
    std::vector<PropGlyphMeshes> pairs;
    pairs.reserve(built.size());
    // The list was taken by value, so the meshes can be moved out of it.
    for (BuiltPropGlyph& g : built) pairs.push_back(std::move(g.meshes));
    return pairs;
}

std::vector<PropGlyphMeshes> buildPropGlyphMeshes()
{
    std::vector<SmileProp::Kind> kinds;
    for (int k = 0; k < kPropKindCount; ++k) kinds.push_back(SmileProp::Kind(k));
    return orderPropGlyphs(QtConcurrent::blockingMapped<std::vector<BuiltPropGlyph>>(kinds, &buildPropGlyph));
}

} // namespace tarvik
