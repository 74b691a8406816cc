#pragma once

#include "notch/input/scroll_sample.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <optional>
#include <vector>

namespace tarvik {

// Who a scroll gesture begun over panel content belongs to.
enum class ContentRoute { content, undecided, notch };

// One item under the pointer, as the router needs to know it.
struct ProbeNode {
    enum class Kind {
        other,
        windowRoot,  // the window's root item
        self,        // the router's own input item
        gestureView, // another input item
        textView,
        scrollView,
    };
    Kind kind = Kind::other;
    // |y − the item's vertical middle| for the point, in the item's coordinates.
    double distanceFromMiddle = 0.0;

    // A gesture view.
    QPointer<QObject> view;
    std::optional<double> verticalBand;
    bool hasHitPathOrClick = false;
    bool yieldsVerticalToNotch = false;
    bool hasWheelHandler = false;

    // A scroll view.
    bool hasDocument = false;
    bool containsHorizontalLock = false; // the tray's lock lies in the document
    std::optional<double> gateBand;
    bool gateDeclines = false;
    bool documentIsText = false;
    bool verticalScrollingOff = false; // no vertical scroller and no vertical give
    QSizeF documentSize;
    QSizeF clipSize;
};

// Whether a point lies outside a band of `band` points around an item's vertical middle.
inline bool outsideBand(double distanceFromMiddle, double band)
{
    return distanceFromMiddle > band * 0.5;
}

// What lies under the pointer in the router's window.
class ItemProbe {
public:
    virtual ~ItemProbe() = default;
    virtual bool inWindow() const = 0;
    // Whether a window point lies inside the router's own item.
    virtual bool insideSelf(QPointF windowPosition) const = 0;
    // The deepest item under a window point, then its ancestors up to the window's
    // root item. Empty when nothing is hit.
    virtual std::vector<ProbeNode> itemsUnder(QPointF windowPosition) const = 0;
};

// Where the router sends what it decides.
class ContentRouteSink {
public:
    virtual ~ContentRouteSink() = default;
    // The router's own gesture handling.
    virtual void handleOwnScroll(const ScrollSample& sample) = 0;
    // Another input item's gesture handling.
    virtual void handleScroll(QObject* view, const ScrollSample& sample) = 0;
    // Delivers a sample to the window again, for the content under the pointer.
    virtual void resend(const ScrollSample& sample) = 0;
    // Another input item's wheel handler.
    virtual void wheel(QObject* view, QPointF delta) = 0;
};

// Decides, for each scroll gesture begun over scrollable content, whether the content
// scrolls or the router's own view takes the gesture. A gesture whose owner is not
// obvious is held back until its direction is known.
class ContentScrollRouter {
public:
    enum class Verdict { pass, consume };

    ContentScrollRouter(ItemProbe& probe, ContentRouteSink& sink);
    ContentScrollRouter(const ContentScrollRouter&) = delete;
    ContentScrollRouter& operator=(const ContentScrollRouter&) = delete;

    Verdict routeContentScroll(const ScrollSample& sample);
    // Hands the held samples to `target`'s gesture handling, or with no target sends
    // them to the window again (dropped when there is no window).
    void flushPendingContent(QObject* target);
    // The router is switched off or leaves its window.
    void stop();

    bool shouldHoldForDirection(const ScrollSample& began);
    QObject* wheelHandler(const ScrollSample& sample) const;
    bool wheelOutsideBand(const ScrollSample& sample) const;

    ContentRoute contentRoute() const { return contentRoute_; }
    std::size_t pendingCount() const { return pendingContentEvents_.size(); }
    bool contentHasHorizontalOwner() const { return contentHasHorizontalOwner_; }
    bool contentOwnsVertical() const { return contentOwnsVertical_; }
    QObject* contentTarget() const { return contentTarget_; }

private:
    void routeUndecided(const ScrollSample& sample);
    void takeForNotch();

    ItemProbe& probe_;
    ContentRouteSink& sink_;
    ContentRoute contentRoute_ = ContentRoute::content;
    std::vector<ScrollSample> pendingContentEvents_;
    QPointer<QObject> contentTarget_;
    bool contentHasHorizontalOwner_ = false;
    bool contentOwnsVertical_ = false;
    bool replayingContent_ = false;
};

} // namespace tarvik
