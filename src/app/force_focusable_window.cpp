#include "force_focusable_window.h"

#include "platform/focus_backend.h"
#include "platform/input_region.h"
#include "platform/panel_window_hints.h"
#include "platform/scheduler.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QQuickItem>
#include <QRegion>
#include <QSurfaceFormat>

#include <algorithm>

namespace tarvik {

namespace {

constexpr double kRetryInterval = 0.05;
// A claim is kept this long even when its text is already done with: the click that
// made it may still be on its way to the text.
constexpr double kClaimGrace = 0.35;
// The focus change that a hand-off itself causes arrives within this time.
constexpr double kHandOffEcho = 0.5;

QQuickItem* topmostAt(QQuickItem* item, const QPointF& scenePos)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePos);
    const bool inside = item->contains(local);
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* hit = topmostAt(*it, scenePos))
            return hit;
    }
    return inside ? item : nullptr;
}

} // namespace

ForceFocusableWindow::ForceFocusableWindow(FocusBackend& focus, InputRegion& inputRegion, PanelWindowHints& hints,
                                           Scheduler& scheduler, QWindow* parent)
    : QQuickWindow(parent), focus_(focus), inputRegion_(inputRegion), scheduler_(scheduler)
{
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::Tool);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    setColor(Qt::transparent);
    hints.apply(this);

    connect(this, &QQuickWindow::activeFocusItemChanged, this, [this] {
        if (!reportingSuppressed_)
            reportFirstResponderIfChanged();
    });
}

ForceFocusableWindow::~ForceFocusableWindow()
{
    // The base class still moves focus while it takes the scene down.
    disconnect(this, &QQuickWindow::activeFocusItemChanged, this, nullptr);
    firstResponderCb = nullptr;
    cancelOperationCb = nullptr;
}

void ForceFocusableWindow::setTextClaimsKey(bool claims)
{
    if (textClaimsKey_ == claims)
        return;
    textClaimsKey_ = claims;
    Q_EMIT textClaimsKeyChanged();
}

bool ForceFocusableWindow::canBecomeKey() const
{
    return textClaimsKey_ || !keyHolds_.isEmpty();
}

bool ForceFocusableWindow::isKey() const
{
    return focus_.isKey(this);
}

void ForceFocusableWindow::makeKeyWindow()
{
    if (canBecomeKey() && !isKey())
        focus_.claimKey(this);
}

void ForceFocusableWindow::claimKeyForText()
{
    setTextClaimsKey(true);
    claimedAt_ = scheduler_.now();
    makeKeyWindow();
}

void ForceFocusableWindow::holdKey(const QString& name)
{
    keyHolds_.insert(name);
    makeKeyWindow();
}

void ForceFocusableWindow::releaseKeyHold(const QString& name)
{
    const bool held = !keyHolds_.isEmpty();
    keyHolds_.remove(name);
    if (held && keyHolds_.isEmpty())
        scheduleKeyRelinquish(true);
}

void ForceFocusableWindow::scheduleKeyRelinquish(bool force)
{
    if (relinquishScheduled_)
        return;
    relinquishScheduled_ = true;
    scheduler_.after(0.0, this, [this, force] { relinquishKey(force); });
}

void ForceFocusableWindow::relinquishKey(bool force)
{
    const double elapsed = scheduler_.now() - claimedAt_;
    if (focus_.pressedButtons() == Qt::NoButton) {
        if (force) {
            relinquishScheduled_ = false;
            handKeyToSink();
            return;
        }
        if (elapsed >= kClaimGrace) {
            relinquishScheduled_ = false;
            if (!isEditableText(firstResponder()))
                handKeyToSink();
            return;
        }
    }
    // Giving the keyboard away mid-click would send the release elsewhere.
    scheduler_.after(kRetryInterval, this, [this, force] { relinquishKey(force); });
}

void ForceFocusableWindow::handKeyToSink()
{
    setTextClaimsKey(false);
    if (!keyHolds_.isEmpty())
        return;
    if (isKey())
        relinquishedAt_ = scheduler_.now();
    // Also when not key: the claim let the window accept focus, and only giving focus
    // back makes it refuse focus again.
    focus_.handBack(this);
}

void ForceFocusableWindow::makeFirstResponder(QQuickItem* item)
{
    reportingSuppressed_ = true;
    if (item && item != contentItem()) {
        item->forceActiveFocus(Qt::OtherFocusReason);
    } else if (QQuickItem* focused = contentItem()->scopedFocusItem()) {
        // Leaves the window itself holding focus, as when nothing in it has any.
        focused->setFocus(false, Qt::OtherFocusReason);
    }
    reportingSuppressed_ = false;

    if (!item || item == contentItem() || item->hasFocus())
        reportFirstResponder(item);
}

