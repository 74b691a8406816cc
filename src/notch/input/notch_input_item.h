#pragma once

#include "notch/input/scroll_gesture_tracker.h"

#include <QPainterPath>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class ContentScrollRouter;
class RouterBridge;
class WindowScrollFilter;
struct ScrollSample;

// Takes two-finger scrolls, wheel ticks, clicks and presses over a region of a notch
// panel and hands them on as smoothed drag, wheel, click and press callbacks. With a
// hit path it answers only inside the path (non-zero winding), and there even over
// its own children. With `capturesContentDrags` it also decides, for gestures begun
// over scrollable content, whether the content or this item gets them.
class NotchInputItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPainterPath hitPath READ hitPath WRITE setHitPath RESET resetHitPath NOTIFY hitPathChanged)
    Q_PROPERTY(bool capturesContentDrags READ capturesContentDrags WRITE setCapturesContentDrags NOTIFY capturesContentDragsChanged)
    Q_PROPERTY(bool yieldsVerticalToNotch READ yieldsVerticalToNotch WRITE setYieldsVerticalToNotch NOTIFY yieldsVerticalToNotchChanged)
    Q_PROPERTY(bool scrollOnly READ scrollOnly WRITE setScrollOnly NOTIFY scrollOnlyChanged)
    // Points; only gestures begun within half of it from the vertical middle are taken.
    Q_PROPERTY(qreal verticalBand READ verticalBandOrNaN WRITE setVerticalBand RESET resetVerticalBand NOTIFY verticalBandChanged)
public:
    struct Callbacks {
        ScrollGestureTracker::DragChanged onDragChanged;
        ScrollGestureTracker::DragEnded onDragEnded;
        std::function<void()> onClick;               // press and release less than 4 pt apart
        std::function<void(bool)> onPressChanged;    // left button down (true) or up (false)
        std::function<void(QPointF delta)> onWheel;  // a phase-less wheel tick, in points
    };
    using HitPathProvider = std::function<QPainterPath(const QRectF& bounds)>;

    explicit NotchInputItem(QQuickItem* parent = nullptr);
    ~NotchInputItem() override;

    void setCallbacks(Callbacks callbacks);
    const Callbacks& callbacks() const;

    // The hit path is rebuilt by `provider` for the current bounds on every resize. A
    // provider given with the key already held is ignored; no key always replaces it.
    void setHitPathProvider(HitPathProvider provider, const QVariant& key = {});
    void refreshHitPath();
    bool hasHitPath() const;
    QPainterPath hitPath() const;
    void setHitPath(const QPainterPath& path);
    void resetHitPath();

    bool capturesContentDrags() const;
    void setCapturesContentDrags(bool on);
    bool yieldsVerticalToNotch() const;
    void setYieldsVerticalToNotch(bool on);
    bool scrollOnly() const;
    void setScrollOnly(bool on);
    std::optional<double> verticalBand() const;
    qreal verticalBandOrNaN() const;
    void setVerticalBand(qreal band);
    void resetVerticalBand();

    bool contains(const QPointF& point) const override;

    // The gesture of this item; its smoothed velocity is what speed rules read.
    ScrollGestureTracker& tracker();
    // One scroll sample over this item; false when it is not this item's (outside the
    // band) and goes on to what lies behind.
    bool scrollWheel(const ScrollSample& sample);
    // The gesture handling behind `scrollWheel`, also fed by the capture and the router.
    void handleScroll(const ScrollSample& sample);
    // The content router while it runs (switched on and in a window), else null.
    ContentScrollRouter* activeContentRouter() const;

Q_SIGNALS:
    void hitPathChanged();
    void capturesContentDragsChanged();
    void yieldsVerticalToNotchChanged();
    void scrollOnlyChanged();
    void verticalBandChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    friend class RouterBridge;
    struct Private;
    bool takePress(const QMouseEvent& event);
    void setResolvedHitPath(std::optional<QPainterPath> path);
    void updateContentRouter();
    void moveToWindow(QQuickWindow* window);

    std::unique_ptr<Private> d;
};

} // namespace tarvik
