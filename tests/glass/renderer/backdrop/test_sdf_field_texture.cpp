/*
 * Checks that a 16-bit RGBA field reaches an OpenGL texture without losing precision. It builds a
 * field in memory, uploads it, reads the texture back and compares the two sample for sample. The
 * same texture is then passed in again and must be returned, and a last upload with no current
 * context must give 0. The context therefore has to stay current until the texture is deleted.
 */
#include "glass/renderer/backdrop/sdf_field_texture.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest>

using namespace tarvik;

class TestSDFFieldTexture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Steps of 1/4096 would fall into 1/255 stairs through an 8-bit image upload.
    void sixteenBitRampSurvivesTheUpload()
    {
        QOpenGLContext context;
        QVERIFY(context.create());
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        QVERIFY(context.makeCurrent(&surface));
        if (context.isOpenGLES())
            QSKIP("reading a texture back needs desktop OpenGL");

        SDFField field;
        field.size = QSize(256, 4);
        // Red climbs by 16 per texel across row ends, from 0 to 1023 * 16 = 16368. One 8-bit step
        // spans 257 units, so rounding to 8 bits would merge about sixteen neighbours.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x)
                field.pixels.insert(field.pixels.end(),
                                    {std::uint16_t((y * 256 + x) * 16), std::uint16_t(65535 - x), std::uint16_t(x * 3), 65535});
        const unsigned texture = sdf_texture::uploadField(field);
        QVERIFY(texture != 0);

        auto* gl = context.functions();
        using GetTexImage = void (*)(GLenum, GLint, GLenum, GLenum, void*);
        auto getTexImage = reinterpret_cast<GetTexImage>(context.getProcAddress("glGetTexImage"));
        QVERIFY(getTexImage);
        std::vector<std::uint16_t> back(field.pixels.size());
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 2);
        getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, back.data());
        QCOMPARE(back, field.pixels);

        // A second upload reuses the texture.
        QCOMPARE(sdf_texture::uploadField(field, texture), texture);
        gl->glDeleteTextures(1, &texture);
        context.doneCurrent();
        QCOMPARE(sdf_texture::uploadField(field), 0u);
    }
};

TARVIK_TEST_MAIN(TestSDFFieldTexture)
#include "test_sdf_field_texture.moc"
