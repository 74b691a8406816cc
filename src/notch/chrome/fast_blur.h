#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <array>

namespace tarvik::fast_blur {

// How much each of the six levels (full size, then halving) counts in a blur of `radius`
// points; they sum to 1.
std::array<double, 6> levelWeights(double radius);

// The pixel size of the finest level that counts: the blurred picture's size.
QSize pictureSize(QSizeF points, double devicePixelRatio, double radius);

// `image` (premultiplied, covering `points` at `devicePixelRatio`, each channel blurred on
// its own, so light with no alpha stays additive) blurred as Qt Quick's FastBlur blurs an
// item: resampled to a size of whole 32 points, halved five times through four offset taps,
// the levels mixed by `levelWeights`, clamped at the edges. Done here on the processor, a
// small light needs no render passes of its own. The result has `pictureSize` and covers
// the same points. `lit` bounds the image's pixels that are not zero (empty: all of it):
// only what the blur spreads them to is worked out.
QImage blurred(const QImage& image, QSizeF points, double devicePixelRatio, double radius, QRect lit = {});

} // namespace tarvik::fast_blur
