/*
 * Connects a panel's drop view to the notch's drop handling. Two sets of callbacks are built: one
 * lets NotchFileDrop reach the panel state, the tray, the settings and a worker thread, and the
 * other turns the view's drag events into calls on NotchFileDrop. An event thus goes from the view
 * through the second set to NotchFileDrop, which acts through the first. The callbacks outlive the
 * wiring call, so they hold the panel's objects by QPointer and do nothing, or give a default,
 * once one is gone.
 */
#include "app/notch_drop_wiring.h"

#include "notch/interaction/drag_edge_shield.h"
#include "notch/interaction/drop_pipelines.h"
#include "notch/interaction/notch_file_drop.h"
#include "notch/interaction/notch_view_model.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/linux/process_command_runner.h"
#include "platform/screen_provider.h"
#include "platform/worker_pool.h"
#include "settings-model/general_settings.h"
#include "tray/tray.h"
#include "tray/tray_log.h"
#include "ui-kit/file_drop_view.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QThreadPool>

namespace tarvik {

namespace {

constexpr int kHandlerQueryTimeoutMs = 3000;

// Shared by all panels wired in this process. release() gives up ownership on purpose: the pool is
// never destroyed, so no static destructor waits for its work at exit.
QThreadPool& dropPool()
{
    static auto* pool = [] {
        // One thread keeps a drop's steps in order.
        return makeWorkerPool(QStringLiteral("NotchFileDrop")).release();
    }();
    return *pool;
}

// The drag as the drop operations read it.
DropPasteboard pasteboardOf(const DraggingInfo& info)
{
    // Plain text is also put into the data as UTF-8, so that text can be read by type like any
    // other content. Empty text adds no entry, so having the type means there is something to
    // read.
    DropPasteboard pb;
    pb.types = info.types;
    pb.urls = info.urls;
    pb.data = info.data;
    if (!info.text.isEmpty())
        pb.data.insert(QStringLiteral("text/plain"), info.text.toUtf8());
    return pb; // no file promises on this system
}

} // namespace

void wireNotchFileDrop(QQuickItem* root, NotchViewModel& model, TarvikState& state, PanelEnvironment& env,
                       Scheduler& scheduler, DragEdgeShield* edgeShield, const ScreenInfo& screen)
{
    // Each step tolerates null, and a missing view or logic leaves the panel without drop
    // handling. Past the check `root` and `view` are known to be set, which the code below relies
    // on.
    auto* view = root ? root->findChild<QQuickItem*>(QStringLiteral("notchFileDrop")) : nullptr;
    auto* logic = view ? view->findChild<FileDropViewLogic*>() : nullptr;
    if (!logic)
        return;
    const QPointer<TarvikState> weakState(&state);
    const QPointer<PanelEnvironment> weakEnv(&env);
    const QPointer<Tray> tray(env.tray());

    NotchFileDrop::Collaborators c;
    c.scheduler = &scheduler;
    // Built once; no system service sends files by AirDrop here, so the tray is the only target.
    c.pipelines = [] {
        static const QList<Pipeline> built = dropPipelines(nullptr);
        return built;
    };
    // With the panel's objects gone the answers fall back to not translucent and, below, to a
    // closed notch.
    c.transluscent = [weakEnv] { return weakEnv && weakEnv->generalSettings().transluscent; };
    c.mode = [weakState] { return weakState ? weakState->mode() : NotchMode::closed; };
    c.changeMode = [weakState](const Spring& spring, NotchMode mode) {
        if (weakState)
            weakState->withAnimation(AnimationSpec::of(spring), [weakState, mode] { weakState->setMode(mode); });
    };
    c.addToTray = [tray](const QList<QUrl>& files) {
        if (tray)
            tray->addUrls(files);
    };
    c.cleanUp = [tray](const QString& folder) {
        // encodeName gives the bytes the file system uses, so folder names outside ASCII survive
        // the change to a std path; decodeName does the reverse for `dropRoot` below.
        if (tray)
            tray->cleanUpTemporaryFiles(std::filesystem::path(QFile::encodeName(folder).toStdString()));
    };
    c.opensScheme = [](const QString& scheme, QObject* context, std::function<void(bool)> answer) {
        // One runner serves every query, as it must outlive the call that starts it.
        static linux_platform::ProcessCommandRunner runner;
        runner.run(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme},
                   kHandlerQueryTimeoutMs, context, [answer](const CommandRunner::Result& r) {
                       // Success alone isn't enough: xdg-mime prints nothing when a scheme has no
                       // handler. For "mailto" it is asked about x-scheme-handler/mailto, and only
                       // a printed desktop file name counts as yes.
                       answer(r.ok && !r.standardOutput.trimmed().isEmpty());
                   });
    };
    c.background = [](std::function<void()> work, QObject* context, std::function<void()> then) {
        const QPointer<QObject> target(context);
        // `work` runs on the single drop thread, and `then` is queued back to the thread of
        // `context`.
        dropPool().start([work = std::move(work), target, then = std::move(then)] {
            work();
            if (target)
                QMetaObject::invokeMethod(target, then, Qt::QueuedConnection);
        });
    };
    c.systemTemp = QDir::tempPath();
    // Without a standard temporary root, `dropRoot` keeps its default value.
    if (const auto folder = TrayContext::standardTemporaryRoot())
        c.dropRoot = QFile::decodeName(QByteArray::fromStdString(folder->string()));
    auto* drop = new NotchFileDrop(model, std::move(c), view);

