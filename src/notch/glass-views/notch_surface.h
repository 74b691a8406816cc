#pragma once

#include "glass/renderer/liquid_basic_settings.h"
#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/outline/bubble_warp.h"
#include "notch/outline/glass_morph.h"
#include "settings-model/model_enums.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QTransform>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// Where the notch's surface stands in the glass look: the pose handed to what is drawn,
// the pose it comes to rest at, and whether the notch is engaged (its video plays and its
// decorations stay warm).
struct NotchSurfacePose
{
    double pose = 0.0;   // may leave [0, 1] under a scrub
    double target = 0.0; // clamped to [0, 1]
    bool engaged = false;
    friend bool operator==(const NotchSurfacePose &, const NotchSurfacePose &) = default;
};

// A non-finite pose, scrub or resting pose reads as 0 (NaN would otherwise clamp to open).
NotchSurfacePose notchSurfacePose(bool open, bool indicatorShown, std::optional<double> scrub,
                                  double restingPose, bool isHovering) noexcept;

// The glass stack's opacity at the animated pose: held almost invisible under a morphing
// introduction veil until the pose passes 0.05, whole from 0.45.
double notchGlassFade(double pose, bool solidVeil, bool veilMorphing) noexcept;
// How much of the classic outline the introduction's veil keeps (1 classic, 0 bubble);
// none without a veil.
std::optional<double> notchVeilInk(double pose, bool solidVeil, bool veilMorphing) noexcept;

// `t`, or none where it folds (mirrors or flattens what it carries) or is not finite: the
// wallpaper video is cut with its inverse.
QTransform unfoldedOrNone(const QTransform &t) noexcept;

// A mask, or the classic look, draws the classic notch.
constexpr bool notchSurfaceClassic(bool glassLook, bool isMask) noexcept { return !glassLook || isMask; }

struct ClassicNotchLook
{
    QColor fill;
    double fillOpacity = 1.0;
    double shadowOpacity = 0.0;
    double shadowRadius = 0.0;
    double shadowOffsetY = 0.0;
};
// Black (purple while tuned), clear only for a transparent handle of no height without a
// shadow.
ClassicNotchLook classicNotchLook(bool fineTuning, bool transparentHandle, bool isShadowed,
                                  double drawnHeight) noexcept;

// Everything the notch's surface is drawn from, as presented now.
struct NotchSurfaceState
{
    bool glassLook = false;
    QSizeF notchSize;
    bool fineTuning = false;
    bool widthFineTuning = false;
    bool isShadowed = false;
    bool transparentHandle = false;
    bool isHovering = false;
    bool solidVeil = false;
    bool veilMorphing = false;
    bool renderVisible = false;
    // The glow and the flicker may run: on while the panel is drawn, off 0.75 s after it
    // stops, so a panel shown again meanwhile keeps its light moving.
    bool glowActive = true;
    double pose = 0.0; // as animated, finite
    GlassMorph morph;
    BubbleWarp warp;
    double targetPose = 0.0;
    bool engaged = false;
    double stainLag = 0.0; // the lagging stain pose, as animated
    SlabVideoBackdrop wallpaper = SlabVideoBackdrop::none;
    // The user's spotlight; a non-finite setting reads as its default.
    GlassSpotlightSettings spotlight;

    friend bool operator==(const NotchSurfaceState &, const NotchSurfaceState &) = default;
};

// Up to this pose the notch rests on its bead (closed content, the pointer away): nothing of
// its glass moves there, no video, no flicker.
inline constexpr double kGlassLivePose = 0.16;

