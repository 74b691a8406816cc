/*
 * Holds the top bar's layout, visibility, hit and motion rules as free functions that depend only
 * on their arguments. TopBarRules wraps them for callers that pass plain ints, doubles and
 * QVariants: it converts the arguments, calls the function of the same name and packs structured
 * results into maps. tapTab is the exception, since it acts on a TarvikState instead of returning
 * an answer.
 */
#include "notch/view/top_bar_rules.h"

#include "codec/json_codec.h"
#include "panel/tarvik_state.h"
#include "settings-model/general_settings.h"
#include "ui-kit/motion/springs.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tarvik::top_bar {

// Any notch height other than 0 settles the result, and the handle height is then ignored. Without
// a notch, a closed bar that is disabled for fullscreen shrinks to 0.5 instead of vanishing.
double barHeight(double notchHeight, bool disabledForFullscreen, bool closed, double handleHeight)
{
    if (notchHeight != 0)
        return openBarHeight(notchHeight);
    return disabledForFullscreen && closed ? 0.5 : handleHeight;
}

double openBarHeight(double notchHeight)
{
    // A height of 24 is kept, while 20, 21.12 and 0 (no notch) all become 32.
    return notchHeight > 21.12 ? notchHeight : 32.0;
}

double bandHeight(double notchHeight, double barHeight, bool opened)
{
    // Without a notch, a handle 10 high gives a band of 10 when closed and 32 when opened; a
    // handle 40 high gives 40 in both cases.
    return opened ? std::max(barHeight, openBarHeight(notchHeight)) : barHeight;
}

bool barHidden(bool isHidden, double notchHeight, bool closed, bool anyActivity, bool hiddenInNonNotched)
{
    if (isHidden)
        return true;
    // Past this point the panel is closed and has no notch, so only an activity can show the bar,
    // and hiddenInNonNotched can still veto it.
    if (notchHeight != 0 || !closed)
        return false;
    if (!anyActivity)
        return true;
    return hiddenInNonNotched;
}

bool revealing(double reveal, bool isScrubbing)
{
    return reveal > 0 || isScrubbing;
}

bool showsSides(bool isHidden, bool revealing, bool disabledForFullscreen, bool closed)
{
    // Unless isHidden is set, the sides go away only when the bar is closed, disabled for
    // fullscreen and not being revealed, all at once.
    return !isHidden && (revealing || !disabledForFullscreen || !closed);
}

bool showsSpacer(bool isHidden, bool closed, bool anyActivity)
{
    // An activity keeps the spacer even when isHidden is set.
    return (!isHidden && !closed) || anyActivity;
}

Side sideContent(NotchMode mode, bool revealing)
{
    // Dragging must be tested first, or the next test would treat it as an open page.
    if (mode == NotchMode::dragging)
        return Side::empty;
    if (mode != NotchMode::closed || revealing)
        return Side::open;
    return Side::liveActivity;
}

bool sideTakesHits(bool interactive, NotchMode mode)
{
    return interactive || mode == NotchMode::nook || mode == NotchMode::tray;
}

qint64 openWidthInCells(NotchMode mode, qint64 nookCells, qint64 trayCells)
{
    // Every mode other than the nook, closed and dragging included, uses the tray's count.
    return mode == NotchMode::nook ? nookCells : trayCells;
}

bool collapsed(qint64 cells)
{
    return cells < 9;
}

bool showsMiniPlayer(bool isEditing, bool nookHasMediaWidget, qint64 cells)
{
    if (isEditing || nookHasMediaWidget)
        return false;
    // The complement of collapsed for whole cells: 8 collapses the bar, 9 leaves room for the
    // player.
    return cells > 8;
}

double spacerWidth(double notchWidth, double handleWidth)
{
    return notchWidth != 0 ? notchWidth : handleWidth;
}

