#pragma once

#include "ui-kit/motion/motion_ticker.h"
#include "ui-kit/motion/motion_value.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace tarvik {

class Scheduler;

// One page of the introduction.
struct IntroPhase {
    Q_GADGET
public:
    enum class Kind { permission, hello, look, done, tutorial };
    Q_ENUM(Kind)

    Kind kind = Kind::hello;
    int index = 0; // which permission step; 0 for the other pages

    static IntroPhase permission(int i) { return {Kind::permission, i}; }
    static IntroPhase hello() { return {Kind::hello, 0}; }
    static IntroPhase look() { return {Kind::look, 0}; }
    static IntroPhase done() { return {Kind::done, 0}; }
    static IntroPhase tutorial() { return {Kind::tutorial, 0}; }

    bool operator==(const IntroPhase& o) const { return kind == o.kind && (kind != Kind::permission || index == o.index); }
};

// The introduction's page state of one panel: the current page, the transition between
// two deck pages (dragged by a two-finger swipe or animated by a page change) and the
// swipe itself. Held by the panel's pointer model; everything starts fresh each launch.
//
// The deck is the look page, one page per permission step and the completion page; the
// welcome page and the tutorial lie outside it and are reached only by `go`.
//
// The views read `shownProgress` and `shownEdgeOffset`: the derived progress and rubber
// band as the animation of the change that moved them presents them now.
class IntroPager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int phaseKind READ phaseKind NOTIFY phaseChanged)
    Q_PROPERTY(int phaseIndex READ phaseIndex NOTIFY phaseChanged)
    Q_PROPERTY(int deckIndex READ deckIndex NOTIFY phaseChanged)
    Q_PROPERTY(double swipe READ swipe NOTIFY swipeChanged)
    Q_PROPERTY(bool hasPair READ hasPair NOTIFY pairChanged)
    Q_PROPERTY(int pairFrom READ pairFrom NOTIFY pairChanged)
    Q_PROPERTY(int pairTo READ pairTo NOTIFY pairChanged)
    Q_PROPERTY(bool backward READ backward NOTIFY backwardChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(double shownProgress READ shownProgress NOTIFY shownChanged)
    Q_PROPERTY(double shownEdgeOffset READ shownEdgeOffset NOTIFY shownChanged)
public:
    enum class Axis { horizontal, vertical };
    Q_ENUM(Axis)

    struct Pair {
        int from = 0;
        int to = 0;
        bool operator==(const Pair&) const = default;
    };

    static constexpr double kSwipeLimit = 480.0;
    static constexpr double kCommitTravel = 84.0;
    static constexpr double kFlickTravel = 24.0;
    static constexpr double kFlickVelocity = 650.0;
    static constexpr double kFullDrag = 240.0;
    static constexpr int kDefaultSteps = 5;
    // The pair is dropped once this spring has come to rest after a transition.
    static constexpr Spring kSettleSpring{0.6, 0.6};

    // `haptic`: the level-change pattern, already silent when haptics are off.
    IntroPager(Scheduler* scheduler, std::function<void()> haptic, QObject* parent = nullptr);
    ~IntroPager() override;

    // The axis the running gesture locked on, if any; written by the gesture layer.
    std::optional<Axis> axis;

    IntroPhase phase() const { return phase_; }
    int phaseKind() const { return int(phase_.kind); }
    int phaseIndex() const { return phase_.index; }
    double swipe() const { return swipe_; }
    const std::optional<Pair>& pair() const { return pair_; }
    bool hasPair() const { return pair_.has_value(); }
    int pairFrom() const { return pair_ ? pair_->from : -1; }
    int pairTo() const { return pair_ ? pair_->to : -1; }
    bool backward() const { return backward_; }
    bool past() const { return past_; }
    quint64 token() const { return token_; }
    const QList<IntroPhase>& pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    // The index of `phase` in the deck; -1 outside it.
    int deckIndex() const { return indexOf(phase_); }
    int indexOf(const IntroPhase& p) const;
    IntroPhase page(int i) const;
    // The kind and step index of deck page `i`, for the views.
    Q_INVOKABLE int pageKind(int i) const { return int(page(i).kind); }
    Q_INVOKABLE int pageIndex(int i) const { return page(i).index; }

    // The deck for `steps` permission pages: look, one page per step, done. Set by the view
    // from the steps it shows; a deck of another size starts over on the welcome page.
    Q_INVOKABLE void setStepCount(int steps);

    double progress() const;
    double dragProgress() const;
    double edgeOffset() const;
    double shownProgress() const;
    double shownEdgeOffset() const;
    bool isPresenting() const;

    // Page changes by buttons: the pair at once, the new page one turn later in `motion`.
    void go(const IntroPhase& target, const std::optional<Motion>& motion);
    // A negative direction swipes forward.
    void beginSwipe(double direction);
    void drag(double dx);
    void endSwipe(const std::optional<Motion>& motion, double velocity);
    void reset();

Q_SIGNALS:
    void phaseChanged();
    void swipeChanged();
    void pairChanged();
    void backwardChanged();
    void pagesChanged();
    void shownChanged();

private:
    void setPhase(const IntroPhase& p);
    void setSwipe(double s);
    void setPair(const std::optional<Pair>& p);
    void setBackward(bool b);
    // Presents the derived values again, in `motion` (none: at once).
    void present(const std::optional<Motion>& motion);
    void scheduleSettle();
    int sign() const;

    Scheduler* scheduler_;
    std::function<void()> haptic_;
    IntroPhase phase_ = IntroPhase::hello();
    double swipe_ = 0.0;
    std::optional<Pair> pair_;
    bool backward_ = false;
    bool past_ = false;
    quint64 token_ = 0;
    QList<IntroPhase> pages_;
    MotionValue shownProgress_;
    MotionValue shownEdge_;
    MotionTicker ticker_;
};

} // namespace tarvik
