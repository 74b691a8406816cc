#pragma once

#include "glass/buttons/glass_button_frames.h"
#include "glass/buttons/glass_rect_list.h"

#include <QColor>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace tarvik {

class GlassButtonGroupModel;

// How a group's glass is drawn, rebuilt on every frame of its model and every change of
// its buttons' frames.
class GlassButtonBackdrop {
public:
    struct Flags {
        bool privateGlassAvailable = false;
        bool reduceTransparency = false;
        bool increasedContrast = false;
    };

    // One translucent pane of the public path, grown and bent with its button.
    struct Pane {
        QUuid id;
        QRectF rect;         // group coordinates, grown by the press springs
        double cornerRadius; // the lens's radius; a capsule is drawn fully rounded
        QTransform warp;     // in the pane's own coordinates
        bool lens = false;   // a live lens pill, else a capsule
        QColor fill;
        QColor stroke;
    };

    GlassButtonBackdrop(GlassButtonGroupModel& model, const GlassButtonFrames& frames, Flags flags);

    // The identifiers with a usable rectangle, in button order, with their rectangles;
    // writes the model's rectangles.
    struct Layout {
        std::vector<QUuid> ids;
        GlassRectList rects;
    };
    Layout layout() const;

    static bool usesNativeGlass(const Flags& flags);
    bool usesNativeGlass() const { return usesNativeGlass(flags_); }
    // Lens pills for groups of fewer than five buttons where the lens runs, else capsules.
    static bool liveLens(const Flags& flags, std::size_t buttons);

    // The panes for the (possibly interpolated) rectangles of a layout.
    std::vector<Pane> publicPanes(const std::vector<QUuid>& ids, const std::vector<QRectF>& rects) const;

private:
    GlassButtonGroupModel& model_;
    const GlassButtonFrames& frames_;
    Flags flags_;
};

} // namespace tarvik
