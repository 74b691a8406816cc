/*
 * Decides which buttons link, keeps the splices of both sides, and folds the outlines of fused
 * buttons into one polygon per piece. Control runs from the constructor to link(), which fills the
 * splice lists, and then to merge(), which walks those lists depth first; skins() needs only the
 * lists. The buttons are held by reference, so the vector has to outlive the pass and keep its
 * size. merge() relies on visit marks that are cleared in the constructor and not reset
 * afterwards, so it is meant for one run per pass.
 */
#include "goo_link_pass.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

GooLinkPass::GooLinkPass(const std::vector<GooButton>& buttons)
    : buttons_(buttons), splices_(buttons.size()), parents_(buttons.size()), visited_(buttons.size(), 0),
      merged_(buttons.size())
{
    for (std::size_t i = 0; i < parents_.size(); ++i)
        parents_[i] = int(i);
}

// An engaged button reaches full strength at a grow of 0.7, so 0.35 gives 0.5. Otherwise the
// activity passes through unclamped.
double GooLinkPass::gooFactor(bool engaged, double grow, double activity)
{
    if (engaged)
        return std::min(std::max(grow / 0.7, 0.0), 1.0);
    return activity;
}

std::optional<bool> GooLinkPass::linkAxis(const QRectF& a, const QRectF& b)
{
    // Positive values are the free space between facing edges, negative ones an overlap. Spans
    // 0..100 and 110..200 give 110 - 100 = 10.
    const double gapX = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
    const double gapY = std::max(a.top(), b.top()) - std::min(a.bottom(), b.bottom());
    // The two cases exclude each other, since one needs gapX at or above 0 and the other at or
    // below -6. Diagonal neighbours and overlapping rectangles fall through to no link.
    if (gapX >= 0.0 && gapX <= 19.7 && gapY <= -6.0)
        return true;
    if (gapY >= 0.0 && gapY <= 19.7 && gapX <= -6.0)
        return false;
    return std::nullopt;
}

void GooLinkPass::addSplice(int button, int partner, GlassGooLink::Splice splice)
{
    splices_[std::size_t(button)].emplace_back(partner, std::move(splice));
}

double GooLinkPass::link(double limit)
{
    const int n = int(buttons_.size());
    for (int i = 0; i < n; ++i) {
        // Starting at i + 1 visits each pair once and leaves every list filled by link() in
        // ascending partner order.
        for (int j = i + 1; j < n; ++j) {
            const GooButton& a = buttons_[std::size_t(i)];
            const GooButton& b = buttons_[std::size_t(j)];
            // Linking is judged on the laid-out rectangles while the ends below use the grown
            // ones, so a press changes the goo but not the set of linked pairs.
            const std::optional<bool> horizontal = linkAxis(a.rect, b.rect);
            if (!horizontal)
                continue;
            const auto endOf = [](const GooButton& g) {
                GlassGooLink::LinkEnd e;
                e.rect = g.grown;
                e.cornerRadius = g.cornerRadius;
                e.warp = g.warp;
                e.gooFactor = gooFactor(g.engaged, g.grow, g.activity);
                return e;
            };
            auto [si, sj] = GlassGooLink(*horizontal).splices(endOf(a), endOf(b));
            // The tip gap has to be read before the splices are moved into the lists. The first
            // side that has one decides.
            std::optional<double> tip;
            if (si && si->tipGap)
                tip = si->tipGap;
            else if (sj && sj->tipGap)
                tip = sj->tipGap;
            if (si)
                addSplice(i, j, std::move(*si));
            if (sj)
                addSplice(j, i, std::move(*sj));
            // Half the gap goes to each side, but never less than 1: a gap of 6 allows 3, a gap of
            // 1 still allows 1.
            if (tip)
                limit = std::min(limit, std::max(*tip / 2.0, 1.0));
        }
    }
    return limit;
}

