#pragma once

#include "onboarding/mascot/smile_pose.h"
#include "onboarding/mascot/tube_mesh.h"

#include <QFuture>

#include <vector>

namespace tarvik {

struct PropGlyphMeshes {
    TubeMesh::Mesh shell;
    TubeMesh::Mesh core;
};

// One built glyph with its kind, as a worker hands it back.
struct BuiltPropGlyph {
    int kind = 0;
    PropGlyphMeshes meshes;
};

// The kind's pixel-art bitmap as rounded tiles, row by row, centred on the origin (y down).
std::vector<SmileVec8> glyphPieces(SmileProp::Kind kind);
BuiltPropGlyph buildPropGlyph(SmileProp::Kind kind);
// Built glyphs in whatever order they finished, put in kind order.
std::vector<PropGlyphMeshes> orderPropGlyphs(std::vector<BuiltPropGlyph> built);
// All nine kinds, built in parallel on the calling thread and the global pool.
std::vector<PropGlyphMeshes> buildPropGlyphMeshes();

inline constexpr int kPropKindCount = 9;

} // namespace tarvik