AnimationSpec tabAnimation(bool reduceMotion, bool glass)
{
    // Reduced motion takes precedence over the glass spring.
    if (reduceMotion)
        return AnimationSpec::of(Spring{0.25, 1.0});
    return AnimationSpec::of(glass ? glassSpringAnimation : Spring{0.5, 0.625});
}

QMarginsF tabHitOutset(NotchMode page)
{
    // Margins run left, top, right, bottom, so the two results mirror each other: the nook reaches
    // 6 to the left, any other page 6 to the right.
    return page == NotchMode::nook ? QMarginsF(6, 5, 1, 5) : QMarginsF(1, 5, 6, 5);
}

bool tabTakesHits(NotchMode page, bool isEditing)
{
    return page != NotchMode::tray || !isEditing;
}

bool tabBounces(bool becameActive, bool reduceMotion)
{
    return becameActive && !reduceMotion;
}

double arrowStretch(bool isLeft, const QMarginsF& horizontalPanPadding, double panPaddingBottom, bool controlMedia)
{
    // Written as a negation so that a NaN bottom padding also gives no stretch.
    if (!(panPaddingBottom < 8) || !controlMedia)
        return 0.0;
    // The left arrow's stretch is negated: a padding of 12 gives -12 on the left and 12 on the
    // right.
    return isLeft ? -horizontalPanPadding.left() : horizontalPanPadding.right();
}

ArrowLook arrowLook(double x, bool animating, bool right)
{
    if (animating)
        return {0.75, 0.85, right ? 32.0 : -32.0};
    // The distance saturates at 24. For x = 12, t is 0.5 and the look is 0.25, 0.575 and an offset
    // of 6. A non-finite x counts as no pull, and the offset itself is not capped.
    const double t = std::isfinite(x) ? std::clamp(std::abs(x) / 24.0, 0.0, 1.0) : 0.0;
    return {std::min(t, 0.25), std::clamp(0.3 + 0.55 * t, 0.3, 0.85), std::isfinite(x) ? x / 2.0 : 0.0};
}

bool arrowPointsRight(bool right, bool inverted)
{
    return right != inverted;
}

bool arrowFires(bool right, int from, int to)
{
    // An unchanged counter fires neither arrow, and a jump of several steps fires once.
    return right ? to > from : to < from;
}

} // namespace tarvik::top_bar

