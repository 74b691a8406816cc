/*
 * Turns the pager's state into what QML draws: page offsets and opacities, the frame, the rubber
 * band and the dots' position. Pager signals and reduce-motion changes run update(), which gathers
 * the inputs, lets the pure deckLayout() compute a whole new layout, and signals only when it
 * differs from the stored one. The per-page queries read that one layout, so they agree with each
 * other. The rules for views work apart from it, giving player control, spring easings and
 * durations in milliseconds.
 */
#include "onboarding/intro_deck.h"

#include "onboarding/intro_flow.h"

#include "onboarding/onboarding_services.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace intro {

QSizeF pageSize(IntroPhase::Kind kind)
{
    return kind == IntroPhase::Kind::done ? QSizeF(472, 136) : QSizeF(480, 168);
}

// With a usable pair two pages are on stage, otherwise at most the current one. Progress isn't
// clamped, so a value above 1 carries the frame and offsets past their targets; a non-finite one
// counts as 0.
DeckLayout deckLayout(const DeckInputs& in)
{
    DeckLayout out;
    const int count = int(in.pages.size());
    const auto sizeOf = [&](int i) { return pageSize(in.pages.at(i).kind); };
    const auto valid = [&](int i) { return i >= 0 && i < count; };
    // Reduce motion discards the pair, and so does an index outside the pages, which sizeOf()
    // would read beyond the list; both cases then take the still branch.
    std::optional<IntroPager::Pair> pair = in.reduceMotion ? std::nullopt : in.pair;
    if (pair && (!valid(pair->from) || !valid(pair->to)))
        pair.reset();
    const double p = std::isfinite(in.progress) ? in.progress : 0.0;

    out.dotsCount = std::max(0, count - 1);
    if (pair) {
        const QSizeF a = sizeOf(pair->from), b = sizeOf(pair->to);
        out.frame = a + p * (b - a);
        // Between a 480 and a 472 wide page the travel is 0.4 * 472 = 188.8.
        out.slide = 0.4 * std::min(a.width(), b.width());
        out.sliding = true;
        // The sign mirrors the movement for a backward change. Going from page 0 to 1 with a slide
        // of 192 and progress 0.25, the old page stands at -48 and the new one at 144.
        const double e = pair->from < pair->to ? 1.0 : -1.0;
        out.pages.append({pair->from, 1.0 - p, -e * out.slide * p, pair->from == in.current});
        out.pages.append({pair->to, p, e * out.slide * (1.0 - p), pair->to == in.current});
        out.dotsPosition = pair->from + p * (pair->to - pair->from);
    } else {
        if (valid(in.current)) {
            out.frame = sizeOf(in.current);
            out.pages.append({in.current, 1.0, 0.0, true});
        }
        out.dotsPosition = std::max(0, in.current);
    }
    out.rubberBand = in.reduceMotion || !std::isfinite(in.edgeOffset) ? 0.0 : in.edgeOffset;
    // A pull of 23 either way gives 0.975; from 46 on the scale stays at 0.95.
    out.squash = 1.0 - 0.05 * std::min(std::abs(out.rubberBand) / 46.0, 1.0);
    return out;
}

// At position 1.25, dot 1 is 11.75 wide with opacity 0.7875 and dot 2 is 7.25 wide with 0.36. The
// base switches where the position meets the dot; there w is 1 and the base cancels out, so the
// opacity doesn't jump.
Dot dot(double position, int i)
{
    const double w = std::max(0.0, 1.0 - std::abs(position - i));
    const double base = position > i ? 0.45 : 0.18;
    return {5.0 + 9.0 * w, base + (0.9 - base) * w};
}

double dotsOpacity(double position, int count)
{
    return std::min(std::max(count - position, 0.0), 1.0);
}

int dotsStep(double position, int count)
{
    const double rounded = std::round(position); // halves away from zero
    return int(std::min(rounded + 1.0, double(count)));
}

QString dotsLabel(double position, int count)
{
    return QCoreApplication::translate("IntroProgressDots", "Step %1 of %2").arg(dotsStep(position, count)).arg(count);
}

double slideOpacity(double presence)
{
    const double c = std::clamp(presence, 0.0, 1.0);
    return (3.0 - 2.0 * c) * c * c;
}

} // namespace intro

IntroDeck::IntroDeck(QObject* parent) : QObject(parent) {}

void IntroDeck::setPager(QObject* pager)
{
    auto* p = qobject_cast<IntroPager*>(pager);
    if (p == pager_)
        return;
    // The old pager's connections go first, or it would keep triggering update() for a deck that
    // no longer shows it.
    for (const auto& link : std::as_const(links_))
        disconnect(link);
    links_.clear();
    pager_ = p;
    if (p) {
        for (auto signal : {&IntroPager::phaseChanged, &IntroPager::pairChanged, &IntroPager::shownChanged,
                            &IntroPager::pagesChanged})
            links_ << connect(p, signal, this, &IntroDeck::update);
    }
    Q_EMIT pagerChanged();
    update();
}

void IntroDeck::setReduceMotion(bool on)
{
    if (on == reduceMotion_)
        return;
    reduceMotion_ = on;
    Q_EMIT reduceMotionChanged();
    update();
}

// Without a pager the default inputs, no pages and index -1, yield an empty stage.
void IntroDeck::update()
{
    intro::DeckInputs in;
    in.reduceMotion = reduceMotion_;
    if (pager_) {
        in.pages = pager_->pages();
        in.current = pager_->deckIndex();
        in.pair = pager_->pair();
        in.progress = pager_->shownProgress();
        in.edgeOffset = pager_->shownEdgeOffset();
    }
    const intro::DeckLayout next = intro::deckLayout(in);
    if (next == layout_)
        return;
    layout_ = next;
    Q_EMIT layoutChanged();
}

