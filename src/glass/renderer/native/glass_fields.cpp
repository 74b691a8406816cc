/*
 * Settles, once per GlassFields object, whether contour fields are baked by a graphics pass or by
 * the CPU worker. A watched window's next frame reads the graphics API and renderer name on the
 * rendering side, then posts them to the window's own thread, where the choice is made. The first
 * answer to arrive is final, and later ones are dropped. Until then the field source has no pass
 * and relies on the worker.
 */
#include "glass/renderer/native/glass_fields.h"

#include "glass/renderer/backdrop/contour_sdf_baker.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcFields, "tarvik.glass")

GlassFields* g_installed = nullptr;
} // namespace

bool glass_fields::wantsGraphicsPass(QSGRendererInterface::GraphicsApi api, const QByteArray& glRenderer)
{
    return api == QSGRendererInterface::OpenGL && !ContourSDFBaker::isSoftwareRenderer(glRenderer);
}

GlassFields::GlassFields(Scheduler* scheduler, MakePass makePass)
    : scheduler_(scheduler)
    , makePass_(std::move(makePass))
    , source_(nullptr, worker_)
{
}

GlassFields::~GlassFields()
{
    // Leaves the global alone when another object has been installed since, so ending an old one
    // does not uninstall its successor.
    if (g_installed == this)
        g_installed = nullptr;
    source_.setPass(nullptr);
}

GlassFields::MakePass GlassFields::contourBaker(const UserDefaults* defaults)
{
    // Read here and captured by value, so the defaults need not outlive the returned function.
    const ContourSDFBaker::Options options = defaults ? ContourSDFBaker::optionsFrom(*defaults) : ContourSDFBaker::Options();
    return [options](Scheduler& scheduler) -> std::unique_ptr<ContourFieldPass> {
        return ContourSDFBaker::create(scheduler, options);
    };
}

void GlassFields::install(GlassFields* fields) { g_installed = fields; }

GlassFields& GlassFields::current()
{
    if (g_installed)
        return *g_installed;
    static GlassFields* fallback = new GlassFields(nullptr, {});
    if (!fallback->parent() && QCoreApplication::instance())
        fallback->setParent(QCoreApplication::instance());
    return *fallback;
}

void GlassFields::watch(QQuickWindow* window)
{
    // A different window may be asked while the first has yet to answer; whichever answer arrives
    // first then counts.
    if (!window || pass_ != Pass::undecided || asked_ == window)
        return;
    asked_ = window;
    QPointer<GlassFields> self(this);
    // The renderer's name is readable only where the window renders, its context current.
    connect(
        window, &QQuickWindow::beforeRendering, window,
        [window, self] {
            const QSGRendererInterface* ri = window->rendererInterface();
            const auto api = ri ? ri->graphicsApi() : QSGRendererInterface::Unknown;
            QByteArray renderer;
            if (QOpenGLContext* gl = QOpenGLContext::currentContext())
                renderer = reinterpret_cast<const char*>(gl->functions()->glGetString(GL_RENDERER));
            // Queued, because making the pass belongs on the GUI thread. The window as context
            // drops the call if it is destroyed first, and `self` covers these fields ending
            // before it runs.
            QMetaObject::invokeMethod(
                window,
                [self, api, renderer] {
                    if (self)
                        self->decide(api, renderer);
                },
                Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

void GlassFields::decide(QSGRendererInterface::GraphicsApi api, const QByteArray& glRenderer)
{
    if (pass_ != Pass::undecided)
        return;
    asked_ = nullptr;
    if (glass_fields::wantsGraphicsPass(api, glRenderer) && scheduler_ && makePass_) {
        ++attempts_;
        made_ = makePass_(*scheduler_);
    }
    // A null result lands on `cpu`, which is as final as `graphics`, so a failed attempt is not
    // repeated.
    pass_ = made_ ? Pass::graphics : Pass::cpu;
    source_.setPass(made_.get());
    qCDebug(lcFields).noquote() << "glass contour fields:"
                                << (made_ ? "graphics pass" : attempts_ ? "CPU worker (the graphics pass failed)" : "CPU worker")
                                << "on" << (glRenderer.isEmpty() ? QByteArray("no OpenGL") : glRenderer);
}

} // namespace tarvik
