/*
 * Takes over a window's wheel events and sends each resulting sample down a chain in which the
 * first taker stops it. With a scheduler, a synthesizer per device sits in front of that chain,
 * and its timer can start a dispatch with no event at hand. Delivery builds a fresh wheel event
 * and sends it to the same window, so a depth counter keeps the filter from intercepting its own
 * event. While that event is out, items can read the samples behind it and record themselves as
 * its receiver.
 */
#include "notch/input/window_scroll_filter.h"

#include "notch/input/content_scroll_router.h"
#include "notch/input/horizontal_scroll_lock.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/scroll_sample.h"
#include "notch/input/wheel_phase_synthesizer.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QWheelEvent>

namespace tarvik {

namespace {
Scheduler* g_scheduler = nullptr;
const NaturalScrolling* g_natural = nullptr;
} // namespace

// Has to run before a window's first forWindow call: a filter copies both pointers when it is made
// and doesn't see later changes.
void WindowScrollFilter::installServices(Scheduler* scheduler, const NaturalScrolling* natural)
{
    g_scheduler = scheduler;
    g_natural = natural;
}

WindowScrollFilter* WindowScrollFilter::forWindow(QQuickWindow* window)
{
    // The filter is a child of its window, which makes it findable here and ends its life with the
    // window.
    if (auto* existing = window->findChild<WindowScrollFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowScrollFilter(window, g_scheduler, g_natural);
}

WindowScrollFilter::WindowScrollFilter(QQuickWindow* window, Scheduler* scheduler, const NaturalScrolling* natural)
    : QObject(window), window_(window), scheduler_(scheduler), natural_(natural)
{
    window_->installEventFilter(this);
}

// Defined here, where WheelPhaseSynthesizer is complete, because the map of unique pointers has to
// delete them.
WindowScrollFilter::~WindowScrollFilter() = default;

// An item added twice is listed once, so its router doesn't see a sample twice.
void WindowScrollFilter::addItem(NotchInputItem* item)
{
    if (!items_.contains(item))
        items_.append(item);
}

void WindowScrollFilter::removeItem(NotchInputItem* item)
{
    items_.removeAll(item);
    // Otherwise the end of a synthesized gesture could still be handed to an item that has left.
    if (lastReceiver_ == item)
        lastReceiver_ = nullptr;
}

void WindowScrollFilter::addLock(HorizontalOnlyScrollLock* lock)
{
    if (!locks_.contains(lock))
        locks_.append(lock);
}

void WindowScrollFilter::removeLock(HorizontalOnlyScrollLock* lock)
{
    locks_.removeAll(lock);
}

bool WindowScrollFilter::eventFilter(QObject* watched, QEvent* event)
{
    // An event sent by the filter itself passes through here again and must reach the window
    // untouched.
    if (watched != window_ || event->type() != QEvent::Wheel || delivering_ > 0)
        return false;
    const ScrollSample sample = sampleFrom(*static_cast<QWheelEvent*>(event));
    if (!scheduler_) {
        dispatch(sample);
        return true;
    }
    synthesizerFor(sample).feed(sample);
    return true;
}

WheelPhaseSynthesizer& WindowScrollFilter::synthesizerFor(const ScrollSample& sample)
{
    // Events without a device share the slot -1. The scheduler is dereferenced below, so callers
    // must have checked it.
    const qint64 id = sample.device ? sample.device->systemId() : -1;
    auto& slot = synthesizers_[id];
    if (!slot) {
        slot = std::make_unique<WheelPhaseSynthesizer>(*scheduler_, [this](const ScrollSample& s) {
            dispatch(s);
        });
    }
    return *slot;
}

void WindowScrollFilter::dispatch(const ScrollSample& sample)
{
    // Copied: a receiver may add or remove items.
    const QList<QPointer<HorizontalOnlyScrollLock>> locks = locks_;
    // The copies hold guarded pointers, so an entry destroyed by an earlier receiver reads as null
    // and is skipped.
    for (const auto& lock : locks)
        if (lock && lock->router().route(sample) == HorizontalLockRouter::Verdict::consume)
            return;
    const QList<QPointer<NotchInputItem>> items = items_;
    for (const auto& item : items) {
        if (!item)
            continue;
        if (ContentScrollRouter* router = item->activeContentRouter();
            router && router->routeContentScroll(sample) == ContentScrollRouter::Verdict::consume)
            return;
    }
    for (const auto& item : items) {
        if (!item || !item->tracker().capturing())
            continue;
        // Samples other than a began stay with the capturing item, even plain ticks, and aren't
        // delivered under the pointer.
        if (sample.phase != ScrollPhase::began) {
            item->handleScroll(sample);
            return;
        }
        // A new gesture while one is still captured: its end was lost. End it, or every
        // later scroll of the window would keep going to it.
        item->tracker().emitDragEnded();
        // Leaves the loop but not the function, so the began that exposed the lost end is still
        // delivered below.
        break;
    }
    deliver(sample);
}

void WindowScrollFilter::deliver(const ScrollSample& sample)
{
    if (!sample.synthesized) {
        send({&sample, 1}, qtScrollPhase(sample));
        return;
    }
    // Items see a synthesized gesture as the phase-less events X11 gives them, so that
    // content scrolls as it always does there. Input items read the phases from the
    // samples: a began rides on the first movement (content takes no empty event), and
    // the end, which has no event, goes to the input item that took the last movement.
    switch (sample.phase) {
    case ScrollPhase::began:
        pendingBegan_ = sample;
        lastReceiver_ = nullptr;
        return;
    case ScrollPhase::changed: {
        if (pendingBegan_) {
            // Taken out before sending, so the began goes out only once, even if the send leads
            // back here. The array needs to live only as long as the send call.
            const ScrollSample both[] = {*std::exchange(pendingBegan_, std::nullopt), sample};
            send(both, Qt::NoScrollPhase);
        } else {
            send({&sample, 1}, Qt::NoScrollPhase);
        }
        // Null when no input item took this movement; the end then goes to nobody.
        lastReceiver_ = receiver_;
        return;
    }
    default:
        // A gesture that ends before any movement was delivered drops its began here, so it can't
        // ride on the next gesture's first movement.
        pendingBegan_.reset();
        if (NotchInputItem* item = std::exchange(lastReceiver_, nullptr))
            item->scrollWheel(sample);
        return;
    }
}

void WindowScrollFilter::send(std::span<const ScrollSample> samples, Qt::ScrollPhase phase)
{
    // The event is built from the newest sample, so the span must not be empty; an earlier began
    // is visible only through currentSamples.
    const ScrollSample& last = samples.back();
    QWheelEvent event(last.position, last.globalPosition, last.pixelDelta, last.angleDelta, last.buttons,
                      last.modifiers, phase, last.inverted, Qt::MouseEventNotSynthesized,
                      last.device ? last.device : QPointingDevice::primaryPointingDevice());
    // Back from seconds to milliseconds, rounded because a product just under a whole number would
    // lose a millisecond if cut off.
    event.setTimestamp(ulong(qRound64(last.timestamp * 1000.0)));
    // Saved and restored so that a send nested inside another leaves the outer one's samples in
    // place.
    const auto outer = std::exchange(current_, samples);
    // Cleared so that a receiver noted for an earlier event isn't mistaken for this one's.
    receiver_ = nullptr;
    ++delivering_;
    QCoreApplication::sendEvent(window_, &event);
    --delivering_;
    current_ = outer;
}

} // namespace tarvik
