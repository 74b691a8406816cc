/*
 * Works out what one side of the live activity shows, and supplies the texts and symbols its items
 * draw. liveActivityHalf() asks the selection manager for the one activity to show, maps it to a
 * left and right item, then adjusts for quick peek and the calendar's special cases. The countdown
 * helpers belong together: one formats the remaining time, the other says how long that text stays
 * valid.
 */
#include "live_activity_halves.h"

#include "live_activity_calendar.h"
#include "live_activity_selection_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik {

namespace {

using Item = LiveActivityItem;

struct Pair {
    Item left;
    Item right;
};

Pair itemsOf(LiveActivity activity)
{
    switch (activity) {
    case LiveActivity::media: return {Item::miniAlbumCover, Item::audioAnimation};
    case LiveActivity::tray: return {Item::icon, Item::trayFilesCount};
    case LiveActivity::calendar: return {Item::eventIcon, Item::eventTime};
    case LiveActivity::updateAvailable: return {Item::updateAppIcon, Item::updateButtonIcon};
    case LiveActivity::bluetoothDevice: return {Item::bluetoothDeviceIcon, Item::bluetoothConnectDisconnect};
    case LiveActivity::batteryVisualizer: return {Item::batteryIcon, Item::timeLeft};
    case LiveActivity::timerExpired: return {Item::icon, Item::expiredLabel};
    }
    return {Item::none, Item::none};
}

} // namespace

LiveActivityHalf liveActivityHalf(const LiveActivityHalfInputs& in, const LiveActivitySelectionManager& selection)
{
    LiveActivityHalf half;
    half.chosen = selection.activityToShow(in.active, in.batteryStatus, in.calendarSettings);
    const bool left = in.side == LiveActivitySide::left;
    // Set before the early return, so a half with no activity still carries a transition.
    half.transition = left && half.chosen == LiveActivity::media && in.canFly ? LiveActivityTransition::identity
                                                                                : LiveActivityTransition::scaleAndBlur;
    if (!half.chosen)
        return half;
    const LiveActivity chosen = *half.chosen;
    const Pair items = itemsOf(chosen);
    half.item = left ? items.left : items.right;

    switch (half.item) {
    case Item::icon:
        half.symbol = liveActivitySymbol(chosen);
        break;
    case Item::expiredLabel:
        half.label = expiredTimerLabel(in.expiredLabels);
        break;
    case Item::miniAlbumCover:
    case Item::updateAppIcon:
        half.itemQuickPeek = in.enableQuickPeek;
        break;
    default:
        break;
    }

    if (chosen == LiveActivity::calendar) {
        // The calendar model's event and the selection's candidate follow one rule.
        half.event = selection.calendarCandidateEvent(in.calendarSettings.preEventWindow);
        // Without an event both sides go blank, since each side runs this same check.
        if (!half.event) {
            half.item = Item::none;
        } else if (left) {
            half.itemQuickPeek = in.enableQuickPeek;
        } else if (half.event->start < selection.calendar()->now() && !in.calendarSettings.showEventTimeLapsed) {
            half.item = Item::spacer;
        } else {
            // The right side gives up its quick peek when the calendar is the sole activity, while
            // the left keeps it.
            half.itemQuickPeek = in.enableQuickPeek && !selection.isCalendarSole(in.active, in.calendarSettings);
        }
    }
    return half;
}

std::set<LiveActivity> shownOnScreen(const std::set<LiveActivity>& filteredActive,
                                     const std::set<LiveActivity>& hiddenInFullscreen, bool fullscreen)
{
    if (!fullscreen)
        return filteredActive;
    std::set<LiveActivity> shown;
    for (LiveActivity a : filteredActive)
        if (!hiddenInFullscreen.count(a))
            shown.insert(a);
    return shown;
}

QString liveActivitySymbol(LiveActivity activity)
{
    // The icon item draws the symbol the picker lists the case with.
    return symbol(activity);
}

QString expiredTimerLabel(const QStringList& queue)
{
    // Only the first label in the queue is used, and an empty one counts as missing.
    if (queue.isEmpty() || queue.first().isEmpty())
        return QStringLiteral("Timer ended");
    QString line = queue.first();
    // One line whatever the label holds; the view elides what does not fit.
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

QString trayCountSymbol(int shownCount)
{
    return shownCount < 2 ? QStringLiteral("doc.fill") : QStringLiteral("tray.fill");
}

} // namespace tarvik

namespace tarvik {

QString countdownText(double seconds)
{
    // Written as a negation so that NaN also ends up as "0s".
    if (!(seconds > 0))
        return QStringLiteral("0s");
    if (seconds >= 3600) // held to a printable number of hours
        return QString::number(std::floor(std::min(seconds, 1e15) / 3600), 'f', 0) + QLatin1Char('h');
    // Below 3600 here, so the conversion cannot overflow. Fractions are cut, not rounded: 119.9
    // becomes 119 and reads "1m".
    const int n = int(seconds);
    if (n >= 60)
        return QString::number(n / 60) + QLatin1Char('m');
    return QString::number(n) + QLatin1Char('s');
}

double secondsUntilCountdownChanges(double seconds)
{
    // Infinity means the text will not change, which covers finished, NaN and endless countdowns.
    if (!(seconds > 0) || std::isinf(seconds))
        return std::numeric_limits<double>::infinity();
    // The units must match the thresholds in countdownText(). For 7260 seconds the text is "2h",
    // the unit 3600 and the bucket floor 7200, so 60 seconds remain.
    const double unit = seconds >= 3600 ? 3600 : seconds >= 60 ? 60 : 1;
    const double floorOfBucket = std::floor(seconds / unit) * unit;
    // The floor is zero only below one second, where the time left until the end is returned
    // instead.
    return floorOfBucket > 0 ? seconds - floorOfBucket : seconds;
}

} // namespace tarvik
