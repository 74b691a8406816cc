#pragma once

#include <QString>

namespace tarvik {

// The lens's shaders, "fullscreenQuad" and "liquidGlassEffect", checked once. A missing or
// broken shader makes the lens unavailable (reported once); its callers then show the
// public glass capsule.
class LiquidGlassRenderer {
public:
    static const LiquidGlassRenderer& shared();
    // The same checks over other shader files, for tests.
    static LiquidGlassRenderer load(const QString& vertexShader, const QString& fragmentShader);

    bool available() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }
    QString vertexShader() const { return vertex_; }
    QString fragmentShader() const { return fragment_; }

private:
    QString vertex_;
    QString fragment_;
    QString failure_;
};

// What keeps a compiled shader file from drawing with Qt's OpenGL backend (missing, not a
// shader package, no GLSL code of ours, a vertex stage that is not batchable); empty when
// nothing does.
QString shaderPackageProblem(const QString& path, bool vertex);

namespace live_lens {
// Whether the live lens runs: decided once at start-up (false until then) from whether the
// window system draws with OpenGL on X and the lens's shaders are usable.
bool available();
// The first decision stands. Logs it; answers the flag in force.
bool decide(bool openGLOnX);
} // namespace live_lens

} // namespace tarvik
