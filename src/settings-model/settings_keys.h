#pragma once

// The key table: every settings key of the program with its default.
//
// Each accessor returns a process-wide key made on first use (a function-local static:
// thread-safe, exactly once). Making a key does not touch any store; its default is
// registered with a store the first time the key reads or writes there.

#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "glass/renderer/liquid_surface.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_binding.h"
#include "settings-model/settings_key.h"
#include "settings-model/widget_settings.h"

#include <QString>
#include <QStringList>

namespace tarvik {

// ---- plain values --------------------------------------------------------------------
const SettingsKey<QString>& lastVersionNumberKey();   // "lastVersionNumber", "0"
const SettingsKey<bool>& introKey();                  // "intro", true
const SettingsKey<QString>& defaultMirrorDeviceKey(); // "defaultMirrorDevice", "" (no camera chosen)
const SettingsKey<bool>& mirrorCameraInputWhenAvailKey(); // "mirrorCameraInputWhenAvail", true
const SettingsKey<bool>& freeGlassKey();              // "freeGlass", false

// ---- records: record defaults ----------------------------------------------------------
const SettingsKey<GeneralSettings>& generalSettingsKey();
const SettingsKey<LiveActivitiesSettings>& liveActivitiesSettingsKey();
const SettingsKey<MediaLiveActivitySettings>& mediaLiveActivitySettingsKey();
const SettingsKey<CalendarLiveActivitySettings>& calendarLiveActivitySettingsKey();
const SettingsKey<BatteryLiveActivitySettings>& batteryLiveActivitySettingsKey();
const SettingsKey<NookSettings>& nookSettingsKey();
const SettingsKey<TraySettings>& traySettingsKey();
const SettingsKey<DropAreaSettings>& dropAreaSettingsKey();
const SettingsKey<GestureControlSettings>& gestureControlSettingsKey();
const SettingsKey<MediaWidgetSettings>& mediaWidgetSettingsKey();
const SettingsKey<ShortcutsWidgetSettings>& shortcutsWidgetSettingsKey();
const SettingsKey<MirrorWidgetSettings>& mirrorWidgetSettingsKey();
const SettingsKey<CalendarWidgetSettings>& calendarWidgetSettingsKey();
const SettingsKey<NotesWidgetSettings>& notesWidgetSettingsKey();
const SettingsKey<TodoListWidgetSettings>& todoListWidgetSettingsKey();
const SettingsKey<QuickAppsWidgetSettings>& quickAppsWidgetSettingsKey();
const SettingsKey<TimerWidgetSettings>& timerWidgetSettingsKey();

// ---- glass keys ------------------------------------------------------------------------
// The glass keys: one pair per glass surface, plus the spotlight.
const SettingsKey<GlassSpotlightSettings>& glassSpotlightSettingsKey();
const SettingsKey<LiquidGlassSettings>& liquidGlassSettingsKey();
const SettingsKey<LiquidBasicSettings>& liquidBasicSettingsKey();
const SettingsKey<LiquidGlassSettings>& secondaryGlassSettingsKey();
const SettingsKey<LiquidBasicSettings>& secondaryBasicSettingsKey();
const SettingsKey<LiquidGlassSettings>& floatablesGlassSettingsKey();
const SettingsKey<LiquidBasicSettings>& floatablesBasicSettingsKey();
const SettingsKey<LiquidGlassSettings>& selectorsGlassSettingsKey(); // "selectorsGlassSettingsV2"
const SettingsKey<LiquidBasicSettings>& selectorsBasicSettingsKey(); // "selectorsBasicSettingsV2"
const SettingsKey<LiquidGlassSettings>& trackGlassSettingsKey();
const SettingsKey<LiquidBasicSettings>& trackBasicSettingsKey();
// The pair of a surface.
const SettingsKey<LiquidGlassSettings>& glassSettingsKey(LiquidSurface surface);
const SettingsKey<LiquidBasicSettings>& basicSettingsKey(LiquidSurface surface);

// The key of a record type that has exactly one key (every record above).
template <class T>
const SettingsKey<T>& recordKey();

template <> const SettingsKey<GeneralSettings>& recordKey<GeneralSettings>();
template <> const SettingsKey<LiveActivitiesSettings>& recordKey<LiveActivitiesSettings>();
template <> const SettingsKey<MediaLiveActivitySettings>& recordKey<MediaLiveActivitySettings>();
template <> const SettingsKey<CalendarLiveActivitySettings>& recordKey<CalendarLiveActivitySettings>();
template <> const SettingsKey<BatteryLiveActivitySettings>& recordKey<BatteryLiveActivitySettings>();
template <> const SettingsKey<NookSettings>& recordKey<NookSettings>();
template <> const SettingsKey<TraySettings>& recordKey<TraySettings>();
template <> const SettingsKey<DropAreaSettings>& recordKey<DropAreaSettings>();
template <> const SettingsKey<GestureControlSettings>& recordKey<GestureControlSettings>();
template <> const SettingsKey<MediaWidgetSettings>& recordKey<MediaWidgetSettings>();
template <> const SettingsKey<ShortcutsWidgetSettings>& recordKey<ShortcutsWidgetSettings>();
template <> const SettingsKey<MirrorWidgetSettings>& recordKey<MirrorWidgetSettings>();
template <> const SettingsKey<CalendarWidgetSettings>& recordKey<CalendarWidgetSettings>();
template <> const SettingsKey<NotesWidgetSettings>& recordKey<NotesWidgetSettings>();
template <> const SettingsKey<TodoListWidgetSettings>& recordKey<TodoListWidgetSettings>();
template <> const SettingsKey<QuickAppsWidgetSettings>& recordKey<QuickAppsWidgetSettings>();
template <> const SettingsKey<TimerWidgetSettings>& recordKey<TimerWidgetSettings>();

// Calls `fn(key)` for every key of the table, in table order (`fn` is generic over the
// key's value type). Makes every key; registers nothing.
template <class F>
void forEachSettingsKey(F&& fn)
{
    fn(lastVersionNumberKey());
    fn(introKey());
    fn(generalSettingsKey());
    fn(liveActivitiesSettingsKey());
    fn(mediaLiveActivitySettingsKey());
    fn(calendarLiveActivitySettingsKey());
    fn(batteryLiveActivitySettingsKey());
    fn(nookSettingsKey());
    fn(traySettingsKey());
    fn(dropAreaSettingsKey());
    fn(gestureControlSettingsKey());
    fn(mediaWidgetSettingsKey());
    fn(shortcutsWidgetSettingsKey());
    fn(mirrorWidgetSettingsKey());
    fn(calendarWidgetSettingsKey());
    fn(notesWidgetSettingsKey());
    fn(todoListWidgetSettingsKey());
    fn(quickAppsWidgetSettingsKey());
    fn(timerWidgetSettingsKey());
    fn(defaultMirrorDeviceKey());
    fn(mirrorCameraInputWhenAvailKey());
    fn(freeGlassKey());
    fn(glassSpotlightSettingsKey());
    fn(liquidGlassSettingsKey());
    fn(liquidBasicSettingsKey());
    fn(secondaryGlassSettingsKey());
    fn(secondaryBasicSettingsKey());
    fn(floatablesGlassSettingsKey());
    fn(floatablesBasicSettingsKey());
    fn(selectorsGlassSettingsKey());
    fn(selectorsBasicSettingsKey());
    fn(trackGlassSettingsKey());
    fn(trackBasicSettingsKey());
}

// The names of every key of the table, in table order.
QStringList settingsKeyNames();

// Shows the introduction again and puts the general, live-activity, media, shortcuts,
// mirror, gesture, Nook, tray, drop-area and spotlight settings back to their defaults,
// in that order; every other key keeps its value.
void resetAllSettings(UserDefaults& store);

// The QML face of the key named `name` (any key of the table), owned by `parent`;
// nullptr for a name that is not in the table.
SettingsBinding* makeSettingsBinding(const QString& name, QObject* parent, UserDefaults& store);

} // namespace tarvik
