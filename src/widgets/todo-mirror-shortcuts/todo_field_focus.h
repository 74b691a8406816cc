#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Scheduler;

// Gives a text field the keyboard as soon as it is in a window: each attempt claims the
// notch panel for text and focuses the field; up to maxAttempts, 0.03 s apart. A field
// that never gets the focus stays editable by a click.
class AutoFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(int attempts READ attempts NOTIFY attemptsChanged)
public:
    static constexpr int maxAttempts = 40;
    static constexpr double retryDelay = 0.03;

    explicit AutoFocus(QObject* parent = nullptr);
    AutoFocus(Scheduler* scheduler, QObject* parent = nullptr);

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    int attempts() const { return attempts_; }
    bool wantsFocus() const { return wants_; }

    // Starts at attempt 0; also started when the target joins a window.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void targetChanged();
    void attemptsChanged();

private:
    void attempt(int n);
    void schedule(int n);

    QPointer<Scheduler> scheduler_;
    QPointer<QQuickItem> target_;
    bool wants_ = false;
    int attempts_ = 0;
};

// Reports a left or right press anywhere in the program that lands neither on `field`
// nor on `exempt` (the discard button, whose own action decides), on the next turn.
// Decided by where the press lands, not by hover state.
class ClickElsewhereMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QQuickItem* exempt READ exempt WRITE setExempt NOTIFY exemptChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit ClickElsewhereMonitor(QObject* parent = nullptr);
    ClickElsewhereMonitor(Scheduler* scheduler, QObject* parent = nullptr);
    ~ClickElsewhereMonitor() override;

    QQuickItem* field() const { return field_; }
    void setField(QQuickItem* field);
    QQuickItem* exempt() const { return exempt_; }
    void setExempt(QQuickItem* exempt);
    bool active() const { return active_; }
    void setActive(bool active);

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void fieldChanged();
    void exemptChanged();
    void activeChanged();
    void clickedElsewhere();

private:
    bool lands(QQuickItem* item, QObject* watched, const QPointF& scenePos) const;

    QPointer<Scheduler> scheduler_;
    QPointer<QQuickItem> field_;
    QPointer<QQuickItem> exempt_;
    bool active_ = false;
};

} // namespace tarvik
