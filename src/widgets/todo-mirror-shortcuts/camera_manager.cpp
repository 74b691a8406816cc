#include "camera_manager.h"

namespace tarvik {

// Cameras are listed by the mirror widget's own work; until then there are none.
CameraManager::CameraManager(QObject* parent) : QObject(parent) {}

} // namespace tarvik
