/*
 * Pushes two measurements into BubbleGeometry's shared state: once at construction, then the rim
 * when either settings key changes and the device pixel when screen parameters change.
 */
#include "bubble_measures_feed.h"

#include "glass/renderer/liquid_glass_settings.h"
#include "notch/outline/bubble_geometry.h"
#include "platform/screen_provider.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

BubbleMeasuresFeed::BubbleMeasuresFeed(ScreenProvider& screens, UserDefaults& store, QObject* parent)
    : QObject(parent), screens_(screens), store_(store)
{
    // Both values are set up front, so they do not have to wait for a first change.
    updatePaneRim();
    updateDevicePixel();
    followAny({generalSettingsKey().name(), liquidGlassSettingsKey().name()}, this, [this] { updatePaneRim(); },
              false, store_);
    connect(&screens_, &ScreenProvider::screenParametersChanged, this, &BubbleMeasuresFeed::updateDevicePixel);
}

void BubbleMeasuresFeed::updatePaneRim()
{
    const bool glass = generalSettingsKey().read(store_).transluscent;
    BubbleGeometry::setPaneRim(computePaneRim(glass, liquidGlassSettingsKey().read(store_).highlightHeight));
}

void BubbleMeasuresFeed::updateDevicePixel()
{
    QList<ScreenScaleInfo> scales;
    const std::optional<ScreenInfo> main = screens_.mainScreen();
    // The main screen is recognised by its key. Without one, no entry is marked as main, but all
    // screens are still passed on.
    for (const ScreenInfo& s : screens_.screens())
        scales.append({s.topInset, s.scale, main && main->key == s.key});
    BubbleGeometry::setDevicePixel(computeDevicePixel(scales));
}

} // namespace tarvik
