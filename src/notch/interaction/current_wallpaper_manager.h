#pragma once

#include <QObject>

namespace tarvik {

// The shared holder of the current desktop wallpaper.
class CurrentWallpaperManager : public QObject {
    Q_OBJECT
public:
    static CurrentWallpaperManager& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