void GooLinkPass::merge()
{
    for (int i = 0; i < int(buttons_.size()); ++i) {
        // Buttons already absorbed by an earlier root are skipped, so their merged outline stays
        // empty and parents_ tells which piece holds them.
        if (!visited_[std::size_t(i)])
            merged_[std::size_t(i)] = mergeFrom(i, 0, true, i);
    }
}

// Returns the outline of button i with its splices applied, taking in each unvisited partner whose
// splice is split. In a chain 0-1-2, the outline of 2 goes into that of 1, which then goes into
// that of 0, and all three end with parent 0.
GooPolygon GooLinkPass::mergeFrom(int i, int from, bool isRoot, int root)
{
    visited_[std::size_t(i)] = 1;
    GooPolygon result = buttons_[std::size_t(i)].outline;
    for (const auto& [p, s] : splices_[std::size_t(i)]) {
        // The caller joins this link itself, using the splice back to it. The root test is needed
        // because a root gets 0 as its `from`, which is also a real button index.
        if (!isRoot && p == from)
            continue;
        const GlassGooLink::Splice* chosen = &s;
        std::optional<GlassGooLink::Splice> merged;
        // A partner that is already visited is not merged again, which ends the recursion in rings
        // of buttons; the splice is then applied as it stands.
        if (s.split && !visited_[std::size_t(p)]) {
            const auto& partnerList = splices_[std::size_t(p)];
            const auto back = std::find_if(partnerList.begin(), partnerList.end(),
                                           [i](const auto& entry) { return entry.first == i; });
            if (back != partnerList.end()) {
                // Saved before the recursion, which may mark and reparent a whole chain. Button i
                // is already marked here, so a rollback keeps its own mark.
                const std::vector<char> visitedBefore = visited_;
                const std::vector<int> parentsBefore = parents_;
                const GooPolygon partnerOutline = mergeFrom(p, i, false, root);
                merged = s.merged(back->second, partnerOutline);
                if (merged) {
                    parents_[std::size_t(p)] = root;
                    chosen = &*merged;
                } else {
                    // The partner and all it reached become unvisited again, so merge() or another
                    // splice can still pick them up.
                    visited_ = visitedBefore;
                    parents_ = parentsBefore;
                }
            }
        }
        result = GlassGooLink::apply({*chosen}, std::move(result));
    }
    return result;
}

std::vector<std::pair<QUuid, std::vector<GlassGooLink::Skin>>> GooLinkPass::skins() const
{
    std::vector<std::pair<QUuid, std::vector<GlassGooLink::Skin>>> out;
    for (std::size_t l = 0; l < buttons_.size(); ++l) {
        const auto& list = splices_[l];
        if (list.empty())
            continue;
        const GooButton& own = buttons_[l];
        // Skins are placed relative to the laid-out corner, not the grown one, so the origin does
        // not move with a press.
        const QPointF origin = own.rect.topLeft();
        const auto shifted = [&](const GooPolygon& poly) {
            GooPolygon out;
            out.reserve(poly.size());
            for (const QPointF& q : poly)
                out.push_back(q - origin);
            return out;
        };
        std::vector<GlassGooLink::Skin> skins;
        skins.reserve(list.size());
        for (const auto& [p, s] : list) {
            const GooButton& partner = buttons_[std::size_t(p)];
            GlassGooLink::Skin skin;
            skin.half = shifted(s.skin);
            if (s.bridge)
                skin.bridge = shifted(*s.bridge);
            skin.from = s.facing - origin;
            skin.to = s.partnerFacing - origin;
            skin.neck = s.neck;
            skin.size = own.rect.size();
            skin.partner = partner.id;
            skin.partnerOrigin = partner.rect.topLeft() - origin;
            skin.partnerSize = partner.rect.size();
            skin.partnerCornerRadius = partner.frameCornerRadius;
            skin.open = s.bridge ? s.open : 0.0;
            skins.push_back(std::move(skin));
        }
        out.emplace_back(own.id, std::move(skins));
    }
    return out;
}

} // namespace tarvik
