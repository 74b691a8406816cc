#pragma once

#include <QRectF>

#include <optional>

namespace tarvik {

// A screen's notch as a file drag from another program approaches it.
class EarlyFileDragReceiver {
public:
    virtual ~EarlyFileDragReceiver() = default;
    // The notch outline a drag heads for (global, y down); none until it is drawn.
    virtual std::optional<QRectF> earlyFileDragOutline() const = 0;
    virtual void earlyFileDragBegan() = 0;
    virtual void earlyFileDragEnded() = 0;
};

} // namespace tarvik
