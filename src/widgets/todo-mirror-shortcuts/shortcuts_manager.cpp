#include "shortcuts_manager.h"

namespace tarvik {

ShortcutsManager& ShortcutsManager::shared()
{
    static auto* instance = new ShortcutsManager;
    return *instance;
}

} // namespace tarvik
