/*
 * Runs the mascot on a page: mouse events, touchpad frames and the pointer's place go in, the
 * director makes a pose each frame, and the rig and the glow properties carry it to the scene.
 * componentComplete() enters the window and asks for the meshes; once the nose is there, install()
 * creates the director. updatePump() then runs the frame pump, which calls tick(), while the stage
 * is visible at a usable height. Input passes through StageInput and Port to the director. Each
 * pose's offset is kept, since the next pointer position is measured against it.
 */
#include "onboarding/mascot/stage/smile_stage_item.h"

#include "glass/renderer/backdrop/glass_environment.h"
#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_meshes.h"
#include "onboarding/mascot/smile_moves.h"
#include "onboarding/mascot/smile_random.h"
#include "onboarding/mascot/stage/smile_light_probe.h"
#include "onboarding/mascot/stage/smile_rig.h"
#include "onboarding/mascot/stage_rules.h"
#include "panel/panel_environment.h"
#include "platform/pointer_location.h"
#include "platform/scheduler.h"
#include "platform/touchpad_contacts.h"
#include "ui-kit/frame_pump.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleHints>

namespace tarvik {

// Debug lines are off by default; the category has to be enabled for them to appear.
Q_LOGGING_CATEGORY(lcMascot, "tarvik.mascot", QtWarningMsg)

namespace {

// Eyes and cheeks get their side appended as a number; the other zones are named alone.
QString zoneText(const std::optional<SmileFace::Zone>& z)
{
    if (!z) return QStringLiteral("none");
    QString text = QString::fromLatin1(SmileFace::name(z->where));
    if (z->where == SmileFace::Zone::Case::eye || z->where == SmileFace::Zone::Case::cheek)
        text += QString::number(z->side);
    return text;
}

// The target in window coordinates: a rectangle as given, or an item's frame as it is now
// (so it follows the page's layout and animations); none for anything else or a hidden item.
std::optional<QRectF> targetRect(const QVariant& v)
{
    // QML's undefined and null both end here and mean no target.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (auto* item = qvariant_cast<QQuickItem*>(v)) {
        if (!item->isVisible() || !item->window()) return std::nullopt;
        return item->mapRectToScene(item->boundingRect());
    }
    if (!v.canConvert<QRectF>()) return std::nullopt;
    return v.toRectF();
}

} // namespace

