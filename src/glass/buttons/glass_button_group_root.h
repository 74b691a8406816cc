#pragma once

#include "glass/buttons/glass_button_backdrop.h"
#include "glass/buttons/glass_button_frames.h"
#include "glass/buttons/glass_native_output.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvik {

class GlassButtonGroupModel;
class GlassButtonGroupRoot;
class GlassSlabSource;

// The glass behind a group's buttons: capsules on the public path, and on request the
// native slabs' contours (a view of the native path until our GPU glass draws it).
class GlassButtonBackdropItem : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit GlassButtonBackdropItem(GlassButtonGroupRoot* root);
    void paint(QPainter* painter) override;

    // The root's margin around its own rectangle in which grown glass is drawn.
    static constexpr double kMargin = 26.0;

private:
    GlassButtonGroupRoot* root_;
};

// One glass button group: owns the group's model, collects the frames its buttons report
// in its coordinates and draws their glass behind its content. In host mode it is a group
// only where no group encloses it (its buttons then join the enclosing one).
class GlassButtonGroupRoot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hostMode READ hostMode WRITE setHostMode NOTIFY hostModeChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(GlassButtonGroupModel* model READ model NOTIFY activeChanged)
    Q_PROPERTY(bool usesNativeGlass READ usesNativeGlass NOTIFY glassChanged)
    // Draws the native slabs' contours over the glass (the example's view of the native path).
    Q_PROPERTY(bool showSlabContours READ showSlabContours WRITE setShowSlabContours NOTIFY showSlabContoursChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY framesChanged)

public:
    explicit GlassButtonGroupRoot(QQuickItem* parent = nullptr);
    ~GlassButtonGroupRoot() override;

    bool hostMode() const { return hostMode_; }
    void setHostMode(bool on);
    // A group for its buttons: always, or in host mode only without an enclosing group.
    bool isActive() const;
    // The group's model, made on first use; none while not active.
    GlassButtonGroupModel* model();
    bool showSlabContours() const { return showSlabContours_; }
    void setShowSlabContours(bool on);
    bool usesNativeGlass() const;

    // The nearest active group root above `item` (not `item` itself).
    static GlassButtonGroupRoot* enclosing(const QQuickItem* item);

    // A button reports its frame: `item`'s rectangle in this root, with its nominal height
    // and corner radius. The same identifier again replaces the earlier report.
    void registerButton(const QUuid& id, QQuickItem* item, double height, std::optional<double> cornerRadius);
    void unregisterButton(const QUuid& id);
    // Something between a button and this root moved: frames are mapped again this frame.
    void framesMoved();
    const GlassButtonFrames& frames() const { return frames_; }
    int frameCount() const { return int(frames_.size()); }

    GlassButtonBackdrop::Flags flags() const;
    // What the backdrop drew last (group coordinates).
    const std::vector<GlassButtonBackdrop::Pane>& panes() const { return panes_; }
    const std::vector<GlassSlab>& slabs() const { return slabs_; }
    QSizeF slabsDesign() const { return slabsDesign_; }
    double nativeSmoothness() const { return nativeSmoothness_; }

Q_SIGNALS:
    void hostModeChanged();
    void activeChanged();
    void glassChanged();
    void showSlabContoursChanged();
    void framesChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    struct Registration {
        QPointer<QQuickItem> item;
        double height = 0;
        std::optional<double> cornerRadius;
    };
    void refreshActive();
    void rebuild();
    void ensureNativeGlass();

    bool hostMode_ = false;
    bool active_ = false;
    bool showSlabContours_ = false;
    std::unique_ptr<GlassButtonGroupModel> model_;
    GlassButtonBackdropItem* backdrop_ = nullptr;
    QQuickItem* nativeGlass_ = nullptr;
    GlassSlabSource* slabSource_ = nullptr;
    QHash<QUuid, Registration> registrations_;
    GlassButtonFrames frames_;
    std::vector<GlassButtonBackdrop::Pane> panes_;
    std::vector<GlassSlab> slabs_;
    QSizeF slabsDesign_;
    double nativeSmoothness_ = 1.0;
    bool usesNative_ = false;
};

// `GlassButtonGroup.pressed`: how a button style tells a glass button in its label that it
// is pressed. Set on an item, it reaches every glass button below it; the innermost wins.
class GlassButtonGroupAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed RESET resetPressed NOTIFY pressedChanged)
    Q_PROPERTY(GlassButtonGroupModel* model READ model NOTIFY modelChanged)
public:
    explicit GlassButtonGroupAttached(QObject* parent);
    bool pressed() const { return pressed_; }
    void setPressed(bool on);
    void resetPressed();
    bool isPressedSet() const { return set_; }
    // The model of the group the attachee sits in; none outside any group.
    GlassButtonGroupModel* model() const;

    // The pressed value that reaches `item`: the nearest attached value set on it or above.
    static GlassButtonGroupAttached* pressedSource(const QQuickItem* item);

Q_SIGNALS:
    void pressedChanged();
    void modelChanged();

private:
    bool pressed_ = false;
    bool set_ = false;
};

class GlassButtonGroup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached properties only")
    QML_ATTACHED(GlassButtonGroupAttached)
public:
    static GlassButtonGroupAttached* qmlAttachedProperties(QObject* object);
};

} // namespace tarvik
