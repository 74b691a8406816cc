#include "tray.h"

namespace tarvik {

Tray::Tray(ActiveLiveActivitiesManager& activitiesManager, QObject* parent)
    : QObject(parent), activitiesManager_(activitiesManager)
{
}

} // namespace tarvik
