/*
 * Wraps a slab provider in the shared guard before storing it, tells listeners to fetch again, and
 * answers an empty list while none is set.
 */
#include "glass_slab_source.h"

#include "glass/renderer/glass_backdrop_rules.h"

namespace tarvik {

void GlassSlabSource::setProvider(GlassSlabsProvider provider)
{
    provider_ = glass_backdrop::guardedSlabsProvider(std::move(provider));
    Q_EMIT changed();
}

std::vector<GlassSlab> GlassSlabSource::slabs(double width, double height) const
{
    return provider_ ? provider_(width, height) : std::vector<GlassSlab>{};
}

} // namespace tarvik