QQuickItem* ForceFocusableWindow::firstResponder() const
{
    QQuickItem* item = contentItem();
    while (item && item->isFocusScope()) {
        QQuickItem* focused = item->scopedFocusItem();
        if (!focused)
            break;
        item = focused;
    }
    return item;
}

void ForceFocusableWindow::reportFirstResponderIfChanged()
{
    QQuickItem* item = firstResponder();
    if (item != reportedFirstResponder_)
        reportFirstResponder(item);
}

void ForceFocusableWindow::reportFirstResponder(QQuickItem* item)
{
    // Mid-composition the input method is still choosing what to type.
    if (isTextItem(item) && !item->property("preeditText").toString().isEmpty())
        return;
    reportedFirstResponder_ = item ? item : contentItem();
    if (firstResponderCb)
        firstResponderCb(item);
}

void ForceFocusableWindow::applyEDR(bool on)
{
    // No extended range on this platform; the state is kept for whoever asks.
    if (lastAppliedEDR_ == on)
        return;
    lastAppliedEDR_ = on;
}

void ForceFocusableWindow::applyPassthroughTags(bool on)
{
    passthrough_ = on;
    updateInputRegion();
}

void ForceFocusableWindow::setHitArea(const QPolygonF& area)
{
    if (hitArea_ == area)
        return;
    hitArea_ = area;
    if (passthrough_.value_or(false))
        updateInputRegion();
    Q_EMIT hitAreaChanged();
}

void ForceFocusableWindow::setDrawnArea(const QRegion& region)
{
    if (drawnArea_ == region)
        return;
    drawnArea_ = region;
    updateInputRegion();
}

void ForceFocusableWindow::updateInputRegion()
{
    // Without a native window there is nothing to shape; surface creation comes back here.
    if (!handle() || !passthrough_)
        return;
    // Without a compositing manager the transparent parts would paint over the desktop.
    const bool composited = inputRegion_.compositingManagerRunning(screen());
    if (*passthrough_)
        inputRegion_.setInputPolygon(this, hitArea_);
    else
        inputRegion_.setInputEverywhere(this);
    if (composited)
        return;
    // Shaped exactly as drawn, taking the pointer or not: anything more would paint black.
    // Where the pointer is beside the drawing is known from the global pointer monitor.
    if (drawnArea_.isEmpty() && !*passthrough_)
        inputRegion_.clearBoundingRegion(this);
    else
        inputRegion_.setBoundingRegion(this, drawnArea_);
}

bool ForceFocusableWindow::takesInputAt(const QPointF& globalPos) const
{
    if (!isVisible())
        return false;
    const QPointF local = mapFromGlobal(globalPos);
    if (passthrough_.value_or(false))
        return hitArea_.containsPoint(local, Qt::WindingFill);
    return QRectF(QPointF(0, 0), size()).contains(local);
}

QQuickItem* ForceFocusableWindow::itemAt(const QPointF& scenePos) const
{
    return contentItem() ? topmostAt(contentItem(), scenePos) : nullptr;
}

QQuickItem* ForceFocusableWindow::editableTextItem(const QPointF& scenePos) const
{
    for (QQuickItem* item = itemAt(scenePos); item; item = item->parentItem()) {
        if (isEditableText(item))
            return item;
    }
    return nullptr;
}

bool ForceFocusableWindow::isTextItem(const QObject* item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool ForceFocusableWindow::isEditableText(const QObject* item)
{
    return isTextItem(item) && !item->property("readOnly").toBool();
}

bool ForceFocusableWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        QPointer<QQuickItem> text = editableTextItem(mouse->scenePosition());
        if (text && (!isKey() || !textClaimsKey_))
            claimKeyForText();
        const bool handled = QQuickWindow::event(event);
        // Activation may arrive only later; focus given now becomes active with it.
        if (text && canBecomeKey() && firstResponder() != text)
            text->forceActiveFocus(Qt::MouseFocusReason);
        // Focus moved in an inactive window changes no active focus item: report it here.
        reportFirstResponderIfChanged();
        return handled;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && cancelOperationCb && cancelOperationCb()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::PlatformSurface:
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
            const bool handled = QQuickWindow::event(event);
            updateInputRegion();
            return handled;
        }
        break;
    default:
        break;
    }
    return QQuickWindow::event(event);
}

void ForceFocusableWindow::focusOutEvent(QFocusEvent* event)
{
    QQuickWindow::focusOutEvent(event);
    resignKeyWindow();
}

void ForceFocusableWindow::resignKeyWindow()
{
    if (scheduler_.now() - relinquishedAt_ >= kHandOffEcho) {
        keyHolds_.remove(kTrayRenameHold);
        if (!keyHolds_.contains(kEditorHold))
            setTextClaimsKey(false);
        // Nothing claims the keyboard any more: refuse focus again.
        if (!canBecomeKey())
            focus_.handBack(this);
    }
    Q_EMIT resignedKey();
}

} // namespace tarvik
