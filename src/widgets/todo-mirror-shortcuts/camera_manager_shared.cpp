#include "camera_manager.h"

#include "platform/linux/qt_camera_service.h"
#include "platform/services.h"

namespace tarvik {

CameraManager::CameraManager(QObject* parent)
    : CameraManager(new linux_platform::QtCameraService(), Services::current().defaults, parent)
{
    // The service lives with the process's one camera manager.
    service_->setParent(this);
}

} // namespace tarvik
