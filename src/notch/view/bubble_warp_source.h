#pragma once

#include "notch/outline/warp_follow.h"
#include "ui-kit/panel_animator.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvik {

class NotchViewModel;
class TarvikState;

// Where one panel's content learns the bubble's pull, pose and notch geometry. The pose
// and pull it presents move with the animation of the change that moved them; the rest
// changes at once. Holds the pointer model and the screen's state weakly.
class BubbleWarpSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per panel, made with it")
    Q_PROPERTY(QSizeF notchSize READ notchSize WRITE setNotchSize NOTIFY notchSizeChanged)
    Q_PROPERTY(bool translucent READ translucent WRITE setTranslucent NOTIFY translucentChanged)
    Q_PROPERTY(double pose READ presentedPose NOTIFY presentedChanged)
    Q_PROPERTY(QPointF pull READ presentedPull NOTIFY presentedChanged)
public:
    // `animator`: where pose and pull are animated; none: they jump.
    explicit BubbleWarpSource(PanelAnimator* animator = nullptr, QObject* parent = nullptr);
    ~BubbleWarpSource() override;

    // The source of views outside any panel: nothing attached, pose 1, no pull.
    static BubbleWarpSource* defaultSource();

    void attach(NotchViewModel* model, TarvikState* state);
    QSizeF notchSize() const { return notchSize_; }
    void setNotchSize(const QSizeF& size);
    bool translucent() const { return translucent_; }
    void setTranslucent(bool on);
    // The introduction's look-morph pose while it shows; none reads 1.
    std::function<double()> introPose;
    // The introduction's look is being picked: its veil follows the pose.
    std::function<bool()> introMorphing;
    // That pose moved: it is followed at once (it animates itself).
    void introPoseChanged() { follow(std::nullopt); }

    // What the content follows, as it stands and as it is shown now.
    Driven drive() const;
    Driven presented() const;
    double presentedPose() const { return presented().pose; }
    QPointF presentedPull() const { return presented().warp.pull; }

Q_SIGNALS:
    void notchSizeChanged();
    void translucentChanged();
    void presentedChanged();

private:
    void follow(const std::optional<Spring>& animation);
    void followState();
    void followModel();

    QPointer<PanelAnimator> animator_;
    QPointer<NotchViewModel> model_;
    QPointer<TarvikState> state_;
    QSizeF notchSize_;
    bool translucent_ = false;
    Driven target_;
    PanelAnimator::Id pose_ = -1;
    PanelAnimator::Id pullX_ = -1;
    PanelAnimator::Id pullY_ = -1;
    QList<QMetaObject::Connection> links_;
};

// Moves an item inside the "bubble-warp-content" space with the pulled bubble, never
// shrinking it: the warp's displacement and stretch at the item's centre. An item outside
// that space is left alone, unless it is an overlay: drawn over the space from outside it
// (so not cut to it), measured in it all the same.
class BubbleWarpContent : public QQuickTransform {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvik::BubbleWarpSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QQuickItem* space READ space WRITE setSpace NOTIFY spaceChanged)
    Q_PROPERTY(bool overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
public:
    explicit BubbleWarpContent(QObject* parent = nullptr);

    BubbleWarpSource* source() const { return source_; }
    void setSource(BubbleWarpSource* source);
    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* item);
    QQuickItem* space() const { return space_; }
    void setSpace(QQuickItem* item);
    bool overlay() const { return overlay_; }
    void setOverlay(bool on);

    // The transform applied now, in the target's own coordinates.
    QTransform currentTransform() const;
    void applyTo(QMatrix4x4* matrix) const override;

Q_SIGNALS:
    void sourceChanged();
    void targetChanged();
    void spaceChanged();
    void overlayChanged();

private:
    void watch(QQuickItem* item, QList<QMetaObject::Connection>& links);

    QPointer<BubbleWarpSource> source_;
    QPointer<QQuickItem> target_;
    QPointer<QQuickItem> space_;
    bool overlay_ = false;
    QMetaObject::Connection sourceLink_;
    QList<QMetaObject::Connection> targetLinks_;
    QList<QMetaObject::Connection> spaceLinks_;
};

} // namespace tarvik
