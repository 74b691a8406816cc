/*
 * Defines the settings keys, each a name paired with a default, and the operations that treat them
 * as a group. The macros turn one entry into an accessor and, for record types, into a recordKey
 * specialization as well. The surface lookups choose among those accessors, while listing names
 * and making bindings walk forEachSettingsKey, so a key must be part of that walk to be found by
 * name. Values live in the UserDefaults that the caller passes in, not in the keys.
 */
#include "settings_keys.h"

namespace tarvik {

// Every key is a function-local static: made on first use, thread-safe, exactly once.
#define TARVIK_SETTINGS_KEY(accessor, Type, keyName, defaultValue)                                \
    const SettingsKey<Type>& accessor()                                                           \
    {                                                                                             \
        static const SettingsKey<Type> key(QStringLiteral(keyName), defaultValue);               \
        return key;                                                                               \
    }

// The recordKey specialization finds a key by its type alone, so a type can go through this macro
// only once: a second use would define the same specialization again. LiquidGlassSettings and
// LiquidBasicSettings have five keys each and therefore use the plain macro.
#define TARVIK_RECORD_KEY(accessor, Type, keyName)                                                \
    TARVIK_SETTINGS_KEY(accessor, Type, keyName, Type{})                                          \
    template <>                                                                                   \
    const SettingsKey<Type>& recordKey<Type>()                                                    \
    {                                                                                             \
        return accessor();                                                                        \
    }

// The quoted name is what the value is stored under. After renaming one, the key no longer finds
// the old value and reads as its default.
TARVIK_SETTINGS_KEY(lastVersionNumberKey, QString, "lastVersionNumber", QStringLiteral("0"))
TARVIK_SETTINGS_KEY(introKey, bool, "intro", true)
TARVIK_RECORD_KEY(generalSettingsKey, GeneralSettings, "generalSettings")
TARVIK_RECORD_KEY(liveActivitiesSettingsKey, LiveActivitiesSettings, "liveActivitiesSettings")
TARVIK_RECORD_KEY(mediaLiveActivitySettingsKey, MediaLiveActivitySettings, "mediaLiveActivitySettings")
TARVIK_RECORD_KEY(calendarLiveActivitySettingsKey, CalendarLiveActivitySettings, "calendarLiveActivitySettings")
TARVIK_RECORD_KEY(batteryLiveActivitySettingsKey, BatteryLiveActivitySettings, "batteryLiveActivitySettings")
TARVIK_RECORD_KEY(nookSettingsKey, NookSettings, "nookSettings")
TARVIK_RECORD_KEY(traySettingsKey, TraySettings, "traySettings")
TARVIK_RECORD_KEY(dropAreaSettingsKey, DropAreaSettings, "dropAreaSettings")
TARVIK_RECORD_KEY(gestureControlSettingsKey, GestureControlSettings, "gestureControlSettings")
TARVIK_RECORD_KEY(mediaWidgetSettingsKey, MediaWidgetSettings, "mediaWidgetSettings")
TARVIK_RECORD_KEY(shortcutsWidgetSettingsKey, ShortcutsWidgetSettings, "shortcutsWidgetSettings")
TARVIK_RECORD_KEY(mirrorWidgetSettingsKey, MirrorWidgetSettings, "mirrorWidgetSettings")
TARVIK_RECORD_KEY(calendarWidgetSettingsKey, CalendarWidgetSettings, "calendarWidgetSettings")
TARVIK_RECORD_KEY(notesWidgetSettingsKey, NotesWidgetSettings, "notesWidgetSettings")
TARVIK_RECORD_KEY(todoListWidgetSettingsKey, TodoListWidgetSettings, "todoListWidgetSettings")
TARVIK_RECORD_KEY(quickAppsWidgetSettingsKey, QuickAppsWidgetSettings, "quickAppsWidgetSettings")
TARVIK_RECORD_KEY(timerWidgetSettingsKey, TimerWidgetSettings, "timerWidgetSettings")
TARVIK_SETTINGS_KEY(defaultMirrorDeviceKey, QString, "defaultMirrorDevice", QString())
TARVIK_SETTINGS_KEY(mirrorCameraInputWhenAvailKey, bool, "mirrorCameraInputWhenAvail", true)
TARVIK_SETTINGS_KEY(freeGlassKey, bool, "freeGlass", false)

TARVIK_SETTINGS_KEY(glassSpotlightSettingsKey, GlassSpotlightSettings, "glassSpotlightSettings", GlassSpotlightSettings{})
TARVIK_SETTINGS_KEY(liquidGlassSettingsKey, LiquidGlassSettings, "liquidGlassSettings",
                    LiquidGlassSettings::defaults(LiquidSurface::pane))
TARVIK_SETTINGS_KEY(liquidBasicSettingsKey, LiquidBasicSettings, "liquidBasicSettings",
                    LiquidBasicSettings::defaults(LiquidSurface::pane))
TARVIK_SETTINGS_KEY(secondaryGlassSettingsKey, LiquidGlassSettings, "secondaryGlassSettings",
                    LiquidGlassSettings::defaults(LiquidSurface::secondary))
TARVIK_SETTINGS_KEY(secondaryBasicSettingsKey, LiquidBasicSettings, "secondaryBasicSettings",
                    LiquidBasicSettings::defaults(LiquidSurface::secondary))
TARVIK_SETTINGS_KEY(floatablesGlassSettingsKey, LiquidGlassSettings, "floatablesGlassSettings",
                    LiquidGlassSettings::defaults(LiquidSurface::floatables))
TARVIK_SETTINGS_KEY(floatablesBasicSettingsKey, LiquidBasicSettings, "floatablesBasicSettings",
                    LiquidBasicSettings::defaults(LiquidSurface::floatables))
TARVIK_SETTINGS_KEY(selectorsGlassSettingsKey, LiquidGlassSettings, "selectorsGlassSettingsV2",
                    LiquidGlassSettings::defaults(LiquidSurface::selectors))
TARVIK_SETTINGS_KEY(selectorsBasicSettingsKey, LiquidBasicSettings, "selectorsBasicSettingsV2",
                    LiquidBasicSettings::defaults(LiquidSurface::selectors))
TARVIK_SETTINGS_KEY(trackGlassSettingsKey, LiquidGlassSettings, "trackGlassSettings",
                    LiquidGlassSettings::defaults(LiquidSurface::track))
TARVIK_SETTINGS_KEY(trackBasicSettingsKey, LiquidBasicSettings, "trackBasicSettings",
                    LiquidBasicSettings::defaults(LiquidSurface::track))

const SettingsKey<LiquidGlassSettings>& glassSettingsKey(LiquidSurface surface)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points out a
    // surface added without a key.
    switch (surface) {
    case LiquidSurface::pane: return liquidGlassSettingsKey();
    case LiquidSurface::secondary: return secondaryGlassSettingsKey();
    case LiquidSurface::floatables: return floatablesGlassSettingsKey();
    case LiquidSurface::selectors: return selectorsGlassSettingsKey();
    case LiquidSurface::track: return trackGlassSettingsKey();
    }
    // Reached only for a value that matches no case above; the pane's key stands in because a
    // reference must be returned.
    return liquidGlassSettingsKey();
}

