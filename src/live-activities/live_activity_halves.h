#pragma once

#include "live-activities/power_monitor.h"
#include "platform/calendar_store.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/model_enums.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace tarvik {

class LiveActivitySelectionManager;

enum class LiveActivitySide { left, right };

// The item one half draws. Items of kinds not drawn yet are named all the same, so the
// choice of side and case stays whole while they draw nothing.
enum class LiveActivityItem {
    none,
    miniAlbumCover,
    audioAnimation,
    icon,
    trayFilesCount,
    eventIcon,
    eventTime,
    spacer,
    updateAppIcon,
    updateButtonIcon,
    bluetoothDeviceIcon,
    bluetoothConnectDisconnect,
    batteryIcon,
    timeLeft,
    expiredLabel,
};

enum class LiveActivityTransition { identity, scaleAndBlur };

struct LiveActivityHalfInputs {
    LiveActivitySide side = LiveActivitySide::left;
    std::set<LiveActivity> active; // as shown on this screen
    std::optional<PowerMonitor::BatteryStatus> batteryStatus;
    CalendarLiveActivitySettings calendarSettings;
    bool enableQuickPeek = true;
    // The album cover may fly between the closed and the open notch.
    bool canFly = false;
    QStringList expiredLabels; // oldest first
};

struct LiveActivityHalf {
    std::optional<LiveActivity> chosen;
    LiveActivityItem item = LiveActivityItem::none;
    QString symbol; // of an icon item
    QString label;  // of the expired-timer label
    // The quick peeks of the item (the calendar time item's entry: none while it is the
    // only activity).
    bool itemQuickPeek = false;
    std::optional<CalendarEvent> event;
    LiveActivityTransition transition = LiveActivityTransition::scaleAndBlur;

    bool operator==(const LiveActivityHalf&) const = default;
};

LiveActivityHalf liveActivityHalf(const LiveActivityHalfInputs& in, const LiveActivitySelectionManager& selection);

// `filteredActive` less the cases hidden while the screen shows a fullscreen window.
std::set<LiveActivity> shownOnScreen(const std::set<LiveActivity>& filteredActive,
                                     const std::set<LiveActivity>& hiddenInFullscreen, bool fullscreen);

// The symbol drawn for a case by the plain icon item.
QString liveActivitySymbol(LiveActivity activity);
// The first expired timer's text on one line, or "Timer ended".
QString expiredTimerLabel(const QStringList& queue);
// The tray item's symbol for the number of shown cases.
QString trayCountSymbol(int shownCount);

} // namespace tarvik

namespace tarvik {

// A short countdown: "0s" at or below 0 (or NaN), else whole hours "h", minutes "m" or
// seconds "s", truncated.
QString countdownText(double seconds);
// Seconds until `countdownText` of a value falling from `seconds` gives another text
// (reaching 0 counts as a change; the new text holds just after); infinity when it never does.
double secondsUntilCountdownChanges(double seconds);

} // namespace tarvik
