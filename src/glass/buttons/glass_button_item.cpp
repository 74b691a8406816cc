/*
 * Ties one button's press, hover and geometry to its entry in a group model, and turns the model's
 * motion back into a content transform and redraw signals. Changes to the pressed state, the
 * parent or scene and the tracker's release meet in reevaluate, which works out whether the button
 * is engaged and tells the model. The model answers through tickChanged, which onTick reads. Group
 * lookup and press evaluation wait for componentComplete. The id made at construction keys both
 * the frame registered with the root and the state in the model, and leaveGroup removes both.
 */
#include "glass_button_item.h"

#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_button_group_root.h"
#include "glass/buttons/glass_button_services.h"
#include "glass/buttons/glass_press_motion.h"
#include "glass/buttons/press_pointer_tracker.h"
#include "glass/renderer/backdrop/glass_environment.h"

#include <cmath>

namespace tarvik {

namespace {

std::optional<double> finiteNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

GlassButtonItem::GlassButtonItem(QQuickItem* parent) : QQuickItem(parent), id_(QUuid::createUuid())
{
    // Takes no mouse buttons, so presses reach the control this item decorates; the pressed state
    // comes in through the properties instead.
    setAcceptedMouseButtons(Qt::NoButton);
    // Reduced motion vetoes engagement, so switching it on in mid-press must let the button go at
    // once.
    connect(&GlassEnvironment::instance(), &GlassEnvironment::reduceMotionChanged, this, [this] { reevaluate(); });
}

GlassButtonItem::~GlassButtonItem()
{
    // The tracker goes first: it runs no callback while the item is torn down.
    tracker_.reset();
    // Either the model or the root may be gone by now; their QPointers then read null and that
    // removal is skipped.
    leaveGroup();
}

void GlassButtonItem::setChromeHeight(double h)
{
    if (height_ == h)
        return;
    height_ = h;
    Q_EMIT chromeHeightChanged();
    report();
    Q_EMIT lookChanged();
}

void GlassButtonItem::setTint(const QColor& c)
{
    if (tint_ == c)
        return;
    tint_ = c;
    Q_EMIT tintChanged();
    Q_EMIT lookChanged();
}

QVariant GlassButtonItem::pressedOverride() const
{
    return pressed_ ? QVariant(*pressed_) : QVariant();
}

void GlassButtonItem::setPressedOverride(const QVariant& v)
{
    const std::optional<bool> next = v.isValid() && !v.isNull() ? std::optional<bool>(v.toBool()) : std::nullopt;
    if (next == pressed_)
        return;
    pressed_ = next;
    Q_EMIT pressedOverrideChanged();
    reevaluate();
}

QVariant GlassButtonItem::cornerRadiusValue() const
{
    return cornerRadius_ ? QVariant(*cornerRadius_) : QVariant();
}

void GlassButtonItem::setCornerRadiusValue(const QVariant& v)
{
    const std::optional<double> next = finiteNumber(v);
    if (next == cornerRadius_)
        return;
    cornerRadius_ = next;
    Q_EMIT cornerRadiusChanged();
    report();
    Q_EMIT lookChanged();
}

void GlassButtonItem::setActive(bool on)
{
    if (active_ == on)
        return;
    active_ = on;
    Q_EMIT activeChanged();
    if (!on) {
        // A held press left set here would engage the button again on reactivation, even with
        // nothing pressing it.
        held_ = false;
        if (group_)
            group_->remove(id_);
    }
    report();
    reevaluate();
    Q_EMIT lookChanged();
}

void GlassButtonItem::setOwnRoot(GlassButtonGroupRoot* root)
{
    if (ownRoot_ == root)
        return;
    if (ownRoot_)
        disconnect(ownRoot_, nullptr, this, nullptr);
    ownRoot_ = root;
    // Watched even while inactive or unused, because becoming active can make this root the
    // button's group.
    if (root)
        connect(root, &GlassButtonGroupRoot::activeChanged, this, &GlassButtonItem::resolveGroup);
    Q_EMIT ownRootChanged();
    resolveGroup();
}

GlassButtonGroupRoot* GlassButtonItem::ownRoot() const
{
    return ownRoot_;
}

GlassButtonGroupModel* GlassButtonItem::group() const
{
    return group_;
}

GlassButtonGroupRoot* GlassButtonItem::groupRoot() const
{
    return root_;
}

bool GlassButtonItem::lightPlaced() const
{
    if (!group_)
        return false;
    const GlassButtonState s = group_->state(id_);
    return s.pointer || s.lastPointer;
}

void GlassButtonItem::componentComplete()
{
    QQuickItem::componentComplete();
    // Set before the calls below, since resolveGroup and reevaluate return at once while it is
    // false.
    complete_ = true;
    resolveGroup();
    resolvePressedSource();
    reevaluate();
}

void GlassButtonItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (!complete_)
        return;
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        resolveGroup();
        resolvePressedSource();
        reevaluate();
    }
}

void GlassButtonItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (root_)
        root_->framesMoved();
    // The press transform is computed from the size, so a resize needs it anew; a plain move
    // changes only the mapped frame.
    if (newGeometry.size() != oldGeometry.size())
        onTick();
}

// An active enclosing root wins over ownRoot_, which counts only while it is active itself. If
// root and model are both unchanged, nothing is touched, so a press under way keeps its entry in
// the model.
void GlassButtonItem::resolveGroup()
{
    if (!complete_)
        return;
    GlassButtonGroupRoot* root = GlassButtonGroupRoot::enclosing(this);
    if (!root && ownRoot_ && ownRoot_->isActive())
        root = ownRoot_;
    GlassButtonGroupModel* model = root ? root->model() : nullptr;
    if (root == root_ && model == group_)
        return;
    // Has to run while root_ and group_ still name the old group, because the old entry and frame
    // are removed through them.
    leaveGroup();
    root_ = root;
    group_ = model;
    if (root) {
        groupConnections_ << connect(root, &GlassButtonGroupRoot::activeChanged, this, &GlassButtonItem::resolveGroup);
    }
    if (model)
        groupConnections_ << connect(model, &GlassButtonGroupModel::tickChanged, this, &GlassButtonItem::onTick);
    watchAncestors();
    report();
    Q_EMIT groupChanged();
    // A press that moved to another group starts there again.
    if (engagedNow_ && group_)
        group_->setEngaged(id_, true, height_);
    onTick();
}

// Connections go first, so that a tick raised by the removal cannot reach onTick while group_ is
// still set. The pointers are cleared last because the removals need them.
void GlassButtonItem::leaveGroup()
{
    for (const auto& c : std::as_const(groupConnections_))
        disconnect(c);
    groupConnections_.clear();
    for (const auto& c : std::as_const(ancestorConnections_))
        disconnect(c);
    ancestorConnections_.clear();
    if (group_)
        group_->remove(id_);
    if (root_)
        root_->unregisterButton(id_);
    group_ = nullptr;
    root_ = nullptr;
}

// If the group is an ownRoot_ that is not an ancestor, the walk never meets it and goes on to the
// top of the item tree.
void GlassButtonItem::watchAncestors()
{
    for (const auto& c : std::as_const(ancestorConnections_))
        disconnect(c);
    ancestorConnections_.clear();
    if (!root_)
        return;
    // Qt tells nobody when an ancestor moves: the items between this one and the group's
    // root are watched, so the frame is mapped again in the frame they move.
    for (QQuickItem* p = parentItem(); p && p != root_; p = p->parentItem()) {
        // Size matters as well as position: an ancestor scaled or rotated about its centre shifts
        // its children when it is resized.
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged}) {
            ancestorConnections_ << connect(p, signal, this, [this] {
                if (root_)
                    root_->framesMoved();
            });
        }
    }
}

void GlassButtonItem::resolvePressedSource()
{
    GlassButtonGroupAttached* source = GlassButtonGroupAttached::pressedSource(this);
    if (source == pressedSource_)
        return;
    // Only one source is followed at a time; a replaced one would otherwise keep triggering
    // reevaluate.
    disconnect(pressedConnection_);
    pressedSource_ = source;
    if (source)
        pressedConnection_ =
            connect(source, &GlassButtonGroupAttached::pressedChanged, this, &GlassButtonItem::reevaluate);
}

// Does nothing without a root. resolveGroup calls it again once one is found, which is when a
// height or radius set earlier gets reported.
void GlassButtonItem::report()
{
    if (!root_)
        return;
    if (active_)
        root_->registerButton(id_, this, height_, cornerRadius_);
    else
        root_->unregisterButton(id_);
}

// Engagement can outlast the pressed state. Pressing sets pressedNow_ and held_; when pressed
// falls, held_ alone keeps the button engaged; the tracker's onUp then clears held_ and calls here
// again, which lets go.
void GlassButtonItem::reevaluate()
{
    if (!complete_)
        return;
    // A source that was deleted or reset no longer decides, and another one above may now apply.
    if (!pressedSource_ || !pressedSource_->isPressedSet())
        resolvePressedSource();
    const bool envPressed = pressedSource_ && pressedSource_->isPressedSet() && pressedSource_->pressed();
    // The button's own override beats the attached value both ways: an override of false with an
    // attached true gives false.
    const bool pressedNow = active_ && pressed_.value_or(envPressed);
    if (pressedNow != pressedNow_) {
        pressedNow_ = pressedNow;
        // Set only as the press begins. If it were set on each pass, the reevaluate after onUp
        // would hold the button again while pressed is still true, and it would stay engaged
        // afterwards.
        if (pressedNow)
            held_ = true;
    }
    const bool reduceMotion = GlassEnvironment::instance().reduceMotion();
    const bool engagedNow = active_ && (pressedNow_ || held_) && !reduceMotion;
    if (engagedNow != engagedNow_) {
        // Stored before the calls below, so a handler that leads back here sees no change and the
        // haptic is not played twice.
        engagedNow_ = engagedNow;
        engagedChangedTo(engagedNow);
        Q_EMIT engagedChanged();
    }
    // The tracker is made at the first engagement; from then on it must also hear when engagement
    // ends.
    if (engagedNow_ || tracker_)
        ensureTracker().update(engagedNow_);
}