// One panel's notch surface, set by its presenter, read by the views that draw it.
class NotchSurface : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel's presenter")
    Q_PROPERTY(bool glassLook READ glassLook NOTIFY changed)
    Q_PROPERTY(double pose READ clampedPose NOTIFY changed)
    Q_PROPERTY(double targetPose READ targetPose NOTIFY changed)
    Q_PROPERTY(bool engaged READ engaged NOTIFY changed)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY changed)
    Q_PROPERTY(bool restsOnBead READ restsOnBead NOTIFY changed)
    Q_PROPERTY(bool renderVisible READ renderVisible NOTIFY changed)
    Q_PROPERTY(bool glowActive READ glowActive NOTIFY changed)
    Q_PROPERTY(double glassFade READ glassFade NOTIFY changed)
    Q_PROPERTY(bool veilShown READ veilShown NOTIFY changed)
    Q_PROPERTY(QColor classicFill READ classicFill NOTIFY changed)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY changed)
    Q_PROPERTY(double shadowRadius READ shadowRadius NOTIFY changed)
    Q_PROPERTY(double shadowOffsetY READ shadowOffsetY NOTIFY changed)
    Q_PROPERTY(double veilShadowOpacity READ veilShadowOpacity NOTIFY changed)
    Q_PROPERTY(QPointF pull READ pull NOTIFY changed)
public:
    using QObject::QObject;

    void setState(const NotchSurfaceState &state);
    const NotchSurfaceState &state() const { return state_; }

    bool glassLook() const { return state_.glassLook; }
    double clampedPose() const;
    double targetPose() const { return state_.targetPose; }
    bool engaged() const { return state_.engaged; }
    bool isHovering() const { return state_.isHovering; }
    // Closed with something to hold and the pointer away: resting a little open, still.
    bool restsOnBead() const;
    bool renderVisible() const { return state_.renderVisible; }
    bool glowActive() const { return state_.glowActive; }
    double glassFade() const;
    std::optional<double> ink() const;
    bool veilShown() const { return state_.solidVeil; }
    ClassicNotchLook classicLook() const;
    QColor classicFill() const;
    double shadowOpacity() const { return classicLook().shadowOpacity; }
    double shadowRadius() const { return classicLook().shadowRadius; }
    double shadowOffsetY() const { return classicLook().shadowOffsetY; }
    double veilShadowOpacity() const;

    QPointF pull() const { return state_.warp.pull; }

    // How the pull carries the wallpaper video filling `size`; none while the warp would
    // fold it (the bubble's outline stays whole rather than mirrored).
    QTransform videoWarp(QSizeF size) const;
    Q_INVOKABLE QMatrix4x4 videoWarpMatrix(QSizeF size) const;

    Q_INVOKABLE bool classicFor(bool isMask) const { return notchSurfaceClassic(state_.glassLook, isMask); }

    // The bubble's inset outline at the presented pose: what the video and the decorations
    // are cut to.
    InsetGlassBubbleShape insetShape() const;
    // That outline over `size` points at `dpr` as antialiased coverage (alpha), drawn once
    // per pose and shared by every layer cut to it; a null picture for an empty size.
    // Called where the layers paint, while the GUI thread waits for them.
    const QImage &insetMask(QSizeF size, double dpr) const;

Q_SIGNALS:
    void changed();

private:
    NotchSurfaceState state_;
    bool onBead_ = false;
    struct MaskKey {
        InsetGlassBubbleShape shape;
        QSizeF size;
        double dpr = 0.0;
        friend bool operator==(const MaskKey &, const MaskKey &) = default;
    };
    mutable std::optional<MaskKey> maskKey_;
    mutable QImage mask_;
};

// Points `held` at `surface` for `owner`, moving `link` (to the surface's changes, calling
// `onChange`) along with it. False when `surface` is already held.
template <typename Owner, typename OnChange>
bool followSurface(Owner* owner, QPointer<NotchSurface>& held, QMetaObject::Connection& link,
                   NotchSurface* surface, OnChange onChange)
{
    if (surface == held)
        return false;
    QObject::disconnect(link);
    held = surface;
    if (surface)
        link = QObject::connect(surface, &NotchSurface::changed, owner, onChange);
    return true;
}

} // namespace tarvik
