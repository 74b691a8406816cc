#pragma once

#include "notch/outline/bubble_warp.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tarvik {

using GooPolygon = std::vector<QPointF>;

// The goo between two neighbouring glass buttons lying side by side along one axis:
// rounded tips that grow toward each other and, when both reach far enough, a bridge with
// a concave neck. Each button gets a splice: the outline piece that replaces its facing
// side, its share of the goo and, when fused, the whole bridge.
class GlassGooLink {
public:
    explicit GlassGooLink(bool horizontal) : horizontal_(horizontal) {}
    bool horizontal() const { return horizontal_; }

    struct LinkEnd {
        QRectF rect;             // grown by the press springs
        double cornerRadius = 0;
        BubbleWarp warp;
        double gooFactor = 0;    // how strongly it reaches, clamped to 0...1
    };

    // One end as the solver sees it; local x runs from the facing edge toward the partner,
    // local y is the cross coordinate less the centre line.
    struct LinkSide {
        LinkEnd end;
        bool horizontal = true;
        double facing = 0;
        double direction = 1;
        double centerLine = 0;
        double reach = 0;
        double margin = 0;
        std::optional<BubbleWarpField> warpField;
        double crossHalf = 0;
        double cornerRadius = 0;
        double crossOffset = 0;
        double length = 0;
        QPointF facingOffset;
        int index = 0; // 0 end A, 1 end B; mirrored halves 2 and 3

        QPointF toGroup(QPointF local) const;
        LinkSide mirrored() const;
    };

    struct EndMetrics {
        double crossHalf = 0;
        double cornerRadius = 0;
        double crossOffset = 0;
        double length = 0;
    };

    struct Splice {
        GooPolygon outline; // replaces the facing part of the button's outline
        GooPolygon skin;    // this button's share of the goo
        QPointF facing;
        std::optional<GooPolygon> bridge; // the fused bridge; none while only a tip
        QPointF partnerFacing;
        double neck = 0;
        double open = 0;
        std::optional<int> split;     // where the partner's outline goes in when fused
        std::optional<double> tipGap; // the gap left between two tips

        // The polygon points that stay when the splice is applied, and whether the facing
        // point lies on the forward arc from the outline's first point to its last.
        std::optional<std::pair<GooPolygon, bool>> keptRun(const GooPolygon& polygon) const;
        // This fused splice with the rest of the partner's outline inserted at `split`.
        std::optional<Splice> merged(const Splice& partner, const GooPolygon& partnerContour) const;
    };

    // One goo link as a button's skin draws it, relative to the button's laid-out origin.
    struct Skin {
        GooPolygon half;
        std::optional<GooPolygon> bridge;
        QPointF from;
        QPointF to;
        double neck = 0;
        QSizeF size;
        QUuid partner;
        QPointF partnerOrigin;
        QSizeF partnerSize;
        std::optional<double> partnerCornerRadius;
        double open = 0;
    };

    struct TipProfile {
        GooPolygon pts; // from the rectangle contact around to the tip's front on y = 0
        QPointF tb;     // the contact with the rectangle
    };

    struct BridgeProfile {
        GooPolygon up;
        double lo = 0;
        double hi = 0;
        double neck = 0;
        GooPolygon skin;
        GooPolygon skinO;
    };

    struct ShapeHit {
        double distance = 0;
        QPointF point;
        int segment = 0;
        bool onRect = false;
    };

    struct RectHit {
        double distance = 0;
        QPointF point;
    };

    // Solved once per call of `splices`: a tip per side index, a bridge per half (0, 2).
    using TipCache = std::array<std::optional<std::optional<TipProfile>>, 4>;
    using BridgeCache = std::array<std::optional<std::optional<BridgeProfile>>, 4>;

    std::pair<std::optional<Splice>, std::optional<Splice>> splices(const LinkEnd& a, const LinkEnd& b) const;
    EndMetrics endMetrics(const LinkEnd& end, double centerLine) const;

    // The profile solver, in a side's local frame (upper half only).
    static RectHit distanceToRect(const LinkSide& side, QPointF p);
    static ShapeHit distanceToShape(const LinkSide& side, const GooPolygon& tip, QPointF p);
    // n + 1 samples from `from` to `to` (n from 2 to 64); empty for input that is not finite.
    static GooPolygon arc(QPointF center, double radius, double from, double to);
    static std::pair<GooPolygon, QPointF> tipPiece(const GooPolygon& polyline, std::optional<int> through,
                                                   QPointF end);
    static std::optional<TipProfile> tipProfile(const LinkSide& side, double tipRadius);
    static std::optional<BridgeProfile> bridgeProfile(const LinkSide& s0, const LinkSide& s1, TipCache& tips,
                                                      double tipRadius, double effGapC, double smooth,
                                                      double effGap, double fuse);

    // Contour splicing.
    static GooPolygon flatten(const std::vector<QPointF>& contour, int samplesPerSegment);
    static std::pair<int, double> nearestParameter(const GooPolygon& polygon, int count, QPointF p);
    static GooPolygon apply(const std::vector<Splice>& splices, GooPolygon polygon);
    // A closed cubic contour of straight segments relative to `origin`; empty when fewer
    // than three distinct finite points remain.
    static std::vector<QPointF> cubicContour(const GooPolygon& polygon, QPointF origin);

private:
    struct LinkValues {
        bool fused = false;
        double effGapC = 0;
        double gapC = 0;
        double tipRadius = 0;
        double smooth = 0;
        double effGap = 0;
        double fuse = 0;
    };
    static std::optional<TipProfile> cachedTip(TipCache& cache, const LinkSide& side, double tipRadius);
    std::optional<Splice> splice(const LinkSide& side, const LinkSide& partner, const LinkSide& a,
                                 const LinkSide& b, TipCache& tips, BridgeCache& bridges,
                                 const LinkValues& v) const;

    bool horizontal_;
};

} // namespace tarvik