// The last hover point is sent before the press starts, so the model has a position for it. The
// haptic belongs to this path only: a press carried into another group by resolveGroup engages
// there without one.
void GlassButtonItem::engagedChangedTo(bool engaged)
{
    if (!group_)
        return;
    if (engaged && hoverPoint_)
        group_->movePointer(id_, *hoverPoint_, height_);
    group_->setEngaged(id_, engaged, height_);
    if (engaged)
        GlassButtonServices::instance().performEngageHaptic();
}

PressPointerTracker& GlassButtonItem::ensureTracker()
{
    if (!tracker_) {
        tracker_ = std::make_unique<PressPointerTracker>(this, GlassButtonServices::instance().monitors(),
                                                         [] { return GlassButtonServices::instance().pointerLocation(); });
        // A known hover point is preferred to the position the tracker starts with.
        tracker_->onStart = [this](QPointF p) {
            if (group_)
                group_->movePointer(id_, hoverPoint_.value_or(p), height_);
        };
        tracker_->onMove = [this](QPointF p) {
            if (group_)
                group_->movePointer(id_, p, height_);
        };
        tracker_->onUp = [this](bool inside) {
            // If pressed has already fallen, reevaluate now disengages; otherwise the button stays
            // engaged until it does.
            held_ = false;
            if (!inside)
                setHovering(false);
            reevaluate();
        };
    }
    return *tracker_;
}

void GlassButtonItem::hoverAt(QPointF p)
{
    hoverPoint_ = p;
    // The pointer is back, so a pending exit watch must not end this hover.
    if (tracker_)
        tracker_->disarmExitWatch();
    setHovering(true);
}

// An end reported while the tracker still finds the pointer inside is not believed: hovering stays
// on and the exit watch ends it later. Without a tracker, as before the first engagement, the end
// is taken at once.
void GlassButtonItem::hoverEnded()
{
    if (tracker_ && window()) {
        if (const auto p = tracker_->pointerInView(); p && tracker_->contains(*p)) {
            QPointer<GlassButtonItem> self(this);
            tracker_->armExitWatch([self] {
                if (!self)
                    return;
                self->hoverPoint_.reset();
                self->setHovering(false);
            });
            return;
        }
    }
    hoverPoint_.reset();
    setHovering(false);
}

void GlassButtonItem::setHovering(bool on)
{
    if (hovering_ == on)
        return;
    hovering_ = on;
    Q_EMIT hoveringChanged();
    Q_EMIT hoverChange(on);
}

void GlassButtonItem::onTick()
{
    const GlassButtonState s = group_ ? group_->state(id_) : GlassButtonState();
    // For example, a scale of 1.0005 with a shift of 0.04 is replaced by identity below, while a
    // shift of 0.06 keeps the whole transform.
    QTransform motion = glass_press_motion::transform(s, size());
    // Springs end a hair from rest; text drawn through a transform renders differently, so
    // a label moved by less than a twentieth of a point is drawn as it lies.
    if (std::abs(motion.m11() - 1) < 1e-3 && std::abs(motion.m22() - 1) < 1e-3 && std::abs(motion.m12()) < 1e-3
        && std::abs(motion.m21()) < 1e-3 && std::abs(motion.dx()) < 0.05 && std::abs(motion.dy()) < 0.05)
        motion = QTransform();
    const QMatrix4x4 t(motion);
    if (t != contentTransform_) {
        contentTransform_ = t;
        Q_EMIT contentTransformChanged();
    }
    const auto point = s.pointer ? s.pointer : s.lastPointer;
    // The values compared with the last tick to decide on a redraw. -1e300 stands for no point, so
    // a light first placed at 0,0 still counts as a change.
    std::vector<double> look{s.height,
                             s.press,
                             s.grow,
                             s.driver.warp.pull.x(),
                             s.driver.warp.pull.y(),
                             s.driver.warp.pinInset,
                             double(s.driver.warp.pinned),
                             point ? point->x() : -1e300,
                             point ? point->y() : -1e300};
    // Goo links and a neighbour's light change with the whole group: redraw every frame.
    const bool goo = group_ && group_->gooSkins.contains(id_);
    // hadGoo_ gives one more redraw after the goo ends, so its last shape does not stay on screen;
    // after that only a changed look redraws.
    if (goo || hadGoo_ || look != lastLook_) {
        hadGoo_ = goo;
        lastLook_ = std::move(look);
        Q_EMIT lookChanged();
    }
}

} // namespace tarvik
