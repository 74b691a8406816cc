#pragma once

#include "platform/input_region.h"

namespace tarvik::x11 {

// Input and bounding regions through the X Shape extension. Input shapes never clip
// drawing, unlike QWindow::setMask, which sets the bounding shape.
class X11InputRegion final : public InputRegion {
public:
    void setInputRegion(QWindow* window, const QRegion& region) override;
    void setInputPolygon(QWindow* window, const QPolygonF& polygon) override;
    void setInputEverywhere(QWindow* window) override;
    void setInputNowhere(QWindow* window) override;
    void setBoundingRegion(QWindow* window, const QRegion& region) override;
    void clearBoundingRegion(QWindow* window) override;
    bool compositingManagerRunning(const QScreen* screen) const override;
};

} // namespace tarvik::x11
