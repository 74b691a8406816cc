#pragma once

#include "notch/input/scroll_sample.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickWindow;

namespace tarvik {

class WindowScrollFilter;

// Where a gesture begun over a sideways-only row goes.
enum class LockRoute { row, undecided, notch };

// What the lock asks of the window around it, and where its decisions go.
class ScrollLockSurroundings {
public:
    virtual ~ScrollLockSurroundings() = default;
    // In a window and inside a scroll view.
    virtual bool attached() const = 0;
    virtual bool insideRow(QPointF windowPosition) const = 0;
    virtual bool overRenameField(QPointF windowPosition) const = 0;
    // The notch's input item under a window point, or null.
    virtual QObject* notchTarget(QPointF windowPosition) const = 0;
    // The notch's ordinary scroll handling.
    virtual void handToNotch(QObject* target, const ScrollSample& sample) = 0;
    // Sends a held sample through the window again, to the row under the pointer.
    virtual void replay(const ScrollSample& sample) = 0;
};

// Decides, for each gesture begun over the row, whether the row scrolls (mostly
// sideways) or the notch takes it (mostly vertical). The began sample is held until the
// first movement tells; plain wheel ticks are never routed.
class HorizontalLockRouter {
public:
    enum class Verdict { pass, consume };

    explicit HorizontalLockRouter(ScrollLockSurroundings& around) : around_(around) {}
    HorizontalLockRouter(const HorizontalLockRouter&) = delete;
    HorizontalLockRouter& operator=(const HorizontalLockRouter&) = delete;

    Verdict route(const ScrollSample& sample);
    // The lock leaves its row or window: a held began is forgotten.
    void detach();

    LockRoute currentRoute() const { return route_; }
    bool holdsBegan() const { return pendingBegan_.has_value(); }

private:
    void replay(const ScrollSample& sample);

    ScrollLockSurroundings& around_;
    LockRoute route_ = LockRoute::row;
    std::optional<ScrollSample> pendingBegan_;
    QPointer<QObject> notch_;
    bool replaying_ = false;
};

// Laid inside a sideways-only Flickable (the tray's row): vertical gestures begun over
// it reach the notch's input item, sideways ones scroll the row. The row stays where it
// is vertically because the Flickable flicks horizontally only. Never hit itself.
class HorizontalOnlyScrollLock : public QQuickItem, private ScrollLockSurroundings {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HorizontalOnlyScrollLock(QQuickItem* parent = nullptr);
    ~HorizontalOnlyScrollLock() override;

    HorizontalLockRouter& router() { return router_; }
    // The scroll view the lock is attached to, or null.
    QQuickItem* row() const { return row_; }

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    void ensureAttached(QQuickWindow* w);
    void detach();

    bool attached() const override;
    bool insideRow(QPointF windowPosition) const override;
    bool overRenameField(QPointF windowPosition) const override;
    QObject* notchTarget(QPointF windowPosition) const override;
    void handToNotch(QObject* target, const ScrollSample& sample) override;
    void replay(const ScrollSample& sample) override;

    HorizontalLockRouter router_;
    QPointer<QQuickItem> row_;
    QPointer<WindowScrollFilter> filter_;
};

} // namespace tarvik
