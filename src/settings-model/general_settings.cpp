/*
 * Works out the content padding of the current look and the grid widths that follow from the
 * enabled widgets. Reading a padding leaves a legacy value where it is, while both setters first
 * move it into the empty slots, so the look not being edited keeps its padding.
 */
#include "general_settings.h"

#include "settings-model/settings_keys.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

// ---- GeneralSettings --------------------------------------------------------------------

double GeneralSettings::effectiveContentPadding() const
{
    std::optional<double> v = selectedSlot();
    if (!v && contentPadding && *contentPadding != kLegacyDefaultPadding)
        v = contentPadding;
    if (!v)
        return transluscent ? kGlassBuiltInPadding : kClassicBuiltInPadding;
    // fmax, not std::max: a NaN padding gives the floor instead of NaN.
    return transluscent ? std::fmax(*v, kGlassPaddingFloor) : *v;
}

void GeneralSettings::migrateLegacyPadding()
{
    if (!contentPadding)
        return;
    const double c = *contentPadding;
    if (c != kLegacyDefaultPadding) {
        // A slot that already has a value wins: legacy 20 with a glass slot of 50 leaves glass at
        // 50 and sets classic to 20.
        if (!glassContentPadding)
            glassContentPadding = c;
        if (!classicContentPadding)
            classicContentPadding = c;
    }
    contentPadding.reset();
}

void GeneralSettings::setEffectiveContentPadding(double padding)
{
    migrateLegacyPadding();
    selectedSlot() = padding;
}

std::optional<double> GeneralSettings::currentContentPadding() const
{
    return selectedSlot();
}

void GeneralSettings::setCurrentContentPadding(std::optional<double> padding)
{
    // Moving first matters when `padding` is none: a slot emptied before the move would take the
    // legacy value and undo the reset.
    migrateLegacyPadding();
    selectedSlot() = padding;
}

// ---- NookSettings -----------------------------------------------------------------------

qint64 NookSettings::enabledWidgetsWidth(UserDefaults& store) const
{
    return NookWidgetSizes::current(store).totalWidth(enabledWidgets); // the Nook's one total
}

// ---- TraySettings -----------------------------------------------------------------------

NookGrid::Size TraySettings::effectiveSize(UserDefaults& store) const
{
    const qint64 widgets = NookWidgetSizes::current(store).totalWidth(nookSettingsKey().read(store).enabledWidgets);
    return NookGrid::Size::cells(std::max(size.width.value, widgets), 2);
}

} // namespace tarvik
