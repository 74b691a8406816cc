#pragma once

namespace tarvik {

class CameraManager;

// The program's one camera manager: the default of the `cameraManager` environment
// entry, made on first read and set by no panel.
CameraManager& defaultCameraManager();

} // namespace tarvik
