#pragma once

#include <QColor>
#include <QMatrix4x4>
#include <QPointer>
#include <QQuickItem>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class GlassButtonGroupAttached;
class GlassButtonGroupModel;
class GlassButtonGroupRoot;
class PressPointerTracker;

// One glass button of a group: reports its frame, drives its entry in the group model from
// its press and the pointer, tracks hover (doubting a hover end while the pointer is still
// inside) and plays the engage haptic. It runs no action: the control it decorates does.
class GlassButtonItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double chromeHeight READ chromeHeight WRITE setChromeHeight NOTIFY chromeHeightChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    // A forced pressed state; undefined follows `GlassButtonGroup.pressed` from above.
    Q_PROPERTY(QVariant pressed READ pressedOverride WRITE setPressedOverride NOTIFY pressedOverrideChanged)
    // A corner radius; undefined gives capsule ends.
    Q_PROPERTY(QVariant cornerRadius READ cornerRadiusValue WRITE setCornerRadiusValue NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // The chrome's own group, used when no group encloses the button.
    Q_PROPERTY(GlassButtonGroupRoot* ownRoot READ ownRoot WRITE setOwnRoot NOTIFY ownRootChanged)
    Q_PROPERTY(bool engaged READ engaged NOTIFY engagedChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
    // The press light has a place to sit: the pointer or where it last was.
    Q_PROPERTY(bool lightPlaced READ lightPlaced NOTIFY lookChanged)
    Q_PROPERTY(QMatrix4x4 contentTransform READ contentTransform NOTIFY contentTransformChanged)
    Q_PROPERTY(GlassButtonGroupModel* group READ group NOTIFY groupChanged)

public:
    explicit GlassButtonItem(QQuickItem* parent = nullptr);
    ~GlassButtonItem() override;

    double chromeHeight() const { return height_; }
    void setChromeHeight(double h);
    QColor tint() const { return tint_; }
    void setTint(const QColor& c);
    QVariant pressedOverride() const;
    void setPressedOverride(const QVariant& v);
    QVariant cornerRadiusValue() const;
    void setCornerRadiusValue(const QVariant& v);
    std::optional<double> cornerRadius() const { return cornerRadius_; }
    bool isActive() const { return active_; }
    void setActive(bool on);
    GlassButtonGroupRoot* ownRoot() const;
    void setOwnRoot(GlassButtonGroupRoot* root);

    bool engaged() const { return engagedNow_; }
    bool hovering() const { return hovering_; }
    bool held() const { return held_; }
    bool lightPlaced() const;
    QMatrix4x4 contentTransform() const { return contentTransform_; }
    GlassButtonGroupModel* group() const;
    GlassButtonGroupRoot* groupRoot() const;
    const QUuid& id() const { return id_; }
    PressPointerTracker* tracker() const { return tracker_.get(); }

    // From the view's continuous hover, in this item's coordinates.
    Q_INVOKABLE void hoverAt(QPointF p);
    Q_INVOKABLE void hoverEnded();

Q_SIGNALS:
    void chromeHeightChanged();
    void tintChanged();
    void pressedOverrideChanged();
    void cornerRadiusChanged();
    void activeChanged();
    void ownRootChanged();
    void engagedChanged();
    void hoveringChanged();
    void lookChanged();
    void contentTransformChanged();
    void groupChanged();
    void hoverChange(bool hovering);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void resolveGroup();
    void resolvePressedSource();
    void watchAncestors();
    void reevaluate();
    void engagedChangedTo(bool engaged);
    void setHovering(bool on);
    void report();
    void onTick();
    void leaveGroup();
    PressPointerTracker& ensureTracker();

    QUuid id_;
    double height_ = 0;
    QColor tint_ = Qt::transparent;
    std::optional<bool> pressed_;
    std::optional<double> cornerRadius_;
    bool active_ = true;
    QPointer<GlassButtonGroupRoot> ownRoot_;
    QPointer<GlassButtonGroupRoot> root_;
    QPointer<GlassButtonGroupModel> group_;
    QPointer<GlassButtonGroupAttached> pressedSource_;
    QMetaObject::Connection pressedConnection_;
    QList<QMetaObject::Connection> groupConnections_;
    QList<QMetaObject::Connection> ancestorConnections_;

    bool complete_ = false;
    bool held_ = false;
    bool hovering_ = false;
    bool pressedNow_ = false;
    bool engagedNow_ = false;
    std::optional<QPointF> hoverPoint_;
    std::unique_ptr<PressPointerTracker> tracker_;
    QMatrix4x4 contentTransform_;
    std::vector<double> lastLook_;
    bool hadGoo_ = false;
};

} // namespace tarvik
