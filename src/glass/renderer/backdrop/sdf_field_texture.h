#pragma once

#include "glass/renderer/sdf/sdf_scratch_worker.h"

class QOpenGLContext;
class QQuickWindow;
class QSGTexture;

namespace tarvik::sdf_texture {

// Uploads a field into a GL_RGBA16 texture of the current context, keeping all 16 bits
// (Qt's image textures are 8-bit). Reuses `texture` when given; answers the texture, or 0
// without a current OpenGL context.
unsigned uploadField(const SDFField& field, unsigned texture = 0);

// The uploaded texture for the scene graph of `window` (render thread, context current).
QSGTexture* wrap(QQuickWindow* window, unsigned texture, const QSize& size);

} // namespace tarvik::sdf_texture
