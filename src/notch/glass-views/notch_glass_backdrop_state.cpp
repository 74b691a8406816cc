/*
 * Turns the surface's state, the size and the disable switch into one background value that the
 * derived property getters read. Each setter announces its own change and then recomputes, and the
 * followed surface leads to the same recomputation. One signal covers all derived values, and the
 * slab source gets a new provider only when the outline inputs differ.
 */
#include "notch/glass-views/notch_glass_backdrop_state.h"

#include "glass/renderer/backdrop/glass_slab_source.h"
#include "notch/glass-views/notch_surface.h"

namespace tarvik {

namespace {

// Leaves out the expansion, so a pose change that alters nothing else sends no signal, and the
// slabs, which the caller compares separately.
bool sameBackground(const NotchGlassBackground &a, const NotchGlassBackground &b)
{
    return a.content == b.content && a.bubble == b.bubble && a.glassShown == b.glassShown
        && a.glassOpacity == b.glassOpacity && a.bubbleOpacity == b.bubbleOpacity
        && a.shadowScale == b.shadowScale && a.padding == b.padding && a.cornerRadius == b.cornerRadius
        && a.backdropRect == b.backdropRect && a.params == b.params;
}

} // namespace

NotchGlassBackdropState::NotchGlassBackdropState(QObject *parent)
    : QObject(parent), slabs_(new GlassSlabSource(this))
{
}

void NotchGlassBackdropState::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, &NotchGlassBackdropState::recompute))
        return;
    Q_EMIT surfaceChanged();
    recompute();
}

void NotchGlassBackdropState::setSize(QSizeF size)
{
    if (size == size_)
        return;
    size_ = size;
    Q_EMIT sizeChanged();
    recompute();
}

void NotchGlassBackdropState::setForceDisableGlass(bool on)
{
    if (on == forceDisableGlass_)
        return;
    forceDisableGlass_ = on;
    Q_EMIT forceDisableGlassChanged();
    recompute();
}

QVariantMap NotchGlassBackdropState::aspect() const
{
    QVariantMap out;
    for (const auto &f : NativeGlassParams::numberFields())
        out.insert(QString::fromLatin1(f.name), bg_.params.*f.member);
    return out;
}

void NotchGlassBackdropState::recompute()
{
    NotchGlassBackgroundInput in;
    if (surface_) {
        const NotchSurfaceState &s = surface_->state();
        in.notchSize = s.notchSize;
        in.fineTuning = s.fineTuning;
        in.expansion = surface_->clampedPose();
        in.morph = s.morph.clamped();
        in.isHovering = s.isHovering;
        in.warp = s.warp;
    }
    in.size = size_;
    // Without a surface the glass is forced off and the remaining inputs keep their defaults.
    in.forceDisableGlass = forceDisableGlass_ || !surface_;
    const NotchGlassBackground next = notchGlassBackground(in);
    // The first run counts as moved even if the slabs equal the default ones, so the source
    // receives a provider.
    const bool slabsMoved = !computed_ || !(next.slabs == bg_.slabs);
    if (computed_ && sameBackground(next, bg_) && !slabsMoved)
        return;
    computed_ = true;
    bg_ = next;
    // Set after the new value is stored and before the signal, so listeners find both in step.
    if (slabsMoved)
        slabs_->setProvider(bg_.slabs.provider());
    Q_EMIT changed();
}

} // namespace tarvik