namespace tarvik {

namespace {
NotchMode modeOf(int mode)
{
    // The range check comes before the cast, so an int outside 0 to dragging becomes closed.
    return mode >= 0 && mode <= int(NotchMode::dragging) ? NotchMode(mode) : NotchMode::closed;
}
} // namespace

double TopBarRules::barHeight(double notchHeight, bool disabledForFullscreen, bool closed, double handleHeight) const
{
    return top_bar::barHeight(notchHeight, disabledForFullscreen, closed, handleHeight);
}
double TopBarRules::bandHeight(double notchHeight, double barHeight, bool opened) const
{
    return top_bar::bandHeight(notchHeight, barHeight, opened);
}
QSizeF TopBarRules::handleSize(const QVariant& generalSettings) const
{
    const QJsonValue stored = QJsonValue::fromVariant(generalSettings.toMap().value(QStringLiteral("handleSize")));
    // GeneralSettings' own default steps in when the stored value does not decode.
    return json::Codec<QSizeF>::decode(stored).value_or(GeneralSettings{}.handleSize);
}
bool TopBarRules::barHidden(bool isHidden, double notchHeight, bool closed, bool anyActivity,
                            bool hiddenInNonNotched) const
{
    return top_bar::barHidden(isHidden, notchHeight, closed, anyActivity, hiddenInNonNotched);
}
bool TopBarRules::showsSides(bool isHidden, bool revealing, bool disabledForFullscreen, bool closed) const
{
    return top_bar::showsSides(isHidden, revealing, disabledForFullscreen, closed);
}
bool TopBarRules::showsSpacer(bool isHidden, bool closed, bool anyActivity) const
{
    return top_bar::showsSpacer(isHidden, closed, anyActivity);
}
int TopBarRules::sideContent(int mode, bool revealing) const
{
    return int(top_bar::sideContent(modeOf(mode), revealing));
}
bool TopBarRules::sideTakesHits(bool interactive, int mode) const
{
    return top_bar::sideTakesHits(interactive, modeOf(mode));
}
bool TopBarRules::collapsed(int mode, double nookCells, double trayCells) const
{
    // The casts drop fractions, so 8.9 cells count as 8 and collapse the bar.
    return top_bar::collapsed(top_bar::openWidthInCells(modeOf(mode), qint64(nookCells), qint64(trayCells)));
}
bool TopBarRules::showsMiniPlayer(bool isEditing, bool nookHasMediaWidget, int mode, double nookCells,
                                  double trayCells) const
{
    return top_bar::showsMiniPlayer(isEditing, nookHasMediaWidget,
                                    top_bar::openWidthInCells(modeOf(mode), qint64(nookCells), qint64(trayCells)));
}
double TopBarRules::spacerWidth(double notchWidth, double handleWidth) const
{
    return top_bar::spacerWidth(notchWidth, handleWidth);
}
double TopBarRules::quickPeeksWidth(double notchWidth, double handleWidth) const
{
    return top_bar::quickPeeksWidth(notchWidth, handleWidth);
}
QVariantMap TopBarRules::tabHitOutset(int page) const
{
    const QMarginsF m = top_bar::tabHitOutset(modeOf(page));
    return {{"top", m.top()}, {"leading", m.left()}, {"bottom", m.bottom()}, {"trailing", m.right()}};
}
bool TopBarRules::tabTakesHits(int page, bool isEditing) const
{
    return top_bar::tabTakesHits(modeOf(page), isEditing);
}
bool TopBarRules::tabBounces(bool becameActive, bool reduceMotion) const
{
    return top_bar::tabBounces(becameActive, reduceMotion);
}
AnimationSpec TopBarRules::tabAnimation(bool reduceMotion, bool glass) const
{
    return top_bar::tabAnimation(reduceMotion, glass);
}
double TopBarRules::arrowStretch(bool isLeft, const QVariant& horizontalPanPadding, const QVariant& panPadding,
                                 bool controlMedia) const
{
    const auto margins = [](const QVariant& v) {
        // Only an exact QMarginsF is read; any other variant becomes zero margins, and a zero
        // bottom still passes the below-8 test.
        return v.metaType() == QMetaType::fromType<QMarginsF>() ? v.value<QMarginsF>() : QMarginsF();
    };
    return top_bar::arrowStretch(isLeft, margins(horizontalPanPadding), margins(panPadding).bottom(), controlMedia);
}
QVariantMap TopBarRules::arrowLook(double x, bool animating, bool right) const
{
    const top_bar::ArrowLook l = top_bar::arrowLook(x, animating, right);
    return {{"opacity", l.opacity}, {"scale", l.scale}, {"offset", l.offset}};
}
bool TopBarRules::arrowPointsRight(bool right, bool inverted) const
{
    return top_bar::arrowPointsRight(right, inverted);
}
bool TopBarRules::arrowFires(bool right, int from, int to) const
{
    return top_bar::arrowFires(right, from, to);
}
double TopBarRules::arrowFireDuration() const
{
    // This is the same spring that times PanArrowFiring::fire, so both report one duration.
    return top_bar::kArrowFireSpring.settlingDuration();
}

void TopBarRules::tapTab(QObject* tarvik, int page, bool reduceMotion, bool glass) const
{
    auto* state = qobject_cast<TarvikState*>(tarvik);
    const NotchMode to = modeOf(page);
    // The null test must stay ahead of the mode() call. Tapping the current page does nothing, and
    // an out-of-range page has become closed by now, so the last test rejects it.
    if (!state || state->mode() == to || (to != NotchMode::nook && to != NotchMode::tray))
        return;
    state->swapTab(to, top_bar::tabAnimation(reduceMotion, glass));
}

} // namespace tarvik
