/*
 * Turns face outlines into pairs of shell and core tube meshes on background threads. The nose and
 * the prop glyphs are each built once and shared through futures. The pipeline serves the shapes
 * that change: a request starts a build when the shape key differs, a watcher stores the result in
 * the feature's slot, and the caller collects it with takeDeliveries. Slots have no lock, so the
 * pipeline's methods belong on the thread that owns the object.
 */
#include "onboarding/mascot/smile_meshes.h"

#include "onboarding/mascot/smile_face.h"
#include "onboarding/mascot/stage_rules.h"
#include "onboarding/mascot/svg_path.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPainterPath>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace tarvik {

const char16_t* const kSmileNosePathData =
    u"M208.427 52.0027L208.698 101.912C209.006 160.375 208.822 189.963 191.806 207.955C174.885 225.846 149.092 "
    u"232.238 125.775 224.319L124.624 223.928C123.555 223.565 123.02 223.383 122.575 223.212C110.635 218.619 "
    u"104.396 205.47 108.391 193.317C108.427 193.205 108.472 193.073 108.562 192.81C108.651 192.546 108.696 "
    u"192.414 108.735 192.303C113.059 179.965 126.339 173.227 138.849 177.024C139.231 177.14 139.678 177.292 "
    u"140.571 177.595L141.533 177.922C145.819 179.378 150.546 178.67 154.219 176.024C160.073 171.805 160.03 "
    u"163.745 159.943 147.624L159.456 56.9303C159.332 33.9261 159.27 22.424 166.378 15.2391C170.929 10.6387 "
    u"177.122 8.03466 183.593 7.99809H183.793C190.264 7.964 196.484 10.5013 201.085 15.0525C207.767 21.663 "
    u"208.288 32.0739 208.427 52.0027Z";

std::vector<QPainterPath> splitSubpaths(const QPainterPath& path)
{
    std::vector<QPainterPath> parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            parts.emplace_back();
            parts.back().setFillRule(Qt::WindingFill);
            parts.back().moveTo(e);
            break;
        case QPainterPath::LineToElement:
            if (!parts.empty()) parts.back().lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // Qt stores one curve as three elements, so a curve at index 5 reads 5, 6 and 7, and
            // the extra step of 2 makes the loop go on at 8.
            if (!parts.empty() && i + 2 < path.elementCount())
                parts.back().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return parts;
}

QPainterPath nosePath(QStringView artwork)
{
    for (const QPainterPath& part : splitSubpaths(parseSVGPath(artwork))) {
        // The first match wins. Artwork with no match gives an empty path, which buildNoseMeshes
        // turns into empty meshes.
        if (part.boundingRect().contains(QPointF(160, 120))) return SmileFace::closedPath(part, 24);
    }
    return QPainterPath();
}

FeatureMeshes buildNoseMeshes(QStringView artwork)
{
    const QPainterPath nose = nosePath(artwork);
    if (nose.isEmpty()) return {};
    auto [shell, core] = TubeMesh::buildShellAndCore(nose, nose.boundingRect().adjusted(-2, -2, 2, 2), 2);
    return {std::move(shell), std::move(core)};
}

FeatureMeshes buildFeatureMeshes(std::span<const SmileVec8> pieces)
{
    const QPainterPath path = SmileFace::partPath(pieces, 24);
    if (path.isEmpty()) return {};
    auto [shell, core] = TubeMesh::buildShellAndCore(path, TubeMesh::evenBounds(path.boundingRect()), 2);
    return {std::move(shell), std::move(core)};
}

QThreadPool& smileMeshPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("tarvik.mascot.meshes"));
        // Half the cores but at least two threads: 16 cores give 8, 2 cores still give 2.
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        p->setExpiryTimeout(2000);
        // A build still running as the program ends would paint on while the libraries' own
        // statics are torn down: the application waits for it as it goes, and drops the rest.
        qAddPostRoutine([] {
            // Clearing comes first, as waitForDone would otherwise also sit through the queued
            // builds.
            smileMeshPool().clear();
            smileMeshPool().waitForDone();
        });
        return p;
    }();
    return *pool;
}

