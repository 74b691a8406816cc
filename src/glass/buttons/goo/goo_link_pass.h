#pragma once

#include "glass/buttons/goo/glass_goo_link.h"

#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace tarvik {

// One button as the goo step of a slab rebuild sees it (index = place in button order).
struct GooButton {
    QUuid id;
    QRectF rect;  // as laid out
    QRectF grown; // grown by the press springs
    double cornerRadius = 0;
    BubbleWarp warp;
    bool engaged = false;
    double grow = 0;
    double activity = 0;
    GooPolygon outline; // group coordinates
    std::optional<double> frameCornerRadius;
};

// Which neighbours link, their splices, and the merge of fused buttons into pieces.
class GooLinkPass {
public:
    explicit GooLinkPass(const std::vector<GooButton>& buttons);

    // Links every pair close enough along one axis; returns `limit` lowered where tips
    // nearly touch.
    double link(double limit);

    // Merges fused neighbours into pieces, in index order. Every member of a piece gets the
    // piece's root as parent; a merge that fails anywhere in a chain takes back all it
    // reached, so those buttons become pieces of their own instead of losing their glass.
    void merge();

    const std::vector<int>& parents() const { return parents_; }
    const GooPolygon& mergedOutline(int i) const { return merged_[std::size_t(i)]; }
    const std::vector<std::pair<int, GlassGooLink::Splice>>& splices(int i) const
    {
        return splices_[std::size_t(i)];
    }
    // The goo skins per button with goo, relative to each button's laid-out origin.
    std::vector<std::pair<QUuid, std::vector<GlassGooLink::Skin>>> skins() const;

    // How strongly a button reaches for its neighbours.
    static double gooFactor(bool engaged, double grow, double activity);
    // Whether two laid-out rectangles link: horizontally when at most 19.7 pt apart along x
    // and overlapping by at least 6 pt along y, else likewise vertically; none otherwise.
    static std::optional<bool> linkAxis(const QRectF& a, const QRectF& b);
    // Records one side of a link (in visiting order).
    void addSplice(int button, int partner, GlassGooLink::Splice splice);

private:
    GooPolygon mergeFrom(int i, int from, bool isRoot, int root);

    const std::vector<GooButton>& buttons_;
    std::vector<std::vector<std::pair<int, GlassGooLink::Splice>>> splices_;
    std::vector<int> parents_;
    std::vector<char> visited_;
    std::vector<GooPolygon> merged_;
};

} // namespace tarvik