// The director's side of the stage's input. Presses, grabs and the ends of gestures are
// logged for the program-level checks. Pressure and lean have no source on this platform (neither mouse events nor the
// touchpad's gestures carry one); two-finger gestures come from the touchpad reader.
class SmileStageItem::Port final : public DirectorPort {
public:
    // The stage owns its port, so the reference stays valid. Each method asks for the director
    // anew, because there is none until install() has run.
    explicit Port(SmileStageItem& stage) : stage_(stage) {}
    void poke(SmileFace::Zone z) override
    {
        qCDebug(lcMascot).noquote() << "port poke" << zoneText(z);
        if (SmileDirector* d = stage_.director()) SmileMoves::poke(*d, z);
    }
    void startle() override
    {
        qCDebug(lcMascot) << "port startle";
        if (SmileDirector* d = stage_.director()) SmileMoves::startle(*d);
    }
    bool grab() override
    {
        SmileDirector* d = stage_.director();
        // With no director the grab is refused, so the caller isn't left holding a face that can't
        // follow.
        const bool taken = d && SmileMoves::grab(*d);
        qCDebug(lcMascot) << "port grab" << (taken ? "taken" : "refused");
        return taken;
    }
    void drag(SmileVec2 o) override
    {
        if (SmileDirector* d = stage_.director()) {
            // Drags come with every mouse move, so only a change of under is logged.
            const bool wasUnder = d->under;
            SmileMoves::drag(*d, o);
            if (d->under != wasUnder) qCDebug(lcMascot) << "port drag" << (d->under ? "under" : "out") << o.x << o.y;
        }
    }
    void letGo() override
    {
        qCDebug(lcMascot) << "port letGo";
        if (SmileDirector* d = stage_.director()) SmileMoves::letGo(*d);
    }
    void release(SmileFace::Zone z, int clicks) override
    {
        qCDebug(lcMascot).noquote() << "port release" << zoneText(z) << clicks;
        if (SmileDirector* d = stage_.director()) d->release(z, clicks);
    }
    void pressureChanged(int stage, double pressure) override
    {
        if (SmileDirector* d = stage_.director()) SmileMoves::pressureChanged(*d, stage, pressure);
    }
    void lean(std::optional<SmileFace::Zone> z, double amount) override
    {
        if (SmileDirector* d = stage_.director()) SmileMoves::lean(*d, z, amount);
    }
    void relaxLean() override
    {
        if (SmileDirector* d = stage_.director()) d->leaning.retarget(0.0, 0.3, 0.85);
    }
    bool beginFingers(std::optional<SmileFace::Zone> z) override
    {
        SmileDirector* d = stage_.director();
        const bool taken = d && SmileMoves::beginFingers(*d, z);
        qCDebug(lcMascot).noquote() << "port beginFingers" << zoneText(z) << (taken ? "taken" : "refused");
        return taken;
    }
    void pinchChanged(double amount) override
    {
        if (SmileDirector* d = stage_.director()) SmileMoves::pinchChanged(*d, amount);
    }
    void twistChanged(double amount) override
    {
        if (SmileDirector* d = stage_.director()) SmileMoves::twistChanged(*d, amount);
    }
    void endFingers() override
    {
        qCDebug(lcMascot) << "port endFingers";
        if (SmileDirector* d = stage_.director()) SmileMoves::endFingers(*d);
    }
    void cancelPress() override
    {
        qCDebug(lcMascot) << "port cancelPress";
        if (SmileDirector* d = stage_.director()) SmileMoves::cancelPress(*d);
    }

private:
    SmileStageItem& stage_;
};

SmileStageItem::SmileStageItem(QQuickItem* parent)
    : QQuickItem(parent),
      rig_(new SmileRig(this)),
      random_(std::make_unique<SystemSmileRandom>()),
      port_(std::make_unique<Port>(*this)),
      input_(std::make_unique<StageInput>(*port_)),
      meshes_(new SmileMeshPipeline({}, this))
{
    // Clicks go to what lies beneath; the face learns of them through the window's filter.
    setAcceptedMouseButtons(Qt::NoButton);
    // tick() reads the pointer's position itself each frame, so the item needs no hover events.
    setAcceptHoverEvents(false);
    // Set before install() passes behaviour_ to the director.
    behaviour_.reporter = [](const char* name) { qCDebug(lcMascot).noquote() << "move" << name; };
    const QStyleHints* hints = QGuiApplication::styleHints();
    // Qt gives the interval in milliseconds, while press() gets seconds: 400 becomes 0.4.
    clicks_ = std::make_unique<ClickCounter>(hints->mouseDoubleClickInterval() / 1000.0,
                                             hints->mouseDoubleClickDistance());
}

namespace {

// Qt Quick 3D (6.4) frees a destroyed view's scene on the GUI thread, even while the render
// thread still draws a frame holding it: a page leaving with the mascot corrupted the heap
// now and then. The views and the meshes they show are kept, hidden and out of the window,
// until the window has drawn two frames without them; a window that goes first takes them.
class SceneKeeper final : public QObject {
public:
    // The window is the parent, so the keeper can't outlive it.
    explicit SceneKeeper(QQuickWindow* window) : QObject(window)
    {
        // With a threaded render loop this signal comes from the render thread; queued, the count
        // and the deletion stay on the GUI thread.
        connect(window, &QQuickWindow::frameSwapped, this, [this, window] {
            // The first swap may end a frame begun while the views were still in the scene, so one
            // is not enough.
            if (++frames_ >= 2)
                deleteLater();
            else
                window->update();
        }, Qt::QueuedConnection);
        // An idle window draws nothing by itself; without this request the views would be kept
        // until something else repainted it.
        window->update();
    }

private:
    int frames_ = 0;
};

} // namespace

