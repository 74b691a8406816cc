#include "calendar_manager.h"

namespace tarvik {

CalendarManager& CalendarManager::shared()
{
    static auto* instance = new CalendarManager;
    return *instance;
}

} // namespace tarvik
