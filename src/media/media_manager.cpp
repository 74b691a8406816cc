#include "media_manager.h"

namespace tarvik {

MediaManager& MediaManager::shared()
{
    static auto* instance = new MediaManager;
    return *instance;
}

} // namespace tarvik
