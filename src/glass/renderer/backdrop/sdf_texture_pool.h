#pragma once

#include <QObject>
#include <QSize>

#include <functional>
#include <vector>

namespace tarvik {

class Scheduler;

// The render textures of the contour pass, one per field size, so that fields of a few
// sizes baked in turn do not remake their texture each time. Once baking has been idle
// for a second (checked every half second on the scheduler) only the texture of the
// last bake stays; at most six are kept meanwhile.
class SDFTexturePool {
public:
    using Make = std::function<unsigned(const QSize& size)>; // 0: failed
    using Release = std::function<void(unsigned texture)>;

    static constexpr std::size_t kMaxTextures = 6;
    static constexpr double kIdleSeconds = 1.0;
    static constexpr double kCheckSeconds = 0.5;

    SDFTexturePool(Scheduler& scheduler, Release release);
    ~SDFTexturePool();
    SDFTexturePool(const SDFTexturePool&) = delete;
    SDFTexturePool& operator=(const SDFTexturePool&) = delete;

    // The texture for a bake of `size` (made by `make` when none fits), now the current
    // one; 0 when it cannot be made.
    unsigned acquire(const QSize& size, const Make& make);
    // Releases every texture (the owner's graphics context current).
    void clear();
    void trim();

    std::size_t count() const { return textures_.size(); }
    bool trimPending() const { return trimPending_; }

private:
    struct Entry {
        QSize size;
        unsigned texture;
    };
    void checkIdle();
    void releaseAt(std::size_t index);

    Scheduler& scheduler_;
    Release release_;
    QObject guard_; // scheduled steps end with the pool
    std::vector<Entry> textures_; // oldest first
    unsigned current_ = 0;
    double lastBake_ = 0;
    bool trimPending_ = false;
};

} // namespace tarvik
