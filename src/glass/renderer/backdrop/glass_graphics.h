#pragma once

#include <QStringList>

namespace tarvik::glass_graphics {

// Before the first window: asks Qt Quick for OpenGL unless the software backend or a
// platform without GPU drawing was chosen. Then decides, once, whether our GPU glass can
// run (OpenGL and the glass shader pack present) and logs the decision. Answers it.
bool prepare();
// The same with the glass shader pack at `shaderPack` (vertex, fragment), for tests.
bool prepare(const QStringList& shaderPack);

// Whether the glass shader pack is present and can draw with OpenGL.
bool shaderPackPresent();
bool shaderPackPresent(const QStringList& pack);
// Whether a compiled shader file exists and holds a shader package.
bool qsbReadable(const QString& path);

} // namespace tarvik::glass_graphics
