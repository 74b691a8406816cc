#include "glass_slab_source.h"

#include "glass/renderer/glass_backdrop_rules.h"

namespace tarvik {

void GlassSlabSource::setProvider(GlassSlabsProvider provider)
{
    provider_ = glass_backdrop::guardedSlabsProvider(std::move(provider));
    memo_.reset();
    Q_EMIT changed();
}

std::vector<GlassSlab> GlassSlabSource::slabs(double width, double height) const
{
    return provider_ ? provider_(width, height) : std::vector<GlassSlab>{};
}

} // namespace tarvik

namespace tarvik {

GlassSlabList GlassSlabSource::slabList(double width, double height) const
{
    if (!provider_)
        return nullptr;
    if (!memo_ || memoWidth_ != width || memoHeight_ != height) {
        memo_ = std::make_shared<const std::vector<GlassSlab>>(provider_(width, height));
        memoWidth_ = width;
        memoHeight_ = height;
    }
    return memo_;
}

} // namespace tarvik
