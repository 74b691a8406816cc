#include "current_wallpaper_manager.h"

namespace tarvik {

CurrentWallpaperManager& CurrentWallpaperManager::shared()
{
    static auto* instance = new CurrentWallpaperManager;
    return *instance;
}

} // namespace tarvik
