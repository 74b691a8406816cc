#pragma once

#include "notch/input/scroll_sample.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <span>

class QQuickWindow;

namespace tarvik {

class HorizontalOnlyScrollLock;
class NotchInputItem;
class Scheduler;
class WheelPhaseSynthesizer;

// Sees every wheel event of one window before its items do. It gives phases to
// phase-less ones (one synthesizer per device), lets the content routers of the
// window's input items decide first, hands a captured gesture to the item that
// captured it wherever the pointer is, and delivers the rest to the items under
// the pointer.
class WindowScrollFilter : public QObject {
    Q_OBJECT
public:
    // The filter of `window`, made on first use with what `installServices` was given
    // (input items are made by QML, which has nothing to hand them).
    static WindowScrollFilter* forWindow(QQuickWindow* window);
    static void installServices(Scheduler* scheduler, const NaturalScrolling* natural);

    // Without a scheduler no phases are given; without `natural` the events' own
    // inversion flags are believed.
    WindowScrollFilter(QQuickWindow* window, Scheduler* scheduler, const NaturalScrolling* natural = nullptr);
    ~WindowScrollFilter() override;

    QQuickWindow* window() const { return window_; }
    void addItem(NotchInputItem* item);
    void removeItem(NotchInputItem* item);
    // Locks of sideways-only rows decide before the input items' routers.
    void addLock(HorizontalOnlyScrollLock* lock);
    void removeLock(HorizontalOnlyScrollLock* lock);

    // Row locks, routers, then the capture, then delivery.
    void dispatch(const ScrollSample& sample);
    // Delivery to the items under the pointer only.
    void deliver(const ScrollSample& sample);
    // The samples behind the wheel event being delivered (a began comes with the
    // first movement of its gesture); empty when the event is not ours.
    std::span<const ScrollSample> currentSamples() const { return current_; }
    // The sample of a wheel event of this window, as the filter reads it.
    ScrollSample sampleFrom(const QWheelEvent& event) { return scrollSampleFrom(event, &natural_); }
    // The input item that took the wheel event being delivered.
    void noteReceiver(NotchInputItem* item) { receiver_ = item; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WheelPhaseSynthesizer& synthesizerFor(const ScrollSample& sample);
    void send(std::span<const ScrollSample> samples, Qt::ScrollPhase phase);

    QQuickWindow* window_;
    Scheduler* scheduler_;
    NaturalScrollingAnswers natural_;
    std::map<qint64, std::unique_ptr<WheelPhaseSynthesizer>> synthesizers_;
    QList<QPointer<NotchInputItem>> items_;
    QList<QPointer<HorizontalOnlyScrollLock>> locks_;
    std::span<const ScrollSample> current_;
    int delivering_ = 0;
    std::optional<ScrollSample> pendingBegan_;
    QPointer<NotchInputItem> receiver_;
    QPointer<NotchInputItem> lastReceiver_; // took the latest movement of a synthesized gesture
};

} // namespace tarvik
