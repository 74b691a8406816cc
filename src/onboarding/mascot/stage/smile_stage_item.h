#pragma once

#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_pose.h"
#include "onboarding/mascot/stage_input.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvik {

class FramePump;
class PointerLocation;
class Scheduler;
class SmileDirector;
class SmileMeshPipeline;
class SmileRandom;
class SmileRig;
class TouchpadContacts;
struct FeatureMeshes;
struct PropGlyphMeshes;

// What the stage takes from outside; the panel environment provides them in the program.
struct SmileStageServices {
    Scheduler* clock = nullptr;
    PointerLocation* pointer = nullptr;
    TouchpadContacts* touchpad = nullptr;
};

// The mascot's stage: owns the director, steps it once per frame of its window while it
// is rigged, in a window and visible, feeds the scene rig and turns the window's mouse
// events into the face's input. It takes no input itself: clicks beside the face reach
// whatever lies beneath.
class SmileStageItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SmileStage)
    Q_PROPERTY(double smileHeight READ smileHeight WRITE setSmileHeight NOTIFY smileHeightChanged)
    Q_PROPERTY(QVariant target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool again READ again WRITE setAgain NOTIFY againChanged)
    Q_PROPERTY(tarvik::SmileRig* rig READ rig CONSTANT)
    Q_PROPERTY(bool rigged READ rigged NOTIFY riggedChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(double haloOpacity READ haloOpacity NOTIFY glowChanged)
    Q_PROPERTY(double washOpacity READ washOpacity NOTIFY glowChanged)
    Q_PROPERTY(QRectF washFrame READ washFrame NOTIFY glowChanged)
    Q_PROPERTY(double haloBlurRadius READ haloBlurRadius NOTIFY smileHeightChanged)
    Q_PROPERTY(double haloBloomRadius READ haloBloomRadius NOTIFY smileHeightChanged)
    Q_PROPERTY(QUrl washSource READ washSource NOTIFY washSourceChanged)
    // Whether the tubes are lit by the environment image: known once the window has rendered.
    Q_PROPERTY(bool lightProbe READ lightProbe NOTIFY lightProbeChanged)

public:
    explicit SmileStageItem(QQuickItem* parent = nullptr);
    ~SmileStageItem() override;

    // Tests give their own clock, pointer and contacts; otherwise the panel environment's.
    void setServices(const SmileStageServices& services);

    double smileHeight() const { return smileHeight_; }
    void setSmileHeight(double height);
    QVariant target() const { return target_; }
    void setTarget(const QVariant& target);
    bool again() const { return again_; }
    void setAgain(bool again);
    SmileRig* rig() const { return rig_; }
    bool rigged() const { return director_ != nullptr; }
    bool running() const { return pump_ != nullptr; }
    double haloOpacity() const { return haloOpacity_; }
    double washOpacity() const { return washOpacity_; }
    QRectF washFrame() const { return washFrame_; }
    double haloBlurRadius() const;
    double haloBloomRadius() const;
    QUrl washSource() const { return washSource_; }
    bool lightProbe() const { return lightProbe_; }

    // One frame; the pose, or none without a stage (no director, window or valid height).
    std::optional<SmilePose> tick();
    // Puts the built meshes into service and starts the face.
    void install(const FeatureMeshes& nose, const std::vector<PropGlyphMeshes>& glyphs);
    SmileDirector* director() const { return director_.get(); }
    StageInput& input() { return *input_; }
    SmileMeshPipeline& meshes() { return *meshes_; }
    // One contact frame from the touchpad (also what tests feed).
    void handleTouchpad(std::span<const SmileVec2> fingers, double pressure);
    // The window's mouse events: true when the face takes one.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void smileHeightChanged();
    void targetChanged();
    void againChanged();
    void riggedChanged();
    void runningChanged();
    void glowChanged();
    void washSourceChanged();
    void lightProbeChanged();
    // The entrance brought the face into place; once per stage.
    void arrive();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    class Port;

    void startUp();
    void enterWindow(QQuickWindow* window);
    void updatePump();
    void stopPump();
    bool stageShown() const;
    StageFrame stageFrame() const;
    SmileVec2 pointerFacePoint() const;
    Scheduler* clock() const;
    PointerLocation* pointerSource() const;
    TouchpadContacts* touchpadSource() const;
    void askRenderer(QQuickWindow* window);
    void setLightProbe(bool on);
    void writeGlow(const SmilePose& pose, double time, bool reduceMotion);

    std::optional<SmileStageServices> services_;
    double smileHeight_ = 56.0;
    QVariant target_;
    bool again_ = false;
    bool againRead_ = false;
    bool arrived_ = false;
    bool completed_ = false;
    bool startedUp_ = false;

    SmileRig* rig_ = nullptr;
    std::unique_ptr<SmileRandom> random_;
    SmileBehaviour behaviour_;
    std::unique_ptr<SmileDirector> director_;
    std::unique_ptr<Port> port_;
    std::unique_ptr<StageInput> input_;
    std::unique_ptr<ClickCounter> clicks_;
    SmileMeshPipeline* meshes_ = nullptr;
    std::unique_ptr<FramePump> pump_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickWindow> drawnIn_; // the last window, kept after the stage leaves it
    QMetaObject::Connection windowShown_;
    QMetaObject::Connection windowRetry_;

    double last_ = 0.0;
    SmileVec2 angle_;
    SmileVec2 velocity_;
    QPointF lastSpot_;
    SmileVec2 offset_;
    double haloOpacity_ = 0.0;
    double washOpacity_ = 0.0;
    QRectF washFrame_;
    QUrl washSource_;
    bool lightProbe_ = false;
    QPointF loggedCentre_;
    QRectF loggedTarget_;
    QElapsedTimer sinceCreated_;
    bool firstFrameLogged_ = false;
};

} // namespace tarvik
