#include "thumbnail.h"

#include <QBuffer>
#include <QImageReader>

namespace tarvik {

QImage thumbnailImage(const QByteArray& bytes, int maxPixelSize)
{
    if (maxPixelSize <= 0)
        return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid())
        return {};
    // The stored size is before rotation; the bound applies to either side alike.
    if (size.width() > maxPixelSize || size.height() > maxPixelSize)
        size.scale(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio);
    reader.setScaledSize(size.expandedTo({1, 1}));
    return reader.read();
}

} // namespace tarvik
