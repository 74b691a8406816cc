#pragma once

#include <QByteArray>
#include <QImage>

namespace tarvik {

// A picture of the image in `bytes`, its longer side at most `maxPixelSize`, decoded at
// that size with the image's orientation applied; a null image when it cannot be made.
QImage thumbnailImage(const QByteArray& bytes, int maxPixelSize);

} // namespace tarvik
