/*
 * Holds what the QML scene reads of the mascot: one object for head, nose and features, and a
 * fixed pool of slots for the props. C++ writes through the install methods and apply(), and QML
 * reads through properties whose signals divide the traffic: poseChanged for what a pose sets,
 * installed for the nose's pivot, and a signal of each slot's own for its prop. The object lists
 * are constant, so bindings keep the same geometries and slots while the contents change.
 */
#pragma once

#include "onboarding/mascot/prop_glyphs.h"
#include "onboarding/mascot/smile_meshes.h"
#include "onboarding/mascot/smile_pose.h"

#include <QObject>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <vector>

class QQuick3DGeometry;

namespace tarvik {

class SmileMeshGeometry;

// One slot of the prop pool as the scene shows it.
class SmilePropSlot : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int kind READ kind NOTIFY changed)
    Q_PROPERTY(QVector3D position READ position NOTIFY changed)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double roll READ roll NOTIFY changed)   // degrees
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
public:
    using QObject::QObject;
    // While this is false the other values are leftovers from the last prop shown.
    bool shown() const { return shown_; }
    int kind() const { return kind_; }
    QVector3D position() const { return position_; }
    double scale() const { return scale_; }
    double roll() const { return roll_; }
    double opacity() const { return opacity_; }
    void hide();
    // Multiplies poseOpacity into the prop's own opacity and emits changed() on every call, even
    // when the values are the same.
    void show(const SmilePose::Prop& prop, double poseOpacity);

Q_SIGNALS:
    // Shared by all six properties, so one emission re-evaluates every binding on the slot.
    void changed();

private:
    bool shown_ = false;
    // Position of the prop's meshes in the rig's per-kind lists, kept from 0 to kPropKindCount - 1
    // by show().
    int kind_ = 0;
    QVector3D position_;
    double scale_ = 1.0;
    double roll_ = 0.0;
    double opacity_ = 1.0;
};

// The scene side of the mascot: its meshes as geometry and every pose value the node trees
// bind to. Two trees read it: the tubes (shells and cores) and the halo (cores only), each
// with geometry objects of its own.
class SmileRig : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the stage")
    Q_PROPERTY(QVector3D headPosition READ headPosition NOTIFY poseChanged)
    Q_PROPERTY(QVector3D headRotation READ headRotation NOTIFY poseChanged)  // degrees
    Q_PROPERTY(QVector3D headScale READ headScale NOTIFY poseChanged)
    Q_PROPERTY(double headOpacity READ headOpacity NOTIFY poseChanged)
    Q_PROPERTY(double noseScale READ noseScale NOTIFY poseChanged)
    Q_PROPERTY(QVector3D noseRotation READ noseRotation NOTIFY poseChanged)  // degrees
    Q_PROPERTY(QVector3D noseCentre READ noseCentre NOTIFY installed)
    Q_PROPERTY(QList<QVector3D> featurePositions READ featurePositions NOTIFY poseChanged)
    Q_PROPERTY(QList<QVector3D> featureAnchors READ featureAnchors CONSTANT)
    Q_PROPERTY(QList<double> featureScales READ featureScales NOTIFY poseChanged)
    Q_PROPERTY(QList<double> featureRolls READ featureRolls NOTIFY poseChanged)  // degrees
    Q_PROPERTY(double coreIntensity READ coreIntensity NOTIFY poseChanged)
    Q_PROPERTY(double glassEmission READ glassEmission NOTIFY poseChanged)
    Q_PROPERTY(QList<QObject*> props READ props CONSTANT)
    // Geometry: [left eye, right eye, mouth, nose], and one per prop kind.
    Q_PROPERTY(QList<QObject*> shells READ shells CONSTANT)
    Q_PROPERTY(QList<QObject*> cores READ cores CONSTANT)
    Q_PROPERTY(QList<QObject*> haloCores READ haloCores CONSTANT)
    Q_PROPERTY(QList<QObject*> propShells READ propShells CONSTANT)
    Q_PROPERTY(QList<QObject*> propCores READ propCores CONSTANT)
    Q_PROPERTY(QList<QObject*> haloPropCores READ haloPropCores CONSTANT)

public:
    // The most props shown at once: with 16 in a pose, the last two are left out.
    static constexpr int kPropSlots = 14;
    // The nose's index in shells, cores and haloCores, after the three parts that installFeature()
    // takes.
    static constexpr int kNose = 3;

    // Creates all geometries and slots here, because QML may read a CONSTANT list once and keep
    // it.
    explicit SmileRig(QObject* parent = nullptr);
    ~SmileRig() override;

    void installNose(const FeatureMeshes& nose);
    // Emits nothing: the lists keep their objects, and each geometry tells the renderer of its new
    // data itself.
    void installGlyphs(const std::vector<PropGlyphMeshes>& glyphs);
    // Takes part 0, 1 or 2 and ignores other numbers, kNose included, since the nose needs its
    // pivot worked out too.
    void installFeature(int part, const FeatureMeshes& meshes);
    // Writes all the values before emitting poseChanged() once, so a binding never sees half of
    // one pose and half of another.
    void apply(const SmilePose& pose);

    QVector3D headPosition() const { return headPosition_; }
    QVector3D headRotation() const { return headRotation_; }
    QVector3D headScale() const { return headScale_; }
    double headOpacity() const { return headOpacity_; }
    double noseScale() const { return noseScale_; }
    QVector3D noseRotation() const { return noseRotation_; }
    QVector3D noseCentre() const { return noseCentre_; }
    QList<QVector3D> featurePositions() const { return featurePositions_; }
    // The resting positions with y up; featurePositions() has the eyes' shifts added.
    QList<QVector3D> featureAnchors() const;
    QList<double> featureScales() const { return featureScales_; }
    QList<double> featureRolls() const { return featureRolls_; }
    double coreIntensity() const { return coreIntensity_; }
    double glassEmission() const { return glassEmission_; }
    QList<QObject*> props() const { return props_; }
    QList<QObject*> shells() const { return shells_; }
    QList<QObject*> cores() const { return cores_; }
    QList<QObject*> haloCores() const { return haloCores_; }
    QList<QObject*> propShells() const { return propShells_; }
    QList<QObject*> propCores() const { return propCores_; }
    QList<QObject*> haloPropCores() const { return haloPropCores_; }

    int shownProps() const;

Q_SIGNALS:
    void poseChanged();
    void installed();

private:
    // The cast is unchecked, so geometry must come from one of the lists below.
    static void setMesh(QObject* geometry, const TubeMesh::Mesh& mesh);

    QVector3D headPosition_;
    QVector3D headRotation_;
    QVector3D headScale_{1, 1, 1};
    // Zero until the first apply(), so the head isn't shown before there is a pose.
    double headOpacity_ = 0.0;
    double noseScale_ = 1.0;
    QVector3D noseRotation_;
    QVector3D noseCentre_;
    QList<QVector3D> featurePositions_;
    // Three entries from the start, as apply() assigns by index and never appends.
    QList<double> featureScales_{1, 1, 1};
    QList<double> featureRolls_{0, 0, 0};
    double coreIntensity_ = 0.0;
    double glassEmission_ = 0.6;
    // Holds SmilePropSlot objects only; apply() and shownProps() cast them back unchecked. QObject
    // pointers let QML read the list.
    QList<QObject*> props_;
    QList<QObject*> shells_, cores_, haloCores_;
    QList<QObject*> propShells_, propCores_, haloPropCores_;
};

} // namespace tarvik