    const QPointer<NotchFileDrop> weakDrop(drop);
    // The zone is optional: when it is missing, positions are passed on in scene coordinates,
    // unmapped.
    const QPointer<QQuickItem> zone(root->findChild<QQuickItem*>(QStringLiteral("dropZone")));
    FileDropView callbacks;
    const QPointer<DragEdgeShield> shield(edgeShield);
    // Drags of our own (files dragged out of the tray) never enter the drop area, nor drop here.
    callbacks.dropEntered = [weakDrop, shield, weakState, frame = screen.frame, visible = screen.visibleFrame,
                             inset = screen.topInset](const DraggingInfo& info) {
        // The other three callbacks make the same test, so one of our own drags is ignored from
        // entry to exit.
        if (info.fromThisApplication)
            return;
        if (weakState)
            qCDebug(lcTray).noquote() << "drag entered the notch:" << TarvikState::rawValue(weakState->mode());
        // Keeps the drag from climbing past the notch to the screen's top edge.
        if (shield && weakState && weakState->fileDragOutline()) {
            // The outline is read anew at each entry, while the screen's frame, visible frame and
            // inset are the values copied at wiring.
            const auto band = DragEdgeBand::over(*weakState->fileDragOutline(), frame, visible, inset);
            shield->arm(band.minX, band.maxX, band.screenTop, band.floorY);
        }
        if (weakDrop)
            weakDrop->dropEntered(info.types);
    };
    callbacks.dropUpdated = [weakDrop, zone](const DraggingInfo& info, QPointF) {
        if (weakDrop && !info.fromThisApplication)
            weakDrop->dropMoved(zone ? zone->mapFromScene(info.location) : info.location);
    };
    callbacks.performDrop = [weakDrop](const DraggingInfo& info) {
        // The tests run left to right, so the pasteboard is built only for another program's drag
        // with a live handler. False tells the view that the drop was not taken.
        return weakDrop && !info.fromThisApplication && weakDrop->performDrop(pasteboardOf(info));
    };
    callbacks.dropExited = [weakDrop, tray](const DraggingInfo& info) {
        // The argument is true when the tray is empty or gone, and false while it holds files.
        if (weakDrop && !info.fromThisApplication)
            weakDrop->finishDragging(!tray || !tray->hasFiles());
    };
    // `callbacks` is a local, so all four handlers are set before the coordinator is made from it.
    logic->dropDelegate = callbacks.makeCoordinator();
    logic->setEdgeZone(edgeShield);

    // Another program's drag enters the drop area from the closed notch and from every open
    // page alike, so the page's own items (the tray's tiles) never take a drop.
    view->setEnabled(true);
}

} // namespace tarvik
