/*
 * Draws a distance field with OpenGL in an offscreen Qt Quick window and reads it back as 16-bit
 * pixels. The factory builds the context, surface, render control and window in that order and
 * then proves them with a small test pass. A bake is answered from the last result if the
 * request's key is equal; otherwise it packs the request, renders into a pooled texture, reads
 * that back and checks it. The GL work needs the private context current, and it is released after
 * each pass, failed ones included.
 */
#include "glass/renderer/backdrop/contour_sdf_baker.h"

#include "glass/renderer/backdrop/contour_sdf_pass.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/sdf_texture_pool.h"
#include "glass/renderer/sdf/sdf_scratch.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickGraphicsDevice>
#include <QQuickOpenGLUtils>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <cmath>

#ifndef GL_RGBA16F
#define GL_RGBA16F 0x881A
#endif
#ifndef GL_HALF_FLOAT
#define GL_HALF_FLOAT 0x140B
#endif

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcSdf, "tarvik.glass.sdf")

// A circle of radius 4 as four cubic segments: the first pass proves the pipeline.
SDFBakeRequest probeRequest()
{
    const double r = 4, c = 4, k = 0.5522847498 * r;
    SDFBakeRequest request;
    // Thirteen points: the start, then three for each of the four segments, with the last equal to
    // the first. The control points lie k, about 2.21, from the segment ends.
    request.contour = {{c + r, c},     {c + r, c + k}, {c + k, c + r}, {c, c + r},     {c - k, c + r},
                       {c - r, c + k}, {c - r, c},     {c - r, c - k}, {c - k, c - r}, {c, c - r},
                       {c + k, c - r}, {c + r, c - k}, {c + r, c}};
    // Centre 4 and radius 4 span 0 to 8, so the circle just fills the size.
    request.size = {8, 8};
    request.zeroValueDistance = 2;
    request.oneValueDistance = -4;
    return request;
}
} // namespace

struct ContourSDFBaker::Impl {
    // The pool's deleter captures this object, which must therefore stay at one address; the baker
    // holds it by pointer.
    explicit Impl(Scheduler& scheduler)
        : pool(scheduler, [this](unsigned texture) { deleteTexture(texture); })
    {
    }

    ~Impl()
    {
        if (context.makeCurrent(&surface)) {
            control.reset(); // the render control goes first, its context current
            window.reset();
            if (fbo)
                context.functions()->glDeleteFramebuffers(1, &fbo);
            // Must come before doneCurrent: with the context current, deleteTexture uses it as it
            // is and does not switch for each texture.
            pool.clear();
            context.doneCurrent();
        }
    }

    // Also called from inside a pass (the pool evicting for a new size): the context is
    // then current and must stay so for the rest of the pass.
    void deleteTexture(unsigned texture)
    {
        const bool wasCurrent = QOpenGLContext::currentContext() == &context;
        if (!wasCurrent && !context.makeCurrent(&surface))
            return;
        context.functions()->glDeleteTextures(1, &texture);
        if (!wasCurrent)
            context.doneCurrent();
    }

    // Needs the context current. Storage is allocated without contents, and 0 is returned on a GL
    // error, which renderAndRead takes as a failed pass.
    unsigned makeTexture(const QSize& size)
    {
        QOpenGLFunctions* gl = context.functions();
        GLuint texture = 0;
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size.width(), size.height(), 0, GL_RGBA, GL_HALF_FLOAT,
                         nullptr);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        if (gl->glGetError() != GL_NO_ERROR) {
            gl->glDeleteTextures(1, &texture);
            return 0;
        }
        return texture;
    }

    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QQuickRenderControl> control;
    std::unique_ptr<QQuickWindow> window;
    // Owned by the window's content item, its parent, and gone once the window is reset.
    ContourSDFPassItem* item = nullptr;
    SDFTexturePool pool;
    ContourSDFPacker packer;
    Options options;
    QByteArray renderer;
    GLuint fbo = 0;
    // Kept between passes so that its memory can be used again.
    std::vector<float> readback;
    // Key and image of the last successful bake; they are replaced together.
    std::vector<double> lastKey;
    std::shared_ptr<const SDFField> lastImage;
    int passes = 0;
};

