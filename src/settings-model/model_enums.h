#pragma once

// Model enumerations : the kinds and choices that the settings records store
// and that the program switches on, with their raw values, the `MetaInfo` of the
// picker kinds, widget grid widths, row widths and the wallpaper video lookup.
//
// Raw values, `allCases` (in the order below) and parsing come from the json helpers:
//   json::rawValue(e), json::fromRawValue<E>(text), json::allCases<E>().
// Raw values are case-sensitive.

#include "codec/json_codec.h"
#include "settings-model/widget_settings.h"

#include <QString>
#include <QUrl>

#include <array>
#include <concepts>
#include <optional>
#include <utility>
#include <vector>

namespace tarvik {

class UserDefaults;

// A widget's place in the Nook's single row. Not stored, no raw value.
enum class ArrayPosition { first, middle, last, single };

// How the media live activity scales an animated image. Raw values are display texts.
enum class GIFScalingQuality { pixelPerfect, interpolated };

// The kinds of live activity the closed notch can show.
enum class LiveActivity { media, tray, calendar, updateAvailable, bluetoothDevice, batteryVisualizer, timerExpired };

// The animation the media live activity draws beside the album art.
enum class MediaLiveActivityEffectEnum { audioSpectrograph, waves, vibratingCircle, gif };

// Which now-playing source the media features prefer.
enum class MediaSource { appleMusic, spotify, systemWide };

// The kinds of widget the Nook row can hold.
enum class NookWidget { calendar, media, shortcuts, mirror, notes, quickApps, todoList, timer };

// The built-in animated images; the raw value is also the image's resource name.
enum class PredefinedGIF { builtinOne, builtinTwo, builtinThree, builtinFour };

// The looping video the open Nook can show behind its widgets.
enum class SlabVideoBackdrop { none, clouds, aurora, petals, sea };

// When the panel stays shown while an application is fullscreen. Not case-iterable.
enum class FullscreenOption { allMonitors, notchedScreens, never };

} // namespace tarvik

namespace tarvik::json {

template <>
struct EnumTable<GIFScalingQuality> {
    static constexpr std::array<std::pair<GIFScalingQuality, const char*>, 2> entries{{
        {GIFScalingQuality::pixelPerfect, "Pixel-perfect"},
        {GIFScalingQuality::interpolated, "Interpolated"},
    }};
};

template <>
struct EnumTable<LiveActivity> {
    static constexpr std::array<std::pair<LiveActivity, const char*>, 7> entries{{
        {LiveActivity::media, "media"},
        {LiveActivity::tray, "tray"},
        {LiveActivity::calendar, "calendar"},
        {LiveActivity::updateAvailable, "updateAvailable"},
        {LiveActivity::bluetoothDevice, "bluetoothDevice"},
        {LiveActivity::batteryVisualizer, "batteryVisualizer"},
        {LiveActivity::timerExpired, "timerExpired"},
    }};
};

template <>
struct EnumTable<MediaLiveActivityEffectEnum> {
    static constexpr std::array<std::pair<MediaLiveActivityEffectEnum, const char*>, 4> entries{{
        {MediaLiveActivityEffectEnum::audioSpectrograph, "audioSpectrograph"},
        {MediaLiveActivityEffectEnum::waves, "waves"},
        {MediaLiveActivityEffectEnum::vibratingCircle, "vibratingCircle"},
        {MediaLiveActivityEffectEnum::gif, "gif"},
    }};
};

template <>
struct EnumTable<MediaSource> {
    static constexpr std::array<std::pair<MediaSource, const char*>, 3> entries{{
        {MediaSource::appleMusic, "com.apple.Music"},
        {MediaSource::spotify, "com.spotify.client"},
        {MediaSource::systemWide, "systemWide"},
    }};
};

template <>
struct EnumTable<NookWidget> {
    static constexpr std::array<std::pair<NookWidget, const char*>, 8> entries{{
        {NookWidget::calendar, "calendar"},
        {NookWidget::media, "media"},
        {NookWidget::shortcuts, "shortcuts"},
        {NookWidget::mirror, "mirror"},
        {NookWidget::notes, "notes"},
        {NookWidget::quickApps, "quickApps"},
        {NookWidget::todoList, "todoList"},
        {NookWidget::timer, "timer"},
    }};
};

template <>
struct EnumTable<PredefinedGIF> {
    static constexpr std::array<std::pair<PredefinedGIF, const char*>, 4> entries{{
        {PredefinedGIF::builtinOne, "builtinOne"},
        {PredefinedGIF::builtinTwo, "builtinTwo"},
        {PredefinedGIF::builtinThree, "builtinThree"},
        {PredefinedGIF::builtinFour, "builtinFour"},
    }};
};

template <>
struct EnumTable<SlabVideoBackdrop> {
    static constexpr std::array<std::pair<SlabVideoBackdrop, const char*>, 5> entries{{
        {SlabVideoBackdrop::none, "none"},
        {SlabVideoBackdrop::clouds, "clouds"},
        {SlabVideoBackdrop::aurora, "aurora"},
        {SlabVideoBackdrop::petals, "petals"},
        {SlabVideoBackdrop::sea, "sea"},
    }};
};

template <>
struct EnumTable<FullscreenOption> {
    static constexpr std::array<std::pair<FullscreenOption, const char*>, 3> entries{{
        {FullscreenOption::allMonitors, "allMonitors"},
        {FullscreenOption::notchedScreens, "notchedScreens"},
        {FullscreenOption::never, "never"},
    }};
};

} // namespace tarvik::json

