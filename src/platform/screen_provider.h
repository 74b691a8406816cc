#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QScreen;

namespace tarvik {

// What the program needs to know of one screen. Geometry is in Qt's global logical
// coordinates (y down).
struct ScreenInfo {
    QString key;               // stable identity of the screen
    QRect frame;
    QRect visibleFrame;
    double scale = 1.0;        // device pixels per point
    QSizeF physicalSizeMm;     // 0 x 0 when the display does not report it
    double topInset = 0.0;     // height of the camera notch; 0 when there is none
    double edrHeadroom = 1.0;  // maximum potential extended-dynamic-range component value
    QString colorSpace;        // identity of the screen's colour space ("" when unknown)
    QScreen* screen = nullptr; // the Qt screen, when there is one

    // Points per inch along x and y; 72 when the physical size is unknown or not positive.
    QPointF pointsPerInch() const;

    // What a rebuild compares: frame, scale and colour space.
    struct Configuration {
        QRect frame;
        double backingScaleFactor = 1.0;
        QString colorSpace;
        bool operator==(const Configuration&) const = default;
    };
    Configuration configuration() const { return {frame, scale, colorSpace}; }
};

// The screens, their changes and the main screen.
class ScreenProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ScreenInfo> screens() const = 0;
    // The screen the system treats as main (holding the focused window), or none.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    virtual QPointF cursorPosition() const = 0;

Q_SIGNALS:
    // Any screen-parameters notice: added, removed, moved, resized, rescaled.
    void screenParametersChanged();
};

// Screens as Qt reports them. A stable key is the output name; a screen without one is
// keyed by its geometry so unrelated notices don't look like changes.
class QtScreenProvider final : public ScreenProvider {
    Q_OBJECT
public:
    explicit QtScreenProvider(QObject* parent = nullptr);
    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    QPointF cursorPosition() const override;

    static ScreenInfo describe(QScreen* screen);

    // Where each screen's colour space comes from, by index in Qt's screen order; without
    // one, colour spaces stay unknown. `colorSpacesChanged` then counts as a screen change.
    void setColorSpaceLookup(std::function<QString(int index)> lookup) { colorSpaceOf_ = std::move(lookup); }
    void colorSpacesChanged() { Q_EMIT screenParametersChanged(); }

private:
    void watch(QScreen* screen);

    std::function<QString(int)> colorSpaceOf_;
};

} // namespace tarvik
