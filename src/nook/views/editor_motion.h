#pragma once

#include "platform/scheduler.h"
#include "ui-kit/motion/animation_spec.h"
#include "ui-kit/panel_animator.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvik {

class WidgetEditSession;

// What the widget editor's moving parts share: the session's clock and scheduler, and
// springs advanced on the frames of the window the item is in. With no session or no
// window on screen, values jump.
class EditorMotionItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY sessionChanged)
public:
    explicit EditorMotionItem(QQuickItem* parent = nullptr);
    ~EditorMotionItem() override;

    QObject* session() const;
    void setSession(QObject* session);

    static std::optional<Spring> springOf(const AnimationSpec& animation);

Q_SIGNALS:
    void sessionChanged();
    // The shown values changed.
    void advanced();

protected:
    WidgetEditSession* editSession() const;
    PanelAnimator* animator() const { return animator_.get(); }
    // A new session (possibly none): channels are to be added and followed again.
    virtual void attach() = 0;

private:
    QPointer<WidgetEditSession> session_;
    std::unique_ptr<PanelAnimator> animator_;
    QMetaObject::Connection tick_;
};

// The floating copy's pose as shown: the session cursor's values, each flown with the
// spring its change was made in. While no widget is dragged the pose is at rest.
class FloatingWidgetFlight : public EditorMotionItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF translation READ translation NOTIFY advanced)
    Q_PROPERTY(double cardScale READ cardScale NOTIFY advanced)
    Q_PROPERTY(double cardOpacity READ cardOpacity NOTIFY advanced)
    Q_PROPERTY(double chrome READ chrome NOTIFY advanced)
    Q_PROPERTY(bool moving READ moving NOTIFY advanced)
public:
    using EditorMotionItem::EditorMotionItem;

    QPointF translation() const;
    double cardScale() const;
    double cardOpacity() const;
    double chrome() const;
    bool moving() const;

protected:
    void attach() override;

private:
    enum Channel { kX, kY, kScale, kOpacity, kChrome, kCount };
    double shown(Channel c, double rest) const;
    // Every channel to the cursor's value; `animated` uses the latest change's spring.
    void follow(bool animated);

    PanelAnimator::Id ids_[kCount] = {};
    bool attached_ = false;
    QList<QMetaObject::Connection> watch_;
};

// The floating card's entrance, run once each time a card appears: its background springs
// in, 0.075 s later the mask and the rim highlight follow and a glare sweeps across, and
// 0.45 s after appearing the glare is gone.
class FloatingWidgetReveal : public EditorMotionItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double background READ background NOTIFY advanced)
    Q_PROPERTY(double mask READ mask NOTIFY advanced)
    Q_PROPERTY(double highlight READ highlight NOTIFY advanced)
    // How far the glare has swept, 0 to 1 (an ease-out of 0.3 s).
    Q_PROPERTY(double glare READ glare NOTIFY advanced)
    Q_PROPERTY(bool glareFinished READ glareFinished NOTIFY advanced)
public:
    using EditorMotionItem::EditorMotionItem;
    ~FloatingWidgetReveal() override;

    static constexpr double kSecondStep = 0.075;
    static constexpr double kGlareDuration = 0.3;
    static constexpr double kGlareEnd = 0.45;

    double background() const;
    double mask() const;
    double highlight() const;
    double glare() const;
    bool glareFinished() const { return glareFinished_; }

protected:
    void attach() override;

private:
    enum Channel { kBackground, kMask, kHighlight, kCount };
    void shownChanged();
    void restart();
    void cancelSteps();

    PanelAnimator::Id ids_[kCount] = {};
    bool attached_ = false;
    bool shown_ = false;
    bool glareFinished_ = false;
    std::optional<double> glareStart_;
    Scheduler::Handle secondStep_ = Scheduler::kNoHandle;
    Scheduler::Handle glareEnd_ = Scheduler::kNoHandle;
    QPointer<Scheduler> scheduler_;
    QMetaObject::Connection watch_;
};

// A switch of the editor that springs between 0 and 1 some time after it is turned: the
// sheet's title and darkening, a tile entering and leaving. It starts at 0 and turns to
// `on` after `delay` once it is complete.
class EditorSpring : public EditorMotionItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(double delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(double response READ response WRITE setResponse NOTIFY springChanged)
    Q_PROPERTY(double dampingFraction READ dampingFraction WRITE setDampingFraction NOTIFY springChanged)
    Q_PROPERTY(double value READ value NOTIFY advanced)
public:
    using EditorMotionItem::EditorMotionItem;
    ~EditorSpring() override;

    bool on() const { return on_; }
    void setOn(bool on);
    double delay() const { return delay_; }
    void setDelay(double seconds);
    double response() const { return spring_.response; }
    void setResponse(double r);
    double dampingFraction() const { return spring_.dampingFraction; }
    void setDampingFraction(double d);
    double value() const;

Q_SIGNALS:
    void onChanged();
    void delayChanged();
    void springChanged();

protected:
    void attach() override;
    void componentComplete() override;

private:
    void schedule();

    bool on_ = false;
    double delay_ = 0;
    Spring spring_{0.5, 0.85};
    PanelAnimator::Id id_ = 0;
    bool attached_ = false;
    Scheduler::Handle turn_ = Scheduler::kNoHandle;
    QPointer<Scheduler> scheduler_;
};

} // namespace tarvik
