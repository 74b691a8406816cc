#pragma once

// Live-activity settings records .
//
// Each record is stored under its own key as compact JSON with one member per field.
// Non-optional fields are required: a stored text that lacks one, holds a value of
// another type or an unknown raw value reads as the key's default as a whole. Because of
// that rule, a field added in a later version must be a std::optional member (or
// the record must decode member by member), or every user's stored record resets.

#include "codec/json_codec.h"
#include "settings-model/model_enums.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>
#include <set>

namespace tarvik {

struct BatteryLiveActivitySettings {
    qint64 lowBatteryThreshold = 20;
    bool showWhenPluggedIn = true;
    bool showWhenUnplugged = true;
    bool showWhenFullyCharged = true;
    bool showLowBatteryWarning = true;

    // A level below the threshold is low; a level equal to it is not.
    bool isLow(double levelPercent) const { return levelPercent < double(lowBatteryThreshold); }

    bool operator==(const BatteryLiveActivitySettings&) const = default;
    static constexpr auto fields()
    {
        using S = BatteryLiveActivitySettings;
        return std::tuple{json::field("lowBatteryThreshold", &S::lowBatteryThreshold),
                          json::field("showWhenPluggedIn", &S::showWhenPluggedIn),
                          json::field("showWhenUnplugged", &S::showWhenUnplugged),
                          json::field("showWhenFullyCharged", &S::showWhenFullyCharged),
                          json::field("showLowBatteryWarning", &S::showLowBatteryWarning)};
    }
};

struct CalendarLiveActivitySettings {
    // `constant` or `periodic(interval:)`, coded as an object with exactly one member
    // named after the case: {"constant":{}} or {"periodic":{"interval":x}}. Members of
    // other names are ignored; none or both of the two fail with kInvalidKeyCount.
    struct AppearanceMode {
        enum class Case { constant, periodic };

        static constexpr const char* kInvalidKeyCount = "Invalid number of keys found, expected one.";

        static constexpr AppearanceMode constant() { return AppearanceMode{Case::constant, 0.0}; }
        static constexpr AppearanceMode periodic(double interval) { return AppearanceMode{Case::periodic, interval}; }

        Case kind() const { return kind_; }
        // The interval of a periodic mode; 0 for constant.
        double interval() const { return interval_; }

        // Equal over the case and, for periodic, the interval.
        bool operator==(const AppearanceMode&) const = default;

        static std::optional<QJsonValue> toJson(const AppearanceMode& mode);
        // `error`, when given, receives the decoding message of a failure.
        static std::optional<AppearanceMode> fromJson(const QJsonValue& value, QString* error = nullptr);

    private:
        constexpr AppearanceMode(Case kind, double interval) : kind_(kind), interval_(interval) {}
        Case kind_ = Case::constant;
        double interval_ = 0.0;
    };

    qint64 preEventWindow = 15; // minutes before an event's start
    bool onlyEventsWithMeetings = false;
    bool showEventTimeLapsed = false;
    AppearanceMode appearanceMode = AppearanceMode::constant();

    bool operator==(const CalendarLiveActivitySettings&) const = default;
    static constexpr auto fields()
    {
        using S = CalendarLiveActivitySettings;
        return std::tuple{json::field("preEventWindow", &S::preEventWindow),
                          json::field("onlyEventsWithMeetings", &S::onlyEventsWithMeetings),
                          json::field("showEventTimeLapsed", &S::showEventTimeLapsed),
                          json::field("appearanceMode", &S::appearanceMode)};
    }
};

struct MediaLiveActivitySettings {
    bool isAutomaticallyColored = true;
    double albumCornerRadius = 5.0;
    MediaLiveActivityEffectEnum effect = MediaLiveActivityEffectEnum::audioSpectrograph;
    double gifVerticalOffset = 0.0;
    double gifHorizontalOffset = 0.0;
    std::optional<QUrl> customGifURL; // left out when none
    double gifScale = 1.0;
    GIFScalingQuality gifScalingQuality = GIFScalingQuality::pixelPerfect;
    PredefinedGIF selectedGIF = PredefinedGIF::builtinFour;

    bool operator==(const MediaLiveActivitySettings&) const = default;
    static constexpr auto fields()
    {
        using S = MediaLiveActivitySettings;
        return std::tuple{json::field("isAutomaticallyColored", &S::isAutomaticallyColored),
                          json::field("albumCornerRadius", &S::albumCornerRadius),
                          json::field("effect", &S::effect),
                          json::field("gifVerticalOffset", &S::gifVerticalOffset),
                          json::field("gifHorizontalOffset", &S::gifHorizontalOffset),
                          json::field("customGifURL", &S::customGifURL),
                          json::field("gifScale", &S::gifScale),
                          json::field("gifScalingQuality", &S::gifScalingQuality),
                          json::field("selectedGIF", &S::selectedGIF)};
    }
};

struct LiveActivitiesSettings {
    bool enabled = true;
    bool hiddenInNonNotchedScreens = false;
    double inactivityTimeoutInSecs = 10.0;
    // `timerExpired` is always allowed, whether listed or not.
    std::set<LiveActivity> enabledLiveActivities{LiveActivity::media, LiveActivity::tray,
                                                 LiveActivity::updateAvailable};
    bool interactive = true;
    bool enableQuickPeek = true;
    bool enableHUDReplacement = false;
    bool HUDReplacementShouldShowInAllScreens = false;
    bool disableColorsOnAudioHUDReplacement = false;
    bool unhideAutomatically = true;
    bool quickPeekEvent = false;
    std::set<LiveActivity> liveActivitiesHiddenInFullscreen;

    bool operator==(const LiveActivitiesSettings&) const = default;
    static constexpr auto fields()
    {
        using S = LiveActivitiesSettings;
        return std::tuple{json::field("enabled", &S::enabled),
                          json::field("hiddenInNonNotchedScreens", &S::hiddenInNonNotchedScreens),
                          json::field("inactivityTimeoutInSecs", &S::inactivityTimeoutInSecs),
                          json::field("enabledLiveActivities", &S::enabledLiveActivities),
                          json::field("interactive", &S::interactive),
                          json::field("enableQuickPeek", &S::enableQuickPeek),
                          json::field("enableHUDReplacement", &S::enableHUDReplacement),
                          json::field("HUDReplacementShouldShowInAllScreens", &S::HUDReplacementShouldShowInAllScreens),
                          json::field("disableColorsOnAudioHUDReplacement", &S::disableColorsOnAudioHUDReplacement),
                          json::field("unhideAutomatically", &S::unhideAutomatically),
                          json::field("quickPeekEvent", &S::quickPeekEvent),
                          json::field("liveActivitiesHiddenInFullscreen", &S::liveActivitiesHiddenInFullscreen)};
    }
};

} // namespace tarvik
