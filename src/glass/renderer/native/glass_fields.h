#pragma once

#include "glass/renderer/sdf/sdf_field_source.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSGRendererInterface>

#include <functional>
#include <memory>

class QQuickWindow;

namespace tarvik {

class Scheduler;
class UserDefaults;

namespace glass_fields {
// Whether contour fields are worth baking on the graphics processor: on a hardware
// OpenGL renderer; on a software one (llvmpipe, softpipe, swrast) the CPU worker is faster.
bool wantsGraphicsPass(QSGRendererInterface::GraphicsApi api, const QByteArray& glRenderer);
} // namespace glass_fields

// Where the process's native glass views get their contour fields and their clock: the
// CPU worker, and the graphics pass once the first window that draws glass has shown,
// on its first frame, that it runs on a hardware OpenGL renderer. The pass is made once,
// on the GUI thread; when making it fails the worker bakes for good.
class GlassFields : public QObject {
    Q_OBJECT
public:
    using MakePass = std::function<std::unique_ptr<ContourFieldPass>(Scheduler& scheduler)>;
    enum class Pass { undecided, cpu, graphics };

    // Without a scheduler fields are always baked at full density and no pass is made.
    GlassFields(Scheduler* scheduler, MakePass makePass);
    ~GlassFields() override;

    // The contour pass of this machine's graphics, with the user's switches.
    static MakePass contourBaker(const UserDefaults* defaults);

    // The fields the views use (the composition root installs them; null for none). The
    // fields installed uninstall themselves when they end.
    static void install(GlassFields* fields);
    // The installed ones, else a process-wide CPU worker without a clock.
    static GlassFields& current();

    Scheduler* scheduler() const { return scheduler_; }
    SDFFieldSource& source() { return source_; }
    Pass pass() const { return pass_; }
    int passesMade() const { return attempts_; }

    // A window that draws glass: while undecided, its next frame reads which graphics
    // it runs on (once per window; the first answer decides).
    void watch(QQuickWindow* window);
    // What a frame read, on the GUI thread; only the first answer counts.
    void decide(QSGRendererInterface::GraphicsApi api, const QByteArray& glRenderer);

private:
    QPointer<Scheduler> scheduler_;
    MakePass makePass_;
    SDFScratchWorker worker_;
    std::unique_ptr<ContourFieldPass> made_;
    SDFFieldSource source_;
    Pass pass_ = Pass::undecided;
    QPointer<QQuickWindow> asked_;
    int attempts_ = 0;
};

} // namespace tarvik
