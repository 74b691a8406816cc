/*
 * Gives a field keyboard focus with repeated tries, and reports mouse presses that fall outside a
 * field. AutoFocus runs a chain of scheduled attempts from start(), each queuing the next until
 * the field has focus in an active window, the tries run out, or focus is no longer wanted.
 * ClickElsewhereMonitor, while active, filters the application's events and signals after a press
 * that misses both its field and its exempt item. Without a scheduler neither of them acts.
 */
#include "todo_field_focus.h"

#include "platform/scheduler.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickWindow>

namespace tarvik {

AutoFocus::AutoFocus(QObject* parent) : AutoFocus(defaultWidgetScheduler(), parent) {}

AutoFocus::AutoFocus(Scheduler* scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

void AutoFocus::setTarget(QQuickItem* target)
{
    if (target_ == target)
        return;
    target_ = target;
    if (target_) {
        connect(target_, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
            if (window && wants_)
                start();
        });
    }
    Q_EMIT targetChanged();
}

void AutoFocus::start()
{
    wants_ = true;
    schedule(0);
}

void AutoFocus::schedule(int n)
{
    if (!scheduler_)
        return;
    QPointer<AutoFocus> self(this);
    scheduler_->after(n == 0 ? 0 : retryDelay, this, [self, n] {
        if (self)
            self->attempt(n);
    });
}

void AutoFocus::attempt(int n)
{
    if (!target_)
        return;
    ++attempts_;
    Q_EMIT attemptsChanged();
    QQuickWindow* window = target_->window();
    // If maxAttempts were 3, a target with a window would get tries 0 to 2, then a call with 3
    // that only counts itself and ends.
    if (n < maxAttempts && wants_ && window) {
        // The notch panel accepts the keyboard only while text claims it.
        const QMetaObject* meta = window->metaObject();
        if (meta->indexOfMethod("claimKeyForText()") >= 0)
            QMetaObject::invokeMethod(window, "claimKeyForText");
        if (!window->isActive())
            window->requestActivate();
        if (!target_->hasActiveFocus())
            target_->forceActiveFocus(Qt::OtherFocusReason);
        // requestActivate() is only a request, so the window may not be active yet; the next try
        // checks again.
        if (target_->hasActiveFocus() && window->isActive()) {
            wants_ = false;
            return;
        }
        schedule(n + 1);
        return;
    }
    // wants_ stays true after the last try, so a later window change can still start a new round.
    if (window || n + 1 >= maxAttempts || !wants_)
        return;
    schedule(n + 1);
}

ClickElsewhereMonitor::ClickElsewhereMonitor(QObject* parent) : ClickElsewhereMonitor(defaultWidgetScheduler(), parent) {}

ClickElsewhereMonitor::ClickElsewhereMonitor(Scheduler* scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler)
{
}

ClickElsewhereMonitor::~ClickElsewhereMonitor()
{
    setActive(false);
}

void ClickElsewhereMonitor::setField(QQuickItem* field)
{
    if (field_ == field)
        return;
    field_ = field;
    Q_EMIT fieldChanged();
}

void ClickElsewhereMonitor::setExempt(QQuickItem* exempt)
{
    if (exempt_ == exempt)
        return;
    exempt_ = exempt;
    Q_EMIT exemptChanged();
}

void ClickElsewhereMonitor::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    // Removal can come from the destructor after the application is gone, hence the test of qApp
    // there.
    if (active_)
        qApp->installEventFilter(this);
    else if (qApp)
        qApp->removeEventFilter(this);
    Q_EMIT activeChanged();
}

bool ClickElsewhereMonitor::lands(QQuickItem* item, QObject* watched, const QPointF& scenePos) const
{
    // Scene coordinates belong to a single window, so the item's window must be the pressed one
    // before the point is mapped and tested.
    return item && item->isVisible() && watched == item->window() && item->contains(item->mapFromScene(scenePos));
}

bool ClickElsewhereMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    // Every window's press is seen once, on the window itself (not on its items).
    const QPointF scenePos = press->scenePosition();
    if (lands(field_, watched, scenePos) || lands(exempt_, watched, scenePos))
        return false;
    if (scheduler_) {
        QPointer<ClickElsewhereMonitor> self(this);
        // Leaves the press to be delivered first; by the time this runs the monitor may be off or
        // gone, so both are checked again.
        scheduler_->after(0, this, [self] {
            if (self && self->active_)
                Q_EMIT self->clickedElsewhere();
        });
    }
    return false;
}

} // namespace tarvik
