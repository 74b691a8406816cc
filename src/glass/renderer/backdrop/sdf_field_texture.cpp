/*
 * Moves a 16-bit distance field into an OpenGL texture, then lets the scene graph sample it
 * through a wrapper. Both steps work on a plain texture name, where 0 means none, so a failed
 * upload passed on to the wrapping step yields null.
 */
#include "glass/renderer/backdrop/sdf_field_texture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGTexture>

#ifndef GL_RGBA16
#define GL_RGBA16 0x805B
#endif

namespace tarvik::sdf_texture {

unsigned uploadField(const SDFField& field, unsigned texture)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // The buffer must hold four values a texel, so a 4 by 2 field needs 32. On failure a texture
    // passed in stays untouched.
    if (!context || field.size.isEmpty()
        || field.pixels.size() < std::size_t(field.size.width()) * std::size_t(field.size.height()) * 4)
        return 0;
    QOpenGLFunctions* gl = context->functions();
    GLuint id = texture;
    if (!id)
        gl->glGenTextures(1, &id);
    gl->glBindTexture(GL_TEXTURE_2D, id);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16, field.size.width(), field.size.height(), 0, GL_RGBA,
                     GL_UNSIGNED_SHORT, field.pixels.data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

// The wrapper doesn't own the OpenGL texture: deleting one leaves the other, and both remain the
// caller's to delete.
QSGTexture* wrap(QQuickWindow* window, unsigned texture, const QSize& size)
{
    if (!window || !texture)
        return nullptr;
    QSGTexture* wrapped = QNativeInterface::QSGOpenGLTexture::fromNative(texture, window, size);
    // The scene graph binds its own sampler, nearest unless told: the rim's distances
    // would step from texel to texel, and the refraction bent along them in blocks.
    if (wrapped)
        wrapped->setFiltering(QSGTexture::Linear);
    return wrapped;
}

} // namespace tarvik::sdf_texture
