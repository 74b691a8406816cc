/*
 * Turns a group's button frames into what is drawn: a sorted list of usable rectangles and, where
 * native glass is off, one translucent pane per usable button. The layout step also stores its
 * rectangles in the model, which looks there before it lets a drag bend a button. The pane step
 * pairs ids with rectangles and reads grow and warp from the model, so its panes fit one frame of
 * the motion.
 */
#include "glass_button_backdrop.h"

#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_warp_shape.h"

namespace tarvik {

GlassButtonBackdrop::GlassButtonBackdrop(GlassButtonGroupModel& model, const GlassButtonFrames& frames, Flags flags)
    : model_(model), frames_(frames), flags_(flags)
{
}

GlassButtonBackdrop::Layout GlassButtonBackdrop::layout() const
{
    std::vector<QUuid> all;
    all.reserve(std::size_t(frames_.size()));
    for (auto it = frames_.cbegin(); it != frames_.cend(); ++it)
        all.push_back(it.key());
    Layout out;
    std::vector<QRectF> rects;
    QHash<QUuid, QRectF> usable;
    for (const QUuid& id : glass_buttons::buttonOrder(std::move(all))) {
        const QRectF r = frames_.value(id).rect;
        if (!glass_buttons::isUsableRect(r))
            continue;
        out.ids.push_back(id);
        rects.push_back(r);
        usable.insert(id, r);
    }
    // Replaces the whole map, so a button whose frame is gone or unusable drops out and the model
    // stops feeding its drags.
    model_.rects = usable;
    out.rects = GlassRectList(rects);
    return out;
}

bool GlassButtonBackdrop::usesNativeGlass(const Flags& f)
{
    return f.privateGlassAvailable && !f.reduceTransparency && !f.increasedContrast;
}

bool GlassButtonBackdrop::liveLens(const Flags& f, std::size_t buttons)
{
    // The lens runs where our GPU glass runs.
    return f.privateGlassAvailable && !f.reduceTransparency && !f.increasedContrast && buttons < 5;
}

std::vector<GlassButtonBackdrop::Pane> GlassButtonBackdrop::publicPanes(const std::vector<QUuid>& ids,
                                                                        const std::vector<QRectF>& rects) const
{
    QHash<QUuid, QRectF> byId;
    std::vector<QUuid> kept;
    for (std::size_t i = 0; i < std::min(ids.size(), rects.size()); ++i) {
        if (!glass_buttons::isUsableRect(rects[i]))
            continue;
        byId.insert(ids[i], rects[i]);
        kept.push_back(ids[i]);
    }
    // Counted after the filter: five buttons with one unusable rectangle leave four, which can
    // still get the lens.
    const bool live = liveLens(flags_, kept.size());
    const bool accessible = flags_.reduceTransparency || flags_.increasedContrast;
    std::vector<Pane> panes;
    panes.reserve(kept.size());
    for (const QUuid& id : kept) {
        const QRectF r = byId.value(id);
        const GlassButtonState s = model_.state(id);
        // With grow 0.7 and height 40 the padding is 0.7 x 40 x 0.085 = 2.38, so a 100 x 40 button
        // becomes 104.76 x 44.76. A negative grow shrinks the pane instead, hence the size test
        // below.
        const double pad = glass_buttons::growPadding(s.grow, s.height);
        const QSizeF size(r.width() + 2 * pad, r.height() + 2 * pad);
        if (!(size.width() > 0) || !(size.height() > 0))
            continue;
        Pane pane;
        pane.id = id;
        pane.rect = QRectF(r.topLeft() - QPointF(pad, pad), size);
        // The radius grows with the pane: a frame radius of 8 with 2.38 of padding becomes 10.38,
        // capped at half the grown height.
        pane.cornerRadius = std::min(size.height() * 0.5,
                                     glass_buttons::cornerRadiusFor(frames_, id, r.width(), r.height()) + pad);
        GlassWarpEffect effect;
        effect.warp = s.driver.warp;
        effect.sigma = QSizeF(std::max(28.0, 1.15 * size.width()), std::max(28.0, 1.4 * size.height()));
        pane.warp = effect.transform(size);
        pane.lens = live;
        pane.fill = accessible ? QColor::fromRgbF(0, 0, 0, 0.6) : QColor::fromRgbF(1, 1, 1, 0.12);
        pane.stroke = QColor::fromRgbF(1, 1, 1, 0.2);
        panes.push_back(pane);
    }
    return panes;
}

} // namespace tarvik
