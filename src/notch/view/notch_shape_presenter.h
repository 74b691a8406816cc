#pragma once

#include "notch/glass-views/notch_surface.h"
#include "notch/outline/notch_shape_layout.h"
#include "ui-kit/panel_animator.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// The notch outline's look for one panel: the layout of its outline view from the panel's
// state, with the pose, the morph weights, the press and the offered size presented through
// the panel's animator so they move with the animation of the change that moved them.
class NotchShapePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its panel")
    Q_PROPERTY(bool glass READ glass NOTIFY layoutChanged)
    Q_PROPERTY(bool renderVisible READ renderVisible NOTIFY renderVisibleChanged)
    Q_PROPERTY(int maskEpoch READ maskEpoch NOTIFY maskEpochChanged)
    Q_PROPERTY(QSizeF notchSize READ notchSize NOTIFY layoutChanged)
    Q_PROPERTY(bool widthFineTuning READ widthFineTuning NOTIFY layoutChanged)
    Q_PROPERTY(double pose READ pose NOTIFY presentedChanged)
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY presentedChanged)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY presentedChanged)
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface CONSTANT)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY layoutChanged)
    Q_PROPERTY(bool solidVeil READ solidVeil NOTIFY layoutChanged)
    Q_PROPERTY(bool veilMorphing READ veilMorphing NOTIFY layoutChanged)
public:
    explicit NotchShapePresenter(PanelAnimator& animator, QObject* parent = nullptr);

    // `in` as the panel stands now; `animation` is the one the change came in.
    void update(const NotchShapeInputs& in, bool renderVisible, bool widthFineTuning,
                const std::optional<Spring>& animation);
    void setMaskEpoch(int epoch);
    // The wallpaper whose video lies under the glass.
    void setWallpaper(SlabVideoBackdrop wallpaper);
    // The user's spotlight over the glass.
    void setSpotlight(const GlassSpotlightSettings& settings);

    const NotchShapeInputs& inputs() const { return in_; }
    const NotchShapeLayout& layout() const { return layout_; }
    bool glass() const { return in_.glass; }
    bool renderVisible() const { return renderVisible_; }
    int maskEpoch() const { return maskEpoch_; }
    QSizeF notchSize() const { return in_.notchSize; }
    bool widthFineTuning() const { return widthFineTuning_; }

    // Presented now.
    double pose() const;
    GlassMorph morph() const;
    double press() const;
    QSizeF frame() const;
    // The frame the outline springs to: the one it rests at once the change is done.
    QSizeF targetFrame() const;
    double frameWidth() const { return frame().width(); }
    double frameHeight() const { return frame().height(); }

    // The notch's own surface as presented now, for the views that draw it.
    NotchSurface* surface() const { return surface_; }
    // The glass is warm: the pointer is over the notch, or the introduction waits.
    bool isHovering() const { return layout_.hoverLook; }
    // The introduction's ink veil lies over the glass, following the pose while its look morphs.
    bool solidVeil() const { return in_.introKey; }
    bool veilMorphing() const { return in_.introMorphing; }
    NotchSurfacePose surfacePose() const { return surfacePose_; }
    // The stain of the glass decorations, trailing the pose at rest.
    double stainLag() const;

Q_SIGNALS:
    void layoutChanged();
    void renderVisibleChanged();
    void maskEpochChanged();
    void presentedChanged();

private:
    enum Channel { pose_, bead, open, top, strip, peek, press_, geomW, geomH, stain, channelCount };
    double value(Channel c) const { return animator_ ? animator_->value(channels_[c]) : 0.0; }

    QPointer<PanelAnimator> animator_;
    PanelAnimator::Id channels_[channelCount] = {};
    NotchShapeInputs in_;
    NotchShapeLayout layout_;
    bool renderVisible_ = false;
    bool widthFineTuning_ = false;
    int maskEpoch_ = 0;
    NotchSurface* surface_;
    NotchSurfacePose surfacePose_;
    bool stainSet_ = false;
    bool glowActive_ = true;
    std::uint64_t glowOff_ = 0;
    SlabVideoBackdrop wallpaper_ = SlabVideoBackdrop::none;
    GlassSpotlightSettings spotlight_;

    void publishSurface();
    void followGlow();
};

} // namespace tarvik
