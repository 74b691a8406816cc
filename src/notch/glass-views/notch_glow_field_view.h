#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvik {

class NotchSurface;
class GlowField;
class GlowPlayback;
class Scheduler;
struct GlassGlowLayout;

// The drifting band of coloured light at the bottom of the open glass, where our GPU glass
// runs: the field's keyframes cross-faded by time, masked to an ellipse, placed by the pose
// and added onto what lies beneath (its pixels carry no alpha).
class GlowFieldView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(bool glassAvailable READ glassAvailable WRITE setGlassAvailable NOTIFY glassAvailableChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // How far the light is blurred, in points; 0 when nothing is drawn.
    Q_PROPERTY(double blurRadius READ blurRadius NOTIFY layoutChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY layoutChanged)
    // Whether the light still moves: the view needs frames.
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
public:
    explicit GlowFieldView(QQuickItem *parent = nullptr);
    // For tests: segments are timed and renewed on `scheduler`.
    GlowFieldView(Scheduler *scheduler, QQuickItem *parent);
    ~GlowFieldView() override;

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    bool glassAvailable() const { return glassAvailable_; }
    void setGlassAvailable(bool available);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    double blurRadius() const { return blurRadius_; }
    bool drawn() const { return drawn_; }
    bool moving() const { return moving_; }

    // Shows the light as it stands now; forgets the segments that have played out.
    Q_INVOKABLE void tick();
    // The light as composed at `time` before placement: 215 x 65, premultiplied, alpha 0.
    QImage composedAt(double time) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void surfaceChanged();
    void glassAvailableChanged();
    void shownChanged();
    void layoutChanged();
    void movingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void follow();
    // Draws the light at its place; the pixels it covers.
    QRect place(QPainter &painter, const QImage &light, const GlassGlowLayout &layout) const;
    double pixelRatio() const;
    void fitTexture();
    void setMoving(bool moving);

    std::unique_ptr<Scheduler> ownScheduler_;
    Scheduler *scheduler_;
    std::unique_ptr<GlowPlayback> playback_;
    GlowField *field_;
    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    bool glassAvailable_ = false;
    bool shown_ = false;
    bool drawn_ = false;
    bool moving_ = false;
    double blurRadius_ = 0.0;
};

} // namespace tarvik
