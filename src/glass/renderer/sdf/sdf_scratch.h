#pragma once

#include "glass/renderer/sdf/sdf_bake_request.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvik {

// CPU distance fields (contours at their request's density, ellipses at 2 px/pt): an
// 8-bit coverage mask, two distance planes and the 16-bit output, reused between bakes
// (buffers only grow). One per worker: not shared.
class SDFScratch {
public:
    int width() const { return w_; }
    int height() const { return h_; }
    std::size_t capacity() const { return capacity_; }
    // The output, 4 x uint16 per pixel, row 0 at the top.
    const std::uint16_t* pixels() const { return px_.get(); }
    const std::uint8_t* mask() const { return mask_.get(); }
    std::uint8_t* mask() { return mask_.get(); }

    // Buffers for w x h pixels (both 1...kMaxSide).
    bool ensure(int w, int h);
    void releaseBuffers();

    // Rasterises the contour, then encodes its field; false when the request is not
    // bakeable, the contour is not 3k + 1 points or the field would be too large.
    bool contourField(const SDFBakeRequest& request);
    // The field of the ellipse inscribed in 2rx x 2ry; false when it cannot be made.
    bool ellipseField(double rx, double ry, double oneValueDistance, double zeroValueDistance);

    // The drawn mask into the encoded field.
    void distanceField(int w, int h, double scale, double oneValueDistance, double zeroValueDistance);
    static void chamfer(float* plane, int w, int h);

private:
    std::size_t capacity_ = 0;
    int w_ = 0;
    int h_ = 0;
    std::unique_ptr<std::uint8_t[]> mask_;
    std::unique_ptr<std::uint16_t[]> px_;
    std::unique_ptr<float[]> dOut_;
    std::unique_ptr<float[]> dIn_;
};

namespace sdf_encoding {
// A value in 0...1 as stored: 0 at or below 0, else the integer part of min(1, v) x 65535 + 0.5.
std::uint16_t unit(double v);
// Red of a signed distance d.
std::uint16_t red(float d, double zero, double one);
} // namespace sdf_encoding

} // namespace tarvik
