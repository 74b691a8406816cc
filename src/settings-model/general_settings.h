#pragma once

// General settings records : GeneralSettings, NookSettings, TraySettings,
// DropAreaSettings and GestureControlSettings, with their computed values.
//
// Each record is stored under its own key as compact JSON with one member per field.
// Except for GestureControlSettings, non-optional fields are required: a stored text
// that lacks one reads as the key's default as a whole. Because of that rule, a
// field added in a later version must be a std::optional member (or the record must
// decode member by member), or every user's stored record resets.

#include "codec/json_codec.h"
#include "settings-model/model_enums.h"
#include "settings-model/nook_grid.h"

#include <QSizeF>

#include <optional>
#include <vector>

namespace tarvik {

class UserDefaults;

struct GeneralSettings {
    // Built-in content paddings and the liquid-glass floor.
    static constexpr double kGlassBuiltInPadding = 48.0;
    static constexpr double kClassicBuiltInPadding = 12.0;
    static constexpr double kGlassPaddingFloor = 40.0;
    // A legacy `contentPadding` of exactly this value counts as unset.
    static constexpr double kLegacyDefaultPadding = 12.0;

    bool demoMode = false;
    FullscreenOption showInFullscreen = FullscreenOption::notchedScreens;
    bool preferRoundButtons = true;
    double notchWidthFineTune = 0.0;
    double notchHeightFineTune = 0.0;
    bool alwaysOpenNotchOnHover = false;
    bool transluscent = true; // the liquid-glass look; false gives the classic look
    QSizeF handleSize{184.0, 8.0};
    std::optional<double> contentPadding; // legacy: one padding for both looks
    std::optional<double> glassContentPadding;
    std::optional<double> classicContentPadding;
    bool transparentHandle = false;
    bool disableHaptics = false;
    bool enableOnNonNotchScreens = true;
    bool preventUnhoverCloseWhenTyping = true;
    bool lockQZWhenTyping = false;
    MediaSource preferredMediaSource = MediaSource::systemWide;

    // The content padding of the current look: its slot, else a legacy contentPadding
    // other than 12, else the built-in value (48 glass, 12 classic); the glass look
    // never goes below 40.
    double effectiveContentPadding() const;
    // Moves a legacy contentPadding into the empty slots (not when it is 12), then
    // stores `padding` in the current look's slot.
    void setEffectiveContentPadding(double padding);

    // The current look's slot, unchanged.
    std::optional<double> currentContentPadding() const;
    void setCurrentContentPadding(std::optional<double> padding);

    bool operator==(const GeneralSettings&) const = default;
    static constexpr auto fields()
    {
        using S = GeneralSettings;
        return std::tuple{json::field("demoMode", &S::demoMode),
                          json::field("showInFullscreen", &S::showInFullscreen),
                          json::field("preferRoundButtons", &S::preferRoundButtons),
                          json::field("notchWidthFineTune", &S::notchWidthFineTune),
                          json::field("notchHeightFineTune", &S::notchHeightFineTune),
                          json::field("alwaysOpenNotchOnHover", &S::alwaysOpenNotchOnHover),
                          json::field("transluscent", &S::transluscent),
                          json::field("handleSize", &S::handleSize),
                          json::field("contentPadding", &S::contentPadding),
                          json::field("glassContentPadding", &S::glassContentPadding),
                          json::field("classicContentPadding", &S::classicContentPadding),
                          json::field("transparentHandle", &S::transparentHandle),
                          json::field("disableHaptics", &S::disableHaptics),
                          json::field("enableOnNonNotchScreens", &S::enableOnNonNotchScreens),
                          json::field("preventUnhoverCloseWhenTyping", &S::preventUnhoverCloseWhenTyping),
                          json::field("lockQZWhenTyping", &S::lockQZWhenTyping),
                          json::field("preferredMediaSource", &S::preferredMediaSource)};
    }

private:
    std::optional<double>& selectedSlot() { return transluscent ? glassContentPadding : classicContentPadding; }
    const std::optional<double>& selectedSlot() const
    {
        return transluscent ? glassContentPadding : classicContentPadding;
    }
    void migrateLegacyPadding();
};

struct NookSettings {
    bool enabled = true;
    NookGrid::Size size = NookGrid::Size::cells(11, 2);
    std::vector<NookWidget> enabledWidgets{NookWidget::media, NookWidget::shortcuts, NookWidget::mirror};
    bool showDividers = true;
    double widgetsPadding = 12.0;
    SlabVideoBackdrop wallpaper = SlabVideoBackdrop::clouds; // shown only with the liquid-glass look
    double wallpaperBlur = 4.0;

    // The total grid width of the enabled widgets, each kind's record read from the store
    // now: NookWidgetSizes::totalWidth, the one total the tray and the panes use.
    qint64 enabledWidgetsWidth(UserDefaults& store) const;

    bool operator==(const NookSettings&) const = default;
    static constexpr auto fields()
    {
        using S = NookSettings;
        return std::tuple{json::field("enabled", &S::enabled),
                          json::field("size", &S::size),
                          json::field("enabledWidgets", &S::enabledWidgets),
                          json::field("showDividers", &S::showDividers),
                          json::field("widgetsPadding", &S::widgetsPadding),
                          json::field("wallpaper", &S::wallpaper),
                          json::field("wallpaperBlur", &S::wallpaperBlur)};
    }
};

struct TraySettings {
    NookGrid::Size size = NookGrid::Size::cells(11, 2);

    // The size the tray page is laid out with: the larger of the stored width and the
    // enabled widgets' width (from the stored NookSettings), by a height of 2 always.
    NookGrid::Size effectiveSize(UserDefaults& store) const;

    bool operator==(const TraySettings&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("size", &TraySettings::size)}; }
};

struct DropAreaSettings {
    NookGrid::Size size = NookGrid::Size::cells(11, 2);

    bool operator==(const DropAreaSettings&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("size", &DropAreaSettings::size)}; }
};

// Decodes member by member: a missing or null member takes its default; a member of
// the wrong type still fails the whole record.
struct GestureControlSettings {
    static constexpr bool decodeMemberwise = true;

    bool allowGestures = true;
    bool controlMedia = true;
    bool controlOpenState = true;
    bool invertMediaGestures = false;

    bool operator==(const GestureControlSettings&) const = default;
    static constexpr auto fields()
    {
        using S = GestureControlSettings;
        return std::tuple{json::field("allowGestures", &S::allowGestures),
                          json::field("controlMedia", &S::controlMedia),
                          json::field("controlOpenState", &S::controlOpenState),
                          json::field("invertMediaGestures", &S::invertMediaGestures)};
    }
};

} // namespace tarvik