ContourSDFBaker::ContourSDFBaker(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
ContourSDFBaker::~ContourSDFBaker() = default;

bool ContourSDFBaker::isSoftwareRenderer(const QByteArray& glRenderer)
{
    // An empty name counts as software, and lower case makes the match independent of spelling
    // such as "LLVMpipe".
    const QByteArray r = glRenderer.toLower();
    return r.isEmpty() || r.contains("llvmpipe") || r.contains("softpipe") || r.contains("swrast")
        || r.contains("software rasterizer");
}

std::unique_ptr<ContourSDFBaker> ContourSDFBaker::create(Scheduler& scheduler, const Options& options)
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return nullptr;
    // Checked before Qt reads them: a broken file would only show as an empty pass.
    for (const char* stage : {"contourSDF.vert.qsb", "contourSDF.frag.qsb"}) {
        if (!glass_graphics::qsbReadable(options.shaderPrefix + QLatin1String(stage))) {
            qCDebug(lcSdf) << "contour pass unavailable: no readable" << stage;
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>(scheduler);
    impl->options = options;
    if (!impl->context.create())
        return nullptr;
    // The surface takes the format the context really got, as the two must be compatible for
    // makeCurrent.
    impl->surface.setFormat(impl->context.format());
    impl->surface.create();
    if (!impl->context.makeCurrent(&impl->surface))
        return nullptr;
    impl->renderer = reinterpret_cast<const char*>(impl->context.functions()->glGetString(GL_RENDERER));
    // Needs a current context to have the name, and comes before the costlier render control and
    // window.
    if (!options.allowSoftwareRenderer && isSoftwareRenderer(impl->renderer)) {
        qCDebug(lcSdf) << "contour pass left to the CPU on" << impl->renderer;
        return nullptr;
    }
    impl->control = std::make_unique<QQuickRenderControl>();
    impl->window = std::make_unique<QQuickWindow>(impl->control.get());
    impl->window->setColor(Qt::transparent);
    // Set before initialize, so that Qt Quick renders with this context and the plain GL calls can
    // use the same textures.
    impl->window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(&impl->context));
    if (!impl->control->initialize())
        return nullptr;
    impl->item = new ContourSDFPassItem(options.shaderPrefix, impl->window->contentItem());
    impl->context.functions()->glGenFramebuffers(1, &impl->fbo);

    std::unique_ptr<ContourSDFBaker> baker(new ContourSDFBaker(std::move(impl)));
    SDFField probe;
    if (!baker->runPass(probeRequest(), probe)) {
        qCDebug(lcSdf) << "contour pass unavailable: the first pass failed on" << baker->d->renderer;
        return nullptr;
    }
    qCDebug(lcSdf) << "contour pass on" << baker->d->renderer;
    return baker;
}

ContourSDFBaker::Options ContourSDFBaker::optionsFrom(const UserDefaults& defaults)
{
    Options options;
    options.fullNormals = defaults.object(QStringLiteral("TarvikSDFFullNormals")).toBool();
    return options;
}

std::shared_ptr<const SDFField> ContourSDFBaker::bakeImage(const SDFBakeRequest& request)
{
    if (!request.isBakeable())
        return nullptr;
    std::vector<double> key = request.cacheKey();
    if (d->lastImage && key == d->lastKey)
        return d->lastImage;
    auto field = std::make_shared<SDFField>();
    // A failed pass returns before the key and image are touched, so the earlier answer stays
    // available for its own request.
    if (!runPass(request, *field))
        return nullptr;
    // Done while the field is still private; after this it is shared as const.
    summarize(*field);
    d->lastKey = std::move(key);
    d->lastImage = std::move(field);
    return d->lastImage;
}

bool ContourSDFBaker::runPass(const SDFBakeRequest& request, SDFField& field)
{
    // Windows that render on this thread make their own context current; ours is let go.
    const bool ok = renderAndRead(request, field);
    d->context.doneCurrent();
    return ok;
}

bool ContourSDFBaker::renderAndRead(const SDFBakeRequest& request, SDFField& field)
{
    // Size and packing are checked before the context is made current, so a refused request does
    // no GL work.
    const auto pixels = request.pixelSize();
    if (!pixels || !d->packer.pack(request, d->options.fullNormals, 0))
        return false;
    if (!d->context.makeCurrent(&d->surface))
        return false;
    const unsigned texture = d->pool.acquire(*pixels, [this](const QSize& size) { return d->makeTexture(size); });
    if (!texture)
        return false;
    const int w = pixels->width(), h = pixels->height();

    d->window->setRenderTarget(QQuickRenderTarget::fromOpenGLTexture(texture, GL_RGBA16F, *pixels));
    // Window and item both match the texture, so the quad covers the whole target. The alpha test
    // further down relies on that.
    d->window->resize(w, h);
    d->item->setSize(QSizeF(w, h));
    d->item->setPass(d->packer);
    // The order is fixed by the render control: sync carries the data given to setPass into the
    // scene graph node, and render then draws it.
    d->control->polishItems();
    d->control->beginFrame();
    d->control->sync();
    d->control->render();
    d->control->endFrame();
    ++d->passes;

    QOpenGLFunctions* gl = d->context.functions();
    // Clears errors left by the rendering, so that the test after glReadPixels speaks for the
    // reading alone.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, d->fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool ok = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Four floats a pixel: an 8 x 8 pass reads 256.
    const std::size_t n = std::size_t(w) * std::size_t(h) * 4;
    d->readback.resize(n);
    if (ok) {
        // A row is w * 16 bytes, a multiple of 4, so no padding falls between rows.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, d->readback.data());
        ok = gl->glGetError() == GL_NO_ERROR;
    }
    // Detached and unbound on failure too, so the pooled texture does not stay tied to this
    // framebuffer. The reset then puts back the GL state Qt Quick expects.
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, d->context.defaultFramebufferObject());
    QQuickOpenGLUtils::resetOpenGLState();
    if (!ok)
        return false;

    // The layer was cleared to transparent and the shader writes alpha 1 everywhere: a
    // pass that did not run (no pipeline, lost context) leaves a pixel short of it.
    field.size = *pixels;
    // A failure in the loop leaves the field partly written; both users of runPass drop it then.
    field.pixels.resize(n);
    for (int y = 0; y < h; ++y) {
        // OpenGL reads rows bottom up.
        const float* in = d->readback.data() + std::size_t(h - 1 - y) * std::size_t(w) * 4;
        // With h = 8, output row 0 comes from input row 7 and output row 7 from input row 0.
        std::uint16_t* out = field.pixels.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int i = 0; i < w * 4; i += 4) {
            // The negated comparison also catches NaN.
            if (!(in[i + 3] > 0.999f))
                return false;
            out[i] = sdf_encoding::unit(in[i]);
            out[i + 1] = sdf_encoding::unit(in[i + 1]);
            out[i + 2] = sdf_encoding::unit(in[i + 2]);
            out[i + 3] = 65535;
        }
    }
    return true;
}

QByteArray ContourSDFBaker::renderer() const { return d->renderer; }
// Counts rendered passes, including the test pass in create, so a new baker reports 1. Answers
// from the last image add nothing.
int ContourSDFBaker::passes() const { return d->passes; }
const SDFTexturePool& ContourSDFBaker::textures() const { return d->pool; }

} // namespace tarvik
