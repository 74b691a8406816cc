#pragma once

class QPolygonF;
class QRegion;
class QScreen;
class QWindow;

namespace tarvik {

// Where a window takes pointer input. Outside the input region clicks go to the windows
// below, while the whole window still paints. Regions are in the window's logical
// coordinates.
class InputRegion {
public:
    virtual ~InputRegion() = default;

    // Input only inside `region`.
    virtual void setInputRegion(QWindow* window, const QRegion& region) = 0;
    // Input only inside `polygon` (winding fill), rasterised at device pixels so a curved
    // outline is followed to the pixel even at fractional scales.
    virtual void setInputPolygon(QWindow* window, const QPolygonF& polygon) = 0;
    // The whole window takes input, whatever size it has later.
    virtual void setInputEverywhere(QWindow* window) = 0;
    // Every click passes through.
    virtual void setInputNowhere(QWindow* window) = 0;

    // Clips what the window shows to `region`. Only for use without a compositing manager,
    // where a transparent window would paint black; it also clips input.
    virtual void setBoundingRegion(QWindow* window, const QRegion& region) = 0;
    virtual void clearBoundingRegion(QWindow* window) = 0;

    virtual bool compositingManagerRunning(const QScreen* screen) const = 0;
};

} // namespace tarvik
