#include "welkor_manager.h"

namespace tarvik {

WelkorManager::WelkorManager(Updater* updaterController, QObject* parent)
    : QObject(parent), updaterController_(updaterController)
{
}

} // namespace tarvik
