#pragma once

class QString;

namespace tarvik::glass_graphics {

// Before the first window: asks Qt Quick for OpenGL unless the software backend or a
// platform without GPU drawing was chosen. Then decides, once, whether our GPU glass can
// run (OpenGL and the glass shader pack present) and logs the decision. Answers it.
bool prepare();

// Whether the glass shader pack is present and readable.
bool shaderPackPresent();
// Whether a compiled shader file exists and holds a shader package.
bool qsbReadable(const QString& path);

} // namespace tarvik::glass_graphics
