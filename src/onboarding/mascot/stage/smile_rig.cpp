/*
 * Turns poses into the values the scene's nodes bind to and hands finished meshes to the geometry
 * objects. The constructor makes every geometry and prop slot once; the install methods only
 * refill them, in any order. apply() converts a whole pose, radians to degrees and the features' y
 * down to y up, and announces it with one signal at the end, while each prop slot announces
 * itself.
 */
#include "onboarding/mascot/stage/smile_rig.h"

#include "onboarding/mascot/stage/smile_mesh_geometry.h"
#include "onboarding/mascot/stage_rules.h"

#include <QtMath>

namespace tarvik {

namespace {

// The features' anchors in face units (y down): left eye, right eye, mouth.
constexpr std::array<QPointF, 3> kFeatureAnchors{QPointF(25.5, 47.5), QPointF(322.5, 47.5), QPointF(174, 318)};
// The nose stands turned in front of the face: (pitch, yaw, roll) in degrees.
constexpr double kNosePitch = -5.0;
constexpr double kNoseYaw = -55.0;
constexpr double kNoseRoll = 5.0;

// Keeps NaN and infinity out of the node transforms: positions, angles and opacities fall back to
// 0, scales to 1 and shifted features to their anchor.
float finiteF(double v, double fallback = 0.0)
{
    return float(std::isfinite(v) ? v : fallback);
}

QList<QObject*> makeGeometries(QObject* owner, int count)
{
    QList<QObject*> list;
    for (int i = 0; i < count; ++i) {
        auto* g = new SmileMeshGeometry;
        // Only the QObject parent is set: the rig is no QQuick3DObject, so the geometry's
        // constructor can't take it.
        g->setParent(owner);
        list.append(g);
    }
    return list;
}

} // namespace

void SmilePropSlot::hide()
{
    // A slot already hidden stays silent, so the unused part of the pool wakes no bindings each
    // frame.
    if (!shown_) return;
    shown_ = false;
    emit changed();
}

void SmilePropSlot::show(const SmilePose::Prop& p, double poseOpacity)
{
    shown_ = true;
    // Kept within the per-kind geometry lists, which hold kPropKindCount entries each.
    kind_ = std::clamp(int(p.kind), 0, kPropKindCount - 1);
    position_ = QVector3D(finiteF(p.position.x), finiteF(p.position.y), finiteF(p.position.z));
    scale_ = finiteF(p.scale, 1.0);
    roll_ = qRadiansToDegrees(finiteF(p.roll));
    // Props fade with the head: a prop at 0.8 in a pose at 0.5 shows at 0.4.
    opacity_ = std::clamp(finiteF(p.opacity * poseOpacity), 0.0f, 1.0f);
    emit changed();
}

SmileRig::SmileRig(QObject* parent) : QObject(parent)
{
    for (int i = 0; i < kPropSlots; ++i) props_.append(new SmilePropSlot(this));
    shells_ = makeGeometries(this, 4);
    cores_ = makeGeometries(this, 4);
    haloCores_ = makeGeometries(this, 4);
    propShells_ = makeGeometries(this, kPropKindCount);
    propCores_ = makeGeometries(this, kPropKindCount);
    haloPropCores_ = makeGeometries(this, kPropKindCount);
    // apply() assigns these by index, so the three entries have to exist before the first pose.
    for (const QPointF& a : kFeatureAnchors) featurePositions_.append(QVector3D(a.x(), -a.y(), 0));
}

SmileRig::~SmileRig() = default;

QList<QVector3D> SmileRig::featureAnchors() const
{
    QList<QVector3D> out;
    for (const QPointF& a : kFeatureAnchors) out.append(QVector3D(a.x(), -a.y(), 0));
    return out;
}

void SmileRig::setMesh(QObject* geometry, const TubeMesh::Mesh& mesh)
{
    static_cast<SmileMeshGeometry*>(geometry)->setMesh(mesh);
}

void SmileRig::installNose(const FeatureMeshes& nose)
{
    setMesh(shells_[kNose], nose.shell);
    setMesh(cores_[kNose], nose.core);
    setMesh(haloCores_[kNose], nose.core);
    // The nose turns about the centre of its box.
    QVector3D lo, hi;
    if (!nose.shell.positions.empty()) {
        // Only x and y are measured, so the pivot has z 0: x from 10 to 30 and y from -8 to 4 give
        // (20, -2, 0). Without a shell it is the origin.
        lo = hi = QVector3D(nose.shell.positions[0].x, nose.shell.positions[0].y, 0);
        for (const auto& p : nose.shell.positions) {
            lo = QVector3D(std::min(lo.x(), p.x), std::min(lo.y(), p.y), 0);
            hi = QVector3D(std::max(hi.x(), p.x), std::max(hi.y(), p.y), 0);
        }
    }
    noseCentre_ = (lo + hi) / 2;
    noseRotation_ = QVector3D(kNosePitch, kNoseYaw, kNoseRoll);
    emit installed();
}

void SmileRig::installGlyphs(const std::vector<PropGlyphMeshes>& glyphs)
{
    // Kinds past the end of the list keep their meshes, so an empty list blanks no glyphs that
    // came earlier.
    for (int k = 0; k < kPropKindCount && k < int(glyphs.size()); ++k) {
        setMesh(propShells_[k], glyphs[std::size_t(k)].shell);
        setMesh(propCores_[k], glyphs[std::size_t(k)].core);
        setMesh(haloPropCores_[k], glyphs[std::size_t(k)].core);
    }
}

void SmileRig::installFeature(int part, const FeatureMeshes& meshes)
{
    if (part < 0 || part >= 3) return;
    setMesh(shells_[part], meshes.shell);
    setMesh(cores_[part], meshes.core);
    setMesh(haloCores_[part], meshes.core);
}

void SmileRig::apply(const SmilePose& pose)
{
    headPosition_ = QVector3D(finiteF(pose.x), finiteF(pose.y), finiteF(pose.z));
    noseScale_ = finiteF(pose.noseScale, 1.0);
    // The pose's roll adds to the resting one: 0.1 radians gives 5 + 5.7, about 10.7 degrees.
    noseRotation_ = QVector3D(kNosePitch, kNoseYaw, kNoseRoll + qRadiansToDegrees(finiteF(pose.noseRoll)));
    headRotation_ = QVector3D(qRadiansToDegrees(finiteF(pose.pitch)), qRadiansToDegrees(finiteF(pose.yaw)),
                              qRadiansToDegrees(finiteF(pose.roll)));
    headScale_ = QVector3D(finiteF(pose.scale.x, 1), finiteF(pose.scale.y, 1), finiteF(pose.scale.z, 1));
    headOpacity_ = std::clamp(finiteF(pose.opacity), 0.0f, 1.0f);
    const double glow = std::isfinite(pose.glow) ? std::max(pose.glow, 0.0) : 0.0;
    coreIntensity_ = StageRules::coreIntensity(glow);
    glassEmission_ = StageRules::glassEmission(glow);

    for (int i = 0; i < kPropSlots; ++i) {
        auto* slot = static_cast<SmilePropSlot*>(props_[i]);
        // The pool is fixed: pose props past the last slot are not shown.
        if (i >= int(pose.props.size())) slot->hide();
        else slot->show(pose.props[std::size_t(i)], headOpacity_);
    }
    for (int i = 0; i < 3; ++i) {
        const QPointF a = kFeatureAnchors[std::size_t(i)];
        // Only the eyes shift. With y turned up, a shift of (2, 3) moves the left eye from (25.5,
        // -47.5) to (27.5, -50.5).
        const SmileVec2 s = i < 2 ? pose.eyeShift[std::size_t(i)] : SmileVec2{};
        featurePositions_[i] = QVector3D(finiteF(a.x() + s.x, a.x()), finiteF(-a.y() - s.y, -a.y()), 0);
        featureScales_[i] = finiteF(pose.partScale[std::size_t(i)], 1.0);
        featureRolls_[i] = qRadiansToDegrees(finiteF(pose.partRoll[std::size_t(i)]));
    }
    emit poseChanged();
}

int SmileRig::shownProps() const
{
    int n = 0;
    for (QObject* o : props_) n += static_cast<SmilePropSlot*>(o)->shown();
    return n;
}

} // namespace tarvik
