#pragma once

#include "glass/buttons/glass_frame_ticker.h"
#include "glass/buttons/glass_native_output.h"
#include "glass/buttons/glass_warp_driver.h"
#include "glass/buttons/goo/glass_goo_link.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tarvik {

// The motion of one glass button: press and grow springs and its pointer pull.
struct GlassButtonState {
    double height = 0.0;
    bool engaged = false;
    std::optional<QPointF> pointer;     // button coordinates, none after a release
    std::optional<QPointF> lastPointer; // survives a release: the press light sits there
    std::optional<QPointF> origin;      // where the press's first move was
    bool dragged = false;
    double press = 0.0;
    double pressV = 0.0;
    double grow = 0.0;
    double growV = 0.0;
    GlassWarpDriver driver;
};

// What a group model needs from outside: a clock, a frame timer per ticker and the
// "freeGlass" switch. The defaults are the process's clock, a precise Qt timer and off.
struct GlassGroupDeps {
    MonotonicClock* clock = nullptr;
    std::function<std::unique_ptr<FrameTimer>()> makeTimer;
    std::function<bool()> freeGlass;
};

// One glass button group's per-button motion, advanced by its own ticker while anything
// moves. Only `tick` is observed: views that follow the springs read it, then the states.
class GlassButtonGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a glass button group")
    Q_PROPERTY(qint64 tick READ tick NOTIFY tickChanged)

public:
    explicit GlassButtonGroupModel(GlassGroupDeps deps = {}, QObject* parent = nullptr);
    ~GlassButtonGroupModel() override;

    qint64 tick() const { return tick_; }
    qint64 inputVersion() const { return inputVersion_; }

    // The stored state, or the default (height 0, all at rest) without storing one.
    GlassButtonState state(const QUuid& id) const;
    bool hasState(const QUuid& id) const { return states_.contains(id); }
    const QHash<QUuid, GlassButtonState>& states() const { return states_; }

    // A press begins or ends. A height that is not finite is refused.
    void setEngaged(const QUuid& id, bool engaged, double height);
    // The pointer over the button (its own coordinates); drives drags while engaged. A point
    // or height that is not finite is refused.
    void movePointer(const QUuid& id, QPointF p, double height);
    // Forgets the state and the rectangle; the goo skins stay until the next rebuild.
    void remove(const QUuid& id);
    // Advances every state one frame; true while any still moves.
    bool step(double dt, double now);

    GlassFrameTicker& ticker() { return ticker_; }
    const GlassFrameTicker& ticker() const { return ticker_; }

    // Caches written by the glass drawing, never observed.
    QHash<QUuid, QRectF> rects;
    std::optional<std::pair<GlassNativeMemoKey, GlassNativeOutput>> nativeMemo;
    QHash<QUuid, std::vector<GlassGooLink::Skin>> gooSkins;

Q_SIGNALS:
    void tickChanged();

private:
    void write(const QUuid& id, const GlassButtonState& s);
    void feedPointerDelta(GlassButtonState& s, const QUuid& id, QPointF delta);

    GlassGroupDeps deps_;
    GlassFrameTicker ticker_;
    QHash<QUuid, GlassButtonState> states_;
    qint64 tick_ = 0;
    qint64 inputVersion_ = 0;
};

namespace glass_buttons {

// How far a button's glass grows on each side: max(grow, -0.5) x min(height, 56) x 0.085.
double growPadding(double grow, double height);

} // namespace glass_buttons

} // namespace tarvik