// Input and frames are cut off first, so that neither can call into a stage being taken apart.
SmileStageItem::~SmileStageItem()
{
    if (TouchpadContacts* t = touchpadSource()) t->removeSink(this);
    if (window_) window_->removeEventFilter(this);
    if (pump_) qCDebug(lcMascot) << "frames stop" << this;
    pump_.reset();
    // Set by the last window entered and not cleared on leaving it, so a page taken out of its
    // window before it is destroyed still gets a keeper. A stage that never had a window has
    // nothing on screen to protect.
    if (!drawnIn_)
        return;
    auto* keeper = new SceneKeeper(drawnIn_);
    // Views before the rig: its meshes outlive the models that show them.
    for (QObject* child : children()) {
        auto* view = qobject_cast<QQuickItem*>(child);
        if (!view || !view->inherits("QQuick3DViewport"))
            continue;
        view->setVisible(false);
        view->setParentItem(nullptr);
        view->setParent(keeper);
    }
    // The rig is a child of the stage and would otherwise be deleted with it, meshes included.
    rig_->setParent(keeper);
}

// Belongs before the stage enters a window: enterWindow() registers the touchpad sink with the
// source of that moment, and removal looks the source up again.
void SmileStageItem::setServices(const SmileStageServices& services)
{
    services_ = services;
}

// Given services replace the environment as a whole: a null clock in them means no clock, not the
// environment's. The same holds for the two sources below, so callers check for null.
Scheduler* SmileStageItem::clock() const
{
    return services_ ? services_->clock : Env::resolve(const_cast<SmileStageItem*>(this)).scheduler();
}

PointerLocation* SmileStageItem::pointerSource() const
{
    return services_ ? services_->pointer : Env::resolve(const_cast<SmileStageItem*>(this)).pointerLocation();
}

TouchpadContacts* SmileStageItem::touchpadSource() const
{
    return services_ ? services_->touchpad : Env::resolve(const_cast<SmileStageItem*>(this)).touchpad();
}

void SmileStageItem::setSmileHeight(double height)
{
    // Any inequality, NaN included, counts as a change.
    if (height == smileHeight_) return;
    smileHeight_ = height;
    emit smileHeightChanged();
    // Below a usable height the event filter ignores the mouse, so the release of a press under
    // way would not be seen; the press is dropped here instead.
    if (!StageRules::isStageHeight(height)) input_->abandon();
    updatePump();
}

void SmileStageItem::setTarget(const QVariant& target)
{
    if (target == target_) return;
    // Only the reference is kept. tick() works out the rectangle anew each frame, so an item that
    // moves needs no signal.
    target_ = target;
    emit targetChanged();
}

void SmileStageItem::setAgain(bool again)
{
    // Read once, when the face starts.
    if (againRead_ || again == again_) return;
    again_ = again;
    emit againChanged();
}

double SmileStageItem::haloBlurRadius() const
{
    return StageRules::haloBlurRadius(smileHeight_);
}

double SmileStageItem::haloBloomRadius() const
{
    return StageRules::haloBloomRadius(smileHeight_);
}

namespace {

// The wash image, made once per process and shared by every stage.
class SmileWashProvider final : public QQuickImageProvider {
public:
    SmileWashProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // The id and the requested size are ignored. The static is initialised once even if several
    // image loader threads ask together, and the copies returned share its pixels.
    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        static const QImage wash = StageRules::washImage();
        if (size) *size = wash.size();
        return wash;
    }
};

constexpr auto kWashProvider = "tarvikmascot";

} // namespace

void SmileStageItem::componentComplete()
{
    QQuickItem::componentComplete();
    // Until now itemChange() has ignored window changes; enterWindow() below catches up with the
    // current one.
    completed_ = true;
    sinceCreated_.start();
    if (QQmlEngine* engine = qmlEngine(this)) {
        // Stages on one engine share the provider, which the engine owns; adding it again would
        // replace the one in use.
        if (!engine->imageProvider(QLatin1String(kWashProvider)))
            engine->addImageProvider(QLatin1String(kWashProvider), new SmileWashProvider);
        // Announced only once the provider is registered, because a bound image may start loading
        // at the signal.
        washSource_ = QUrl(QStringLiteral("image://%1/wash").arg(QLatin1String(kWashProvider)));
        emit washSourceChanged();
    }
    enterWindow(window());
    startUp();
}

