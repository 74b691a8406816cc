/*
 * Works out the notch's global rectangle and hands it to the model and, when there is one, the
 * state. Property changes raise one shared signal, which the constructor ties to a report that
 * reads all inputs afresh, so they may arrive in any order. Moves and resizes of the item, and
 * moves of its window, lead to the same report.
 */
#include "notch/view/notch_area_reporter.h"

#include "notch/interaction/notch_view_model.h"
#include "panel/tarvik_state.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tarvik {

NotchAreaReporter::NotchAreaReporter(QObject* parent) : QObject(parent)
{
    connect(this, &NotchAreaReporter::inputsChanged, this, &NotchAreaReporter::report);
}

NotchAreaReporter::~NotchAreaReporter() = default;

QQuickItem* NotchAreaReporter::notch() const
{
    return notch_;
}

void NotchAreaReporter::setNotch(QQuickItem* item)
{
    if (notch_ == item)
        return;
    // The old item may live on elsewhere, so its connections are cut by handle; otherwise its
    // moves would go on triggering reports.
    for (const auto& c : std::as_const(itemWatches_))
        disconnect(c);
    itemWatches_.clear();
    // Stored before followWindow runs, because that reports at once and reads notch_.
    notch_ = item;
    if (item) {
        itemWatches_ << connect(item, &QQuickItem::xChanged, this, &NotchAreaReporter::report)
                     << connect(item, &QQuickItem::yChanged, this, &NotchAreaReporter::report)
                     << connect(item, &QQuickItem::widthChanged, this, &NotchAreaReporter::report)
                     << connect(item, &QQuickItem::heightChanged, this, &NotchAreaReporter::report)
                     << connect(item, &QQuickItem::windowChanged, this, &NotchAreaReporter::followWindow);
    }
    followWindow(item ? item->window() : nullptr);
    Q_EMIT inputsChanged();
}

// Runs for a new item and again whenever the item changes window, so the position watches stay on
// the window that holds it. A null window just drops them.
void NotchAreaReporter::followWindow(QQuickWindow* window)
{
    for (const auto& c : std::as_const(windowWatches_))
        disconnect(c);
    windowWatches_.clear();
    if (window) {
        windowWatches_ << connect(window, &QWindow::xChanged, this, &NotchAreaReporter::report)
                       << connect(window, &QWindow::yChanged, this, &NotchAreaReporter::report);
    }
    report();
}

NotchViewModel* NotchAreaReporter::viewModel() const
{
    return model_;
}

void NotchAreaReporter::setViewModel(NotchViewModel* model)
{
    if (model_ == model)
        return;
    model_ = model;
    Q_EMIT inputsChanged();
}

TarvikState* NotchAreaReporter::state() const
{
    return state_;
}

void NotchAreaReporter::setState(TarvikState* state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT inputsChanged();
}

void NotchAreaReporter::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    Q_EMIT inputsChanged();
}

void NotchAreaReporter::setDisabled(bool disabled)
{
    if (disabled_ == disabled)
        return;
    disabled_ = disabled;
    Q_EMIT inputsChanged();
}

void NotchAreaReporter::setFineTuning(bool fineTuning)
{
    if (fineTuning_ == fineTuning)
        return;
    fineTuning_ = fineTuning;
    Q_EMIT inputsChanged();
}

void NotchAreaReporter::setNotchSize(const QSizeF& size)
{
    if (notchSize_ == size)
        return;
    notchSize_ = size;
    Q_EMIT inputsChanged();
}

void NotchAreaReporter::componentComplete()
{
    complete_ = true;
    report();
}

void NotchAreaReporter::report()
{
    QQuickWindow* window = notch_ ? notch_->window() : nullptr;
    // Until the QML bindings are set and both a model and a window exist, nothing is sent, and
    // what was reported before stands.
    if (!complete_ || !model_ || !window)
        return;
    // The scene position is relative to the window, so the window's own position is added: an item
    // at (100, 0) in a window at (1920, 0) gives (2020, 0).
    const QPointF topLeft = notch_->mapToScene(QPointF(0, 0)) + QPointF(window->position());
    if (disabled_) {
        model_->clearOpenHoverArea();
        if (state_)
            state_->setOpenGlassScreenRect(std::nullopt);
        // The area keeps its corner but has no size. The return below also leaves the presented
        // pose as it was.
        model_->setClosedHoverArea(QRectF(topLeft, QSizeF(0, 0)), QVariant(), notchSize_, fineTuning_);
        return;
    }
    const QRectF rect(topLeft, notch_->size());
    if (open_) {
        model_->setOpenHoverArea(rect, notchSize_, 0);
        if (state_)
            state_->setOpenGlassScreenRect(rect);
    } else {
        model_->clearOpenHoverArea();
        if (state_)
            state_->setOpenGlassScreenRect(std::nullopt);
        model_->setClosedHoverArea(rect, QVariant(), notchSize_, fineTuning_);
    }
    // Sent after the areas, so the model already holds the matching one when the pose changes.
    model_->setPresentedPose(open_ ? 1 : 0);
}

} // namespace tarvik
