#pragma once

// The eight widget settings records.
//
// Each record is stored under its own key as compact JSON with one member per field.
// Non-optional fields are required: a stored text that lacks one, or holds a value of
// another type, reads as the key's default as a whole. Because of that
// rule, a field added in a later version must be a std::optional member (or the
// record must decode member by member), or every user's stored record resets.

#include "codec/json_codec.h"
#include "settings-model/nook_grid.h"

#include <QString>

#include <concepts>
#include <optional>
#include <variant>
#include <vector>

namespace tarvik {

// A widget record: a settings record with a read-write grid `size`.
template <class T>
concept WidgetPrefs = json::Record<T> && requires(T t, const T ct) {
    { t.size } -> std::same_as<NookGrid::Size&>;
    { ct.size } -> std::same_as<const NookGrid::Size&>;
};

struct CalendarWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(5, 3);
    bool shouldShowTodayPastEvents = false;
    bool shouldShowAllDayEvents = false;
    bool shouldShowMultiDayEvents = false;
    qint64 numberOfDaysBehindToDisplay = 7;
    qint64 numberOfDaysAheadToDisplay = 7;
    // Absent: the calendar manager takes every calendar and stores their identifiers.
    std::optional<std::vector<QString>> selectedCalendars;
    // Absent counts as off.
    std::optional<bool> mouseWheelScrollsDays;

    bool operator==(const CalendarWidgetSettings&) const = default;
    static constexpr auto fields()
    {
        using S = CalendarWidgetSettings;
        return std::tuple{json::field("size", &S::size),
                          json::field("shouldShowTodayPastEvents", &S::shouldShowTodayPastEvents),
                          json::field("shouldShowAllDayEvents", &S::shouldShowAllDayEvents),
                          json::field("shouldShowMultiDayEvents", &S::shouldShowMultiDayEvents),
                          json::field("numberOfDaysBehindToDisplay", &S::numberOfDaysBehindToDisplay),
                          json::field("numberOfDaysAheadToDisplay", &S::numberOfDaysAheadToDisplay),
                          json::field("selectedCalendars", &S::selectedCalendars),
                          json::field("mouseWheelScrollsDays", &S::mouseWheelScrollsDays)};
    }
};

struct MediaWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(5, 2);

    bool operator==(const MediaWidgetSettings&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("size", &MediaWidgetSettings::size)}; }
};

struct MirrorWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(3, 2);

    bool operator==(const MirrorWidgetSettings&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("size", &MirrorWidgetSettings::size)}; }
};

struct NotesWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(5, 2);
    bool showScrollIndicator = false;
    bool codeMode = false;
    // A code language name; any text is accepted.
    QString defaultCodeModeLanguage = QStringLiteral("markdown");
    bool fadeScrollEdges = true;

    bool operator==(const NotesWidgetSettings&) const = default;
    static constexpr auto fields()
    {
        using S = NotesWidgetSettings;
        return std::tuple{json::field("size", &S::size), json::field("showScrollIndicator", &S::showScrollIndicator),
                          json::field("codeMode", &S::codeMode),
                          json::field("defaultCodeModeLanguage", &S::defaultCodeModeLanguage),
                          json::field("fadeScrollEdges", &S::fadeScrollEdges)};
    }
};

struct QuickAppsWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(4, 2);

    bool operator==(const QuickAppsWidgetSettings&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("size", &QuickAppsWidgetSettings::size)}; }
};

struct ShortcutsWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(4, 2);
    // Names of the user's Shortcuts, in display order (order matters for equality).
    std::vector<QString> shortcutsToDisplay;
    NookGrid::Point shortcutButtonWidth{4};

    bool operator==(const ShortcutsWidgetSettings&) const = default;
    static constexpr auto fields()
    {
        using S = ShortcutsWidgetSettings;
        return std::tuple{json::field("size", &S::size), json::field("shortcutsToDisplay", &S::shortcutsToDisplay),
                          json::field("shortcutButtonWidth", &S::shortcutButtonWidth)};
    }
};

struct TimerWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(4, 3);
    bool showSeconds = true;
    bool playSound = true;

    bool operator==(const TimerWidgetSettings&) const = default;
    static constexpr auto fields()
    {
        using S = TimerWidgetSettings;
        return std::tuple{json::field("size", &S::size), json::field("showSeconds", &S::showSeconds),
                          json::field("playSound", &S::playSound)};
    }
};

struct TodoListWidgetSettings {
    NookGrid::Size size = NookGrid::Size::cells(4, 2);
    bool showCompleted = true;
    // Below 1, nothing is archived (subsystem 17).
    qint64 autoArchiveCompletedAfterDays = 7;

    bool operator==(const TodoListWidgetSettings&) const = default;
    static constexpr auto fields()
    {
        using S = TodoListWidgetSettings;
        return std::tuple{json::field("size", &S::size), json::field("showCompleted", &S::showCompleted),
                          json::field("autoArchiveCompletedAfterDays", &S::autoArchiveCompletedAfterDays)};
    }
};

static_assert(WidgetPrefs<CalendarWidgetSettings> && WidgetPrefs<MediaWidgetSettings>
              && WidgetPrefs<MirrorWidgetSettings> && WidgetPrefs<NotesWidgetSettings>
              && WidgetPrefs<QuickAppsWidgetSettings> && WidgetPrefs<ShortcutsWidgetSettings>
              && WidgetPrefs<TimerWidgetSettings> && WidgetPrefs<TodoListWidgetSettings>);

// Any one of the eight widget records (any widget prefs), for code
// that needs only a widget's size without knowing its kind.
class AnyWidgetPrefs {
public:
    using Variant = std::variant<CalendarWidgetSettings, MediaWidgetSettings, MirrorWidgetSettings,
                                 NotesWidgetSettings, QuickAppsWidgetSettings, ShortcutsWidgetSettings,
                                 TimerWidgetSettings, TodoListWidgetSettings>;

    template <WidgetPrefs T>
    AnyWidgetPrefs(T record) : record_(std::move(record))
    {
    }

    NookGrid::Size size() const
    {
        return std::visit([](const auto& r) { return r.size; }, record_);
    }
    void setSize(const NookGrid::Size& size)
    {
        std::visit([&](auto& r) { r.size = size; }, record_);
    }

    const Variant& record() const { return record_; }
    template <WidgetPrefs T>
    const T* get() const
    {
        return std::get_if<T>(&record_);
    }

    bool operator==(const AnyWidgetPrefs&) const = default;

private:
    Variant record_;
};

} // namespace tarvik