void SmileStageItem::startUp()
{
    if (startedUp_) return;
    startedUp_ = true;
    // The face starts with its nose; the prop glyphs, the larger build, join when they are
    // ready (the first prop comes later than that). The watchers go with this stage, so a
    // stage gone before they finish builds nothing.
    auto* nose = new QFutureWatcher<FeatureMeshes>(this);
    auto* glyphs = new QFutureWatcher<std::vector<PropGlyphMeshes>>(this);
    connect(nose, &QFutureWatcherBase::finished, this, [this, nose] {
        // A cancelled build has no result. The face then starts with an empty nose rather than not
        // at all.
        const FeatureMeshes meshes = nose->future().resultCount() ? nose->future().result() : FeatureMeshes{};
        // If install() has already run by another way, only the nose is replaced, so the running
        // director isn't started over.
        if (rigged()) rig_->installNose(meshes);
        else install(meshes, {});
    });
    connect(glyphs, &QFutureWatcherBase::finished, this, [this, glyphs] {
        // May run before or after the nose arrives: it touches only the rig, and the empty list
        // passed to install() above leaves these glyphs in place.
        if (glyphs->future().resultCount()) rig_->installGlyphs(glyphs->future().result());
    });
    // The futures are set after the signals are connected, so a build that finished for an earlier
    // stage still reports here.
    nose->setFuture(sharedNoseMeshes());
    glyphs->setFuture(sharedPropGlyphMeshes());
}

// Starts the face, or starts it over: a new director, no previous frame time and an arrival still
// to be announced. updatePump() comes last because tick() does nothing without a director.
void SmileStageItem::install(const FeatureMeshes& nose, const std::vector<PropGlyphMeshes>& glyphs)
{
    rig_->installNose(nose);
    rig_->installGlyphs(glyphs);
    // The director gets again_ by this one reading, so setAgain() refuses changes from here on.
    againRead_ = true;
    director_ = std::make_unique<SmileDirector>(GlassEnvironment::instance().reduceMotion(), again_, *random_,
                                                &behaviour_);
    meshes_->reset();
    last_ = 0.0;
    arrived_ = false;
    emit riggedChanged();
    updatePump();
}

void SmileStageItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Before completion the window is left to componentComplete(). A null window means the
        // item has left its scene.
        if (completed_) enterWindow(value.window);
    } else if (change == ItemVisibleHasChanged) {
        // A hidden stage lets its press go without a click.
        if (!isVisible()) input_->abandon();
        updatePump();
    }
}

void SmileStageItem::enterWindow(QQuickWindow* window)
{
    // A null window goes on to the teardown every time, so the sink and the pump are removed even
    // if window_ has already become null.
    if (window == window_ && window) return;
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(windowShown_);
        disconnect(windowRetry_);
    }
    // Removed before the new sink is added, so a stage moving between windows never has two.
    if (TouchpadContacts* t = touchpadSource()) t->removeSink(this);
    input_->abandon();
    // The pump was created for the old window, so it goes before window_ changes.
    stopPump();
    window_ = window;
    last_ = 0.0;
    if (window_) {
        drawnIn_ = window_;
        askRenderer(window_);
        window_->installEventFilter(this);
        windowShown_ = connect(window_, &QWindow::visibleChanged, this, &SmileStageItem::updatePump);
        if (TouchpadContacts* t = touchpadSource()) {
            // The guard makes a frame that arrives after the stage is gone do nothing.
            t->addSink(this, [guard = QPointer<SmileStageItem>(this)](const TouchpadFrame& frame) {
                if (!guard) return;
                std::vector<SmileVec2> fingers;
                for (const QPointF& p : frame.fingers) fingers.push_back({p.x(), p.y()});
                guard->handleTouchpad(fingers, frame.pressure);
            });
        }
    }
    updatePump();
}

namespace {
// What the process's scene graph runs on; the same for every window, so asked once.
std::optional<bool> g_smileProbeWanted;
} // namespace