const SettingsKey<LiquidBasicSettings>& basicSettingsKey(LiquidSurface surface)
{
    // Keep the cases in step with glassSettingsKey(), or a surface would take its two records from
    // different surfaces.
    switch (surface) {
    case LiquidSurface::pane: return liquidBasicSettingsKey();
    case LiquidSurface::secondary: return secondaryBasicSettingsKey();
    case LiquidSurface::floatables: return floatablesBasicSettingsKey();
    case LiquidSurface::selectors: return selectorsBasicSettingsKey();
    case LiquidSurface::track: return trackBasicSettingsKey();
    }
    return liquidBasicSettingsKey();
}

#undef TARVIK_RECORD_KEY
#undef TARVIK_SETTINGS_KEY

QStringList settingsKeyNames()
{
    QStringList names;
    // The lambda is generic because the keys have different SettingsKey types. Names come out in
    // walk order, from "lastVersionNumber" to "trackBasicSettings".
    forEachSettingsKey([&](const auto& key) { names.append(key.name()); });
    return names;
}

void resetAllSettings(UserDefaults& store)
{
    // The literal true equals this key's default today, but changing that default would not change
    // what is written here.
    introKey().write(true, store);
    // Writes the default as a value instead of removing the stored one, so a reset key does not
    // pick up a default that changes later. The result is ignored: a refused write leaves that key
    // as it was and the remaining resets still run.
    auto reset = [&store](const auto& key) { key.write(key.defaultValue(), store); };
    reset(mediaLiveActivitySettingsKey());
    reset(liveActivitiesSettingsKey());
    reset(generalSettingsKey());
    reset(mediaWidgetSettingsKey());
    reset(shortcutsWidgetSettingsKey());
    reset(mirrorWidgetSettingsKey());
    reset(gestureControlSettingsKey());
    reset(nookSettingsKey());
    reset(traySettingsKey());
    reset(dropAreaSettingsKey());
    reset(glassSpotlightSettingsKey());
}

SettingsBinding* makeSettingsBinding(const QString& name, QObject* parent, UserDefaults& store)
{
    SettingsBinding* binding = nullptr;
    forEachSettingsKey([&](const auto& key) {
        // The walk cannot stop early, so the null check skips the keys after a match:
        // "generalSettings" matches on the third call and the other 30 do nothing. The binding
        // keeps references to the key and the store; the key is a static, but the store has to
        // outlive the binding's reads and writes.
        if (!binding && key.name() == name)
            binding = SettingsBinding::make(key, parent, store);
    });
    return binding;
}

} // namespace tarvik
