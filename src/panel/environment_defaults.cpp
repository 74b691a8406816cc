/*
 * Creates the camera manager on the first call and never deletes it.
 */
#include "environment_defaults.h"

#include "widgets/todo-mirror-shortcuts/camera_manager.h"

namespace tarvik {

CameraManager& defaultCameraManager()
{
    static auto* instance = new CameraManager;
    return *instance;
}

} // namespace tarvik
