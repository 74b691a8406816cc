/*
 * Keeps one texture per size and remembers which was used last. Each acquire stamps the time and
 * starts a chain of idle checks unless one is running; the chain ends by trimming everything but
 * the current texture. All removals go through one helper, which keeps the current mark from
 * naming a released texture.
 */
#include "glass/renderer/backdrop/sdf_texture_pool.h"

#include "platform/scheduler.h"

namespace tarvik {

SDFTexturePool::SDFTexturePool(Scheduler& scheduler, Release release)
    : scheduler_(scheduler)
    , release_(std::move(release))
{
}

SDFTexturePool::~SDFTexturePool() = default;

unsigned SDFTexturePool::acquire(const QSize& size, const Make& make)
{
    lastBake_ = scheduler_.now();
    if (!trimPending_) {
        trimPending_ = true;
        scheduler_.after(kCheckSeconds, &guard_, [this] { checkIdle(); });
    }
    for (const Entry& e : textures_) {
        if (e.size == size) {
            current_ = e.texture;
            return current_;
        }
    }
    // Evicts the oldest entry that isn't current: if the oldest is current, the second oldest
    // goes.
    while (textures_.size() >= kMaxTextures) {
        std::size_t i = 0;
        while (i < textures_.size() && textures_[i].texture == current_)
            ++i;
        releaseAt(i < textures_.size() ? i : 0);
    }
    const unsigned texture = make(size);
    if (!texture)
        return 0;
    textures_.push_back({size, texture});
    current_ = texture;
    return texture;
}

void SDFTexturePool::checkIdle()
{
    // After a bake at 0.2 s, a check at 1.0 s waits again and one at 1.5 s trims.
    if (scheduler_.now() - lastBake_ < kIdleSeconds) {
        scheduler_.after(kCheckSeconds, &guard_, [this] { checkIdle(); });
        return;
    }
    trimPending_ = false;
    trim();
}

void SDFTexturePool::trim()
{
    // Runs backwards because erasing shifts the later entries.
    for (std::size_t i = textures_.size(); i-- > 0;)
        if (textures_[i].texture != current_)
            releaseAt(i);
}

void SDFTexturePool::clear()
{
    while (!textures_.empty())
        releaseAt(textures_.size() - 1);
    current_ = 0;
}

void SDFTexturePool::releaseAt(std::size_t index)
{
    const unsigned texture = textures_[index].texture;
    textures_.erase(textures_.begin() + std::ptrdiff_t(index));
    if (texture == current_)
        current_ = 0;
    release_(texture);
}

} // namespace tarvik