QFuture<FeatureMeshes> sharedNoseMeshes()
{
    static const QFuture<FeatureMeshes> nose =
        QtConcurrent::run(&smileMeshPool(), [] { return buildNoseMeshes(QStringView(kSmileNosePathData)); });
    return nose;
}

QFuture<std::vector<PropGlyphMeshes>> sharedPropGlyphMeshes()
{
    static const QFuture<std::vector<PropGlyphMeshes>> glyphs =
        QtConcurrent::run(&smileMeshPool(), [] { return buildPropGlyphMeshes(); });
    return glyphs;
}

struct SmileMeshPipeline::Slot {
    std::vector<int> built;
    // Tells a finished build apart from none yet, since an empty key would match a fresh slot.
    bool hasBuilt = false;
    bool building = false;
    std::optional<FeatureMeshes> delivered;
};

SmileMeshPipeline::SmileMeshPipeline(Builder builder, QObject* parent) : QObject(parent), builder_(std::move(builder))
{
    if (!builder_) {
        builder_ = [](std::vector<SmileVec8> pieces) {
            return QtConcurrent::run(&smileMeshPool(), [pieces = std::move(pieces)] { return buildFeatureMeshes(pieces); });
        };
    }
    for (auto& slot : slots_) slot = std::make_unique<Slot>();
}

SmileMeshPipeline::~SmileMeshPipeline() = default;

// Drops a request made while the feature is still building instead of queueing it. The caller has
// to ask again with the current shape; if its key differs from the one just built, a new build
// starts.
void SmileMeshPipeline::request(int part, std::span<const SmileVec8> pieces)
{
    if (part < 0 || part >= kFeatures) return;
    Slot& slot = *slots_[std::size_t(part)];
    std::vector<int> key = StageRules::shapeKey(pieces);
    if (slot.hasBuilt && slot.built == key) return;
    if (slot.building) return;
    slot.building = true;
    auto* watcher = new QFutureWatcher<FeatureMeshes>(this);
    const std::uint64_t generation = generation_;
    // Connected before setFuture, so that a build which has already finished still reports.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, part, generation, key = std::move(key)] {
        // Done before the generation check so that a stale build's watcher is freed too. The
        // watcher stays usable until control returns to the event loop.
        watcher->deleteLater();
        Slot& s = *slots_[std::size_t(part)];
        // A build started before a reset belongs to the previous rig.
        if (generation != generation_) return;
        s.building = false;
        // Recorded even when no result came, so the same shape is not tried again until another
        // one is built or reset is called.
        s.built = key;
        s.hasBuilt = true;
        if (watcher->future().resultCount() > 0) s.delivered = watcher->future().result();
    });
    watcher->setFuture(builder_(std::vector<SmileVec8>(pieces.begin(), pieces.end())));
}

std::vector<std::pair<int, FeatureMeshes>> SmileMeshPipeline::takeDeliveries()
{
    std::vector<std::pair<int, FeatureMeshes>> out;
    for (int i = 0; i < kFeatures; ++i) {
        Slot& slot = *slots_[std::size_t(i)];
        if (slot.delivered) {
            out.emplace_back(i, std::move(*slot.delivered));
            // A moved-from optional still holds a value, so without this the slot would be
            // delivered again.
            slot.delivered.reset();
        }
    }
    return out;
}

// Raising the generation makes the results of running builds be ignored, and the fresh slots no
// longer count as building, so the next request starts at once beside them. Results not yet taken
// are lost.
void SmileMeshPipeline::reset()
{
    ++generation_;
    for (auto& slot : slots_) *slot = Slot{};
}

bool SmileMeshPipeline::isBuilding(int part) const
{
    return part >= 0 && part < kFeatures && slots_[std::size_t(part)]->building;
}

} // namespace tarvik
