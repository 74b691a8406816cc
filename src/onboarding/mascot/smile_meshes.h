#pragma once

#include "onboarding/mascot/prop_glyphs.h"
#include "onboarding/mascot/tube_mesh.h"

#include <QFuture>
#include <QObject>

#include <array>
#include <functional>
#include <span>
#include <vector>

class QPainterPath;
class QThreadPool;

namespace tarvik {

struct FeatureMeshes {
    TubeMesh::Mesh shell;
    TubeMesh::Mesh core;
};

// The nose's outline in the face artwork's path data.
extern const char16_t* const kSmileNosePathData;

// The sub-paths of a path, split at its move-tos.
std::vector<QPainterPath> splitSubpaths(const QPainterPath& path);
// The nose from face artwork path data: the sub-path whose box holds (160, 120), closed.
QPainterPath nosePath(QStringView artwork);
FeatureMeshes buildNoseMeshes(QStringView artwork);
// The meshes of one eye or the mouth from its pieces.
FeatureMeshes buildFeatureMeshes(std::span<const SmileVec8> pieces);

// The pool every mascot mesh is built on.
QThreadPool& smileMeshPool();
// Built once per process, on first use, and shared by every stage.
QFuture<FeatureMeshes> sharedNoseMeshes();
QFuture<std::vector<PropGlyphMeshes>> sharedPropGlyphMeshes();

// The eyes' and the mouth's meshes follow their shapes: one build per feature at a time,
// results kept until the frame takes them. Destroying the pipeline drops builds in flight.
class SmileMeshPipeline : public QObject {
    Q_OBJECT
public:
    static constexpr int kFeatures = 3;  // left eye, right eye, mouth
    using Builder = std::function<QFuture<FeatureMeshes>(std::vector<SmileVec8>)>;

    // Without a builder, builds run on the mascot's pool.
    explicit SmileMeshPipeline(Builder builder = {}, QObject* parent = nullptr);
    ~SmileMeshPipeline() override;

    void request(int part, std::span<const SmileVec8> pieces);
    // Finished meshes not yet taken, by feature.
    std::vector<std::pair<int, FeatureMeshes>> takeDeliveries();
    // Every feature is built again at its next request.
    void reset();
    bool isBuilding(int part) const;

private:
    struct Slot;
    Builder builder_;
    std::array<std::unique_ptr<Slot>, kFeatures> slots_;
    std::uint64_t generation_ = 0;
};

} // namespace tarvik
