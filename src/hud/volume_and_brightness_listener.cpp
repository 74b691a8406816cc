#include "volume_and_brightness_listener.h"

#include "platform/services.h"
#include "platform/system_hud.h"

namespace tarvik {

void VolumeAndBrightnessListener::restoreSystemHUD()
{
    if (auto* hud = Services::current().systemHud; hud && hud->isSupported())
        hud->restore();
}

} // namespace tarvik