namespace tarvik {

// ---- MetaInfo: what the enable-and-order picker lists ------------------------------
//
// `title` is looked up anew on every call through the application's translations (the
// English text is the key); a NookWidget's `gridWidth` and `subtitle` read the widget's
// stored record at the moment of the call.

QString title(LiveActivity kind);
QString symbol(LiveActivity kind);
std::optional<QString> subtitle(LiveActivity kind); // always none
bool isAvailable(LiveActivity kind);                // always true
std::optional<qint64> gridWidth(LiveActivity kind); // always none

QString title(NookWidget kind);
QString symbol(NookWidget kind);
// The grid width as a decimal followed by " cells" (not localised).
std::optional<QString> subtitle(NookWidget kind, UserDefaults& store);
bool isAvailable(NookWidget kind); // false only for quickApps
// media 5, mirror 3, quickApps 3 (fixed, never read); the others their stored width.
std::optional<qint64> gridWidth(NookWidget kind, UserDefaults& store);

// The five MetaInfo values of one kind, read at once.
struct MetaInfo {
    QString id; // the raw value
    QString title;
    QString symbol;
    std::optional<QString> subtitle;
    bool isAvailable = true;
    std::optional<qint64> gridWidth;

    bool operator==(const MetaInfo&) const = default;
};

MetaInfo metaInfo(LiveActivity kind);
MetaInfo metaInfo(NookWidget kind, UserDefaults& store);

// The kinds the picker lists.
template <class E>
concept MetaInfoKind = std::same_as<E, LiveActivity> || std::same_as<E, NookWidget>;

// ---- widget kinds and their records ------------------------------------------------

// The name of the settings key that holds the kind's record ("calendarWidgetSettings", ...).
QString settingsKeyName(NookWidget kind);

// The kind's record as the store holds it now (the key's default when nothing usable is).
AnyWidgetPrefs currentSettings(NookWidget kind, UserDefaults& store);

// Saturating sum: widths that would overflow Int stop at its bounds.
qint64 saturatingAdd(qint64 a, qint64 b);

// The eight widget records gathered into one value.
struct NookWidgetSizes {
    CalendarWidgetSettings calendar;
    MediaWidgetSettings media;
    MirrorWidgetSettings mirror;
    NotesWidgetSettings notes;
    QuickAppsWidgetSettings quickApps;
    ShortcutsWidgetSettings shortcuts;
    TodoListWidgetSettings todoList;
    TimerWidgetSettings timer;

    // The eight records as the store holds them now.
    static NookWidgetSizes current(UserDefaults& store);

    // Grid cells a row of these widgets needs: each kind's record width, except the
    // mirror, which counts 3 whatever its record says. A kind listed twice counts twice;
    // the sum saturates instead of overflowing.
    qint64 totalWidth(const std::vector<NookWidget>& widgets) const;

    bool operator==(const NookWidgetSizes&) const = default;
};

// ---- wallpaper videos ----------------------------------------------------------------

// A resolved wallpaper video (a backdrop asset).
struct SlabVideoBackdropAsset {
    QUrl url;
    bool isHDR = false; // the resource's name ends in "_hdr"

    bool operator==(const SlabVideoBackdropAsset&) const = default;
};

// The folder the wallpaper videos ship in: the Qt resource folder ":/videos" (when it
// holds none, every lookup yields none, which the notch background handles).
QString wallpaperVideoFolder();

// The URL of the resource `name`.`extension` in `folder` (a directory, or a Qt resource
// folder starting with ":"), or none when it does not exist. A name that would leave the
// folder ('/', "..") is never looked up.
std::optional<QUrl> locateResource(const QString& folder, const QString& name, const QString& extension);

// The wallpaper video of `backdrop` in `folder`: candidates base+"_hdr", base, base+"_sdr"
// when `preferHDR`, else base, base+"_sdr", base+"_hdr"; the first that exists wins.
// `none`, or no candidate found, gives none.
std::optional<SlabVideoBackdropAsset> asset(SlabVideoBackdrop backdrop, bool preferHDR,
                                            const QString& folder = wallpaperVideoFolder());

// The folder the built-in animated images ship in, the Qt resource folder ":/gifs".
QString animatedImageFolder();
// The built-in animated image `gif` ("<raw value>.gif" in `folder`), or none when missing.
std::optional<QUrl> animatedImage(PredefinedGIF gif, const QString& folder = animatedImageFolder());

// ---- calendar errors -------------------------------------------------------------------

// The errors of the calendar model. They carry no message of their own; `description()`
// is the generic one.
struct CalendarManagerError {
    enum class Case { mapFromError, eventAuthorizationStatus, unableToAccessCalendar, invalidEvent };

    Case kind = Case::invalidEvent;
    QString wrappedError;                    // mapFromError: the wrapped error's description
    std::optional<int> authorizationStatus;  // eventAuthorizationStatus: the status when known

    static CalendarManagerError mapFromError(QString error) { return {Case::mapFromError, std::move(error), {}}; }
    static CalendarManagerError eventAuthorizationStatus(std::optional<int> status)
    {
        return {Case::eventAuthorizationStatus, {}, status};
    }
    static CalendarManagerError unableToAccessCalendar() { return {Case::unableToAccessCalendar, {}, {}}; }
    static CalendarManagerError invalidEvent() { return {Case::invalidEvent, {}, {}}; }

    QString description() const;

    bool operator==(const CalendarManagerError&) const = default;
};

} // namespace tarvik