const intro::DeckPage* IntroDeck::find(int i) const
{
    for (const intro::DeckPage& page : layout_.pages)
        if (page.index == i)
            return &page;
    return nullptr;
}

// Off-stage pages keep a null entry so that list positions match deck page indices.
QVariantList IntroDeck::stage() const
{
    QVariantList list;
    const int count = pager_ ? pager_->pageCount() : 0;
    for (int i = 0; i < count; ++i) {
        const intro::DeckPage* page = find(i);
        if (!page) {
            list.append(QVariant());
            continue;
        }
        list.append(QVariantMap{{QStringLiteral("offset"), offset(i)},
                                {QStringLiteral("opacity"), opacity(i)},
                                {QStringLiteral("takesClicks"), page->takesClicks}});
    }
    return list;
}

QString IntroDeck::pageName(int i) const
{
    switch (pager_ ? pager_->page(i).kind : IntroPhase::Kind::hello) {
    case IntroPhase::Kind::look:
        return QStringLiteral("look");
    case IntroPhase::Kind::permission:
        return QStringLiteral("permission");
    case IntroPhase::Kind::done:
        return QStringLiteral("done");
    default:
        return {};
    }
}

bool IntroDeck::onStage(int i) const
{
    return find(i) != nullptr;
}

double IntroDeck::offset(int i) const
{
    const intro::DeckPage* page = find(i);
    return page && layout_.sliding ? page->offset : 0.0;
}

double IntroDeck::opacity(int i) const
{
    const intro::DeckPage* page = find(i);
    if (!page)
        return 0.0;
    return layout_.sliding ? intro::slideOpacity(page->presence) : 1.0;
}

bool IntroDeck::takesClicks(int i) const
{
    const intro::DeckPage* page = find(i);
    return page && page->takesClicks;
}

void IntroRules::play(QObject* player) const
{
    if (!player)
        return;
    // The int overload by name: the player also seeks to named markers.
    const int from = player->property("startFrame").toInt() + 1;
    QMetaObject::invokeMethod(player, "gotoAndPlay", Q_ARG(int, from));
}

// With frames 0 to 90 at 30 per second, the stop at frame 45 is scheduled after 1.5 s. The rate is
// raised to at least 1 because a missing property reads as 0 and would be the divisor.
void IntroRules::playHalf(QObject* player) const
{
    if (!player)
        return;
    const int start = player->property("startFrame").toInt();
    const int end = player->property("endFrame").toInt();
    const int rate = std::max(1, player->property("frameRate").toInt());
    const int middle = start + (end - start) / 2;
    play(player);
    Scheduler* scheduler = onboardingServices().scheduler;
    if (!scheduler)
        return;
    const QPointer<QObject> weak(player);
    scheduler->after(double(middle - start) / rate, player, [weak, middle] {
        if (weak)
            QMetaObject::invokeMethod(weak, "gotoAndStop", Q_ARG(int, middle));
    });
}

// Engines share one instance; C++ ownership keeps any of them from deleting the static object.
IntroRules* IntroRules::create(QQmlEngine*, QJSEngine*)
{
    static auto* rules = new IntroRules;
    QQmlEngine::setObjectOwnership(rules, QQmlEngine::CppOwnership);
    return rules;
}

} // namespace tarvik

namespace tarvik {

namespace {

// The springs the introduction's views animate with, each an easing of its own (an easing
// curve takes a plain function).
constexpr Spring kViewSprings[] = {{0.6, 0.6}, {0.5, 0.55}, {0.5, 0.8}, {0.5, 0.85}, {0.25, 1.0}};

// Progress is stretched over the spring's settling time, computed once per index. The end returns
// exactly 1, so the animation lands on its target whatever the spring still has left to settle.
template <int I>
qreal springEase(qreal t)
{
    static const double duration = kViewSprings[I].settlingDuration();
    return t <= 0 ? 0.0 : t >= 1 ? 1.0 : kViewSprings[I].value(t * duration);
}

// Entry i must wrap kViewSprings[i]; a new spring needs an entry in both arrays.
constexpr QEasingCurve::EasingFunction kEasings[] = {&springEase<0>, &springEase<1>, &springEase<2>, &springEase<3>,
                                                     &springEase<4>};

int springIndex(const Spring& spring)
{
    for (int i = 0; i < int(std::size(kViewSprings)); ++i)
        if (kViewSprings[i] == spring)
            return i;
    return -1;
}

} // namespace

// Springs are looked up by exact equality: 0.5 with 0.8 is in the table, while 0.5 with 0.7 falls
// back to a cubic ease-out.
QEasingCurve IntroRules::springEasing(double response, double damping) const
{
    const int i = springIndex(Spring{response, damping});
    if (i < 0)
        return QEasingCurve(QEasingCurve::OutCubic);
    QEasingCurve curve;
    curve.setCustomType(kEasings[i]);
    return curve;
}

// The easing squeezes the whole settling time into 0 ... 1, so an animation must run this many
// milliseconds to keep the spring's real pace.
int IntroRules::springDuration(double response, double damping) const
{
    return int(std::lround(Spring{response, damping}.settlingDuration() * 1000.0));
}

QEasingCurve IntroRules::pageEasing(bool reduceMotion, bool transluscent) const
{
    const Motion motion = introPageMotion(reduceMotion, transluscent);
    if (motion.kind == Motion::Kind::easeInOut)
        return QEasingCurve(QEasingCurve::InOutQuad);
    return springEasing(motion.spring.response, motion.spring.dampingFraction);
}

int IntroRules::pageDuration(bool reduceMotion, bool transluscent) const
{
    return int(std::lround(introPageMotion(reduceMotion, transluscent).removedAfter() * 1000.0));
}

} // namespace tarvik