void SmileStageItem::askRenderer(QQuickWindow* window)
{
    if (g_smileProbeWanted) {
        setLightProbe(*g_smileProbeWanted);
        return;
    }
    // The renderer's name is readable only on the render thread, with the window's context
    // current, so the first frame reads it and hands the answer back.
    QPointer<SmileStageItem> guard(this);
    // The window is the context, not the stage, so a stage destroyed before the first frame still
    // leaves an answer for later ones. The direct connection keeps the lambda on the render
    // thread, and single shot limits it to one frame.
    connect(
        window, &QQuickWindow::beforeRendering, window,
        [window, guard] {
            const QSGRendererInterface* ri = window->rendererInterface();
            const auto api = ri ? ri->graphicsApi() : QSGRendererInterface::Unknown;
            QByteArray renderer;
            // With another graphics API no OpenGL context is current and the name stays empty;
            // wanted() gets the API as well.
            if (QOpenGLContext* gl = QOpenGLContext::currentContext())
                renderer = reinterpret_cast<const char*>(gl->functions()->glGetString(GL_RENDERER));
            const bool wanted = SmileLightProbe::wanted(api, renderer);
            // Back on the GUI thread, where the global and the stage are otherwise used, so
            // neither needs a lock.
            QMetaObject::invokeMethod(
                window,
                [guard, wanted, renderer] {
                    g_smileProbeWanted = wanted;
                    qCDebug(lcMascot).noquote() << "light probe" << (wanted ? "on" : "off") << "on" << renderer;
                    if (guard) guard->setLightProbe(wanted);
                },
                Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

void SmileStageItem::setLightProbe(bool on)
{
    if (on == lightProbe_) return;
    lightProbe_ = on;
    emit lightProbeChanged();
}

// An item in a hidden window still reports itself visible, so the window is asked too.
bool SmileStageItem::stageShown() const
{
    return isVisible() && window_ && window_->isVisible();
}

void SmileStageItem::stopPump()
{
    // Comes before the early return: a stage waiting for its first frame has no pump yet, and its
    // pending retry must not outlive the wish for frames.
    disconnect(windowRetry_);
    if (!pump_) return;
    pump_.reset();
    qCDebug(lcMascot) << "frames stop" << this;
    emit runningChanged();
}

// Decides in one place whether frames run. Call it after a change to the director, the window, the
// visibility or the height; when nothing has changed it does nothing beyond renewing a pending
// retry.
void SmileStageItem::updatePump()
{
    const bool wanted = rigged() && window_ && stageShown() && StageRules::isStageHeight(smileHeight_);
    if (!wanted) {
        stopPump();
    } else if (!pump_) {
        pump_ = WindowFramePump::create(window_, [this] { tick(); });
        // Dropped before another may be connected, so repeated calls leave one retry at most.
        disconnect(windowRetry_);
        if (!pump_) {
            // Not on screen yet: its first frame starts the pump.
            windowRetry_ = connect(window_, &QQuickWindow::afterAnimating, this, &SmileStageItem::updatePump,
                                   Qt::SingleShotConnection);
        } else {
            // Time spent stopped must not count as one long frame: with last_ at 0, frameDt()
            // never gets the time of an earlier run.
            last_ = 0.0;
            qCDebug(lcMascot) << "frames start" << this;
            emit runningChanged();
        }
    }
}

// Carries the offset of the last pose, so input is measured against the face where it was last
// drawn and not against the item's centre.
StageFrame SmileStageItem::stageFrame() const
{
    return {QPointF(width() / 2, height() / 2), StageRules::faceUnitsPerPoint(smileHeight_), offset_};
}

SmileVec2 SmileStageItem::pointerFacePoint() const
{
    const PointerLocation* p = pointerSource();
    // NaN stands for no pointer, as in tick().
    if (!p) return {NAN, NAN};
    return StageInput::facePoint(mapFromGlobal(p->location()), stageFrame());
}

// One frame: reads the pointer, steps the gaze, tells the director its surroundings, steps it and
// publishes the pose. Returns nothing, and changes nothing, without a director, a window or a
// usable height.
std::optional<SmilePose> SmileStageItem::tick()
{
    if (!director_ || !window_ || !StageRules::isStageHeight(smileHeight_)) return std::nullopt;
    if (!firstFrameLogged_ && sinceCreated_.isValid()) {
        firstFrameLogged_ = true;
        qCDebug(lcMascot).noquote() << QStringLiteral("first 3D frame %1 ms after the page").arg(sinceCreated_.elapsed());
    }
    const Scheduler* clk = clock();
    const double now = clk ? clk->now() : 0.0;
    const PointerLocation* source = pointerSource();
    const QPointF p = source ? source->location() : QPointF(NAN, NAN);
    // Small jitter isn't movement: (0.3, 0.3) is 0.42 long and ignored, (0.4, 0.4) is 0.57 and
    // counts. Without a pointer the distance is NaN, the comparison fails and no move is reported.
    if (std::hypot(p.x() - lastSpot_.x(), p.y() - lastSpot_.y()) > 0.5) input_->pointerMoved(now);
    lastSpot_ = p;

    const bool reduceMotion = GlassEnvironment::instance().reduceMotion();
    const double C = StageRules::faceUnitsPerPoint(smileHeight_);
    // What holds under reduced motion or without a pointer: a fixed point on the face's midline,
    // as the eyes' anchors at 25.5 and 322.5 average to 174, and a gaze target of zero.
    SmileVec2 f{174, 178};
    SmileVec2 g{0, 0};
    const QPointF c = mapToGlobal(QPointF(width() / 2, height() / 2));
    if (lcMascot().isDebugEnabled() && (std::abs(c.x() - loggedCentre_.x()) > 0.5 || std::abs(c.y() - loggedCentre_.y()) > 0.5)) {
        loggedCentre_ = c;
        qCDebug(lcMascot).noquote() << QStringLiteral("face centre %1 %2 C %3").arg(c.x()).arg(c.y()).arg(C);
    }
    if (!reduceMotion && std::isfinite(p.x()) && std::isfinite(p.y())) {
        const QScreen* screen = window_->screen();
        // Without a screen the gaze gets an empty rectangle at the face's centre, and the director
        // keeps its last ceiling.
        const QRectF frame = screen ? QRectF(screen->geometry()) : QRectF(c, QSizeF(0, 0));
        if (screen) {
            const double notch = Env::resolve(this).notchSize().height();
            director_->ceiling = StageRules::ceiling(c, frame, notch, C);
        }
        f = StageRules::facePointer(p, c, C, offset_);
        g = StageRules::gazeTarget(p, c, frame);
    }
    const double dt = StageRules::frameDt(last_, now);
    last_ = now;
    StageRules::stepGaze(angle_, velocity_, g, dt);
    // Both feed the next step, so a single NaN would stay for good; the gaze starts again from
    // rest instead.
    if (!angle_.isFinite() || !velocity_.isFinite()) angle_ = velocity_ = {};

    // targetRect() answers in window coordinates, so the pointer has to be in them too.
    const QPointF inWindow = window_->mapFromGlobal(p);
    const std::optional<QRectF> target = targetRect(target_);
    if (lcMascot().isDebugEnabled() && target.value_or(QRectF()) != loggedTarget_) {
        loggedTarget_ = target.value_or(QRectF());
        const QRectF global = loggedTarget_.translated(window_->position());
        qCDebug(lcMascot).noquote() << QStringLiteral("target global %1 %2 %3 %4")
                                           .arg(global.x()).arg(global.y()).arg(global.width()).arg(global.height());
    }
    const StageRules::Proximity near = StageRules::proximity(inWindow, target);
    // Set before step(), so the pose of this frame already answers to them.
    director_->invited = near.invited;
    director_->near = near.near;

    // The director gets no pointer at all rather than a point with NaN in it.
    const SmilePose pose = director_->step(dt, angle_, f.isFinite() ? std::optional(f) : std::nullopt);
    // Used by writeGlow() below and by the next frame's pointer mapping, so a value that isn't
    // finite must not be stored.
    offset_ = {std::isfinite(pose.x) ? pose.x : 0.0, std::isfinite(pose.y) ? pose.y : 0.0};

    // Announced once for each install(): the first pose with y under 620 sets the flag, and later
    // crossings are silent.
    if (!arrived_ && pose.y < 620) {
        arrived_ = true;
        qCDebug(lcMascot) << "arrive";
        // Queued: a handler may swap the page and destroy this stage.
        QMetaObject::invokeMethod(this, &SmileStageItem::arrive, Qt::QueuedConnection);
    }
    writeGlow(pose, now, reduceMotion);
    // New meshes go in before the pose, so the scene gets both in the same frame.
    for (auto& [part, built] : meshes_->takeDeliveries()) rig_->installFeature(part, built);
    rig_->apply(pose);
    // Asks for the shapes of this pose; finished ones come back through takeDeliveries() in a
    // later tick. The numbers are the rig's part indices: left eye, right eye, mouth.
    meshes_->request(0, pose.eyes[0]);
    meshes_->request(1, pose.eyes[1]);
    meshes_->request(2, pose.mouth);
    return pose;
}

void SmileStageItem::writeGlow(const SmilePose& pose, double time, bool reduceMotion)
{
    const StageRules::Glow glow =
        StageRules::glow(pose.glow, pose.wash, pose.opacity, StageRules::flicker(time, reduceMotion));
    const QRectF frame = StageRules::washFrame(QRectF(0, 0, width(), height()), glow.grow, offset_,
                                               StageRules::faceUnitsPerPoint(smileHeight_));
    // An unchanged glow emits nothing, which spares the bindings while the face rests.
    if (glow.haloAlpha == haloOpacity_ && glow.washAlpha == washOpacity_ && frame == washFrame_) return;
    haloOpacity_ = glow.haloAlpha;
    washOpacity_ = glow.washAlpha;
    washFrame_ = frame;
    emit glowChanged();
}

// Fingers on a touchpad have no place on the screen, so the pointer's point on the face goes along
// with them. A hidden stage still passes frames on, marked as not shown.
void SmileStageItem::handleTouchpad(std::span<const SmileVec2> fingers, double pressure)
{
    if (!director_ || !window_) return;
    const Scheduler* clk = clock();
    const SmileVec2 pointer = pointerFacePoint();
    input_->handleFingers(fingers, stageShown() && StageRules::isStageHeight(smileHeight_), pointer);
    input_->handleTrackpadPressure(pressure, clk ? clk->now() : 0.0, stageShown(), pointer);
}

bool SmileStageItem::eventFilter(QObject* watched, QEvent* event)
{
    // False lets an event go on to the window. Before the director exists, and at heights too
    // small for a stage, the mouse passes untouched.
    if (!director_ || !StageRules::isStageHeight(smileHeight_)) return false;
    StageEvent e;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove) {
            // A move has no button() of its own, so the held buttons tell a drag from plain
            // movement.
            if (!(m->buttons() & Qt::LeftButton)) return false;
            e.type = StageEvent::Type::dragged;
        } else {
            if (m->button() != Qt::LeftButton) return false;
            e.type = event->type() == QEvent::MouseButtonPress ? StageEvent::Type::mouseDown : StageEvent::Type::mouseUp;
        }
        e.point = mapFromScene(m->scenePosition());
        if (e.type == StageEvent::Type::mouseDown) {
            const Scheduler* clk = clock();
            // Counted in global coordinates. Without a clock the event's own time serves, turned
            // into seconds: 2500 ms becomes 2.5.
            clicks_->press(m->globalPosition(), clk ? clk->now() : double(m->timestamp()) / 1000.0);
        }
        // Only a press changes the count, so drags and the release carry that of the press they
        // belong to.
        e.clicks = clicks_->count();
        break;
    }
    default:
        return false;
    }
    e.sameWindow = watched == window_.data();
    e.stageShown = stageShown();
    // True keeps the event from the items beneath, so a press that the face takes doesn't also
    // click the page.
    return input_->handle(e, stageFrame());
}

} // namespace tarvik
