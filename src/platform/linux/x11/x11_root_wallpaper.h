#pragma once

#include "platform/desktop_settings.h"
#include "platform/wallpaper_source.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace tarvik {

namespace x11 {

class RootPixmapWatcher;

// The picture of a wallpaper file (a file: URI or a path): only a regular file of bounded
// size, decoded by the caller's thread; null for anything else or an unreadable picture.
QImage readWallpaperFile(const QString& uri);

// Fills a WallpaperSource on X11: the root window's picture (_XROOTPMAP_ID, followed as it
// changes), else the picture file the desktop settings name, else none. All X requests
// and decoding run on a worker thread with its own X connection.
class X11RootWallpaper : public QObject {
    Q_OBJECT
public:
    X11RootWallpaper(WallpaperSource* target, DesktopSettings* settings, QObject* parent = nullptr);
    ~X11RootWallpaper() override;

Q_SIGNALS:
    // After each picture (or none) has been handed to the target.
    void updated();

private:
    void rootPictureRead(const QImage& picture);
    void settleFromFile();

    QPointer<WallpaperSource> target_;
    QPointer<DesktopSettings> settings_;
    QThread thread_;
    RootPixmapWatcher* watcher_ = nullptr;
    bool hasRootPicture_ = false;
    quint64 fileRequest_ = 0;
};

} // namespace x11
} // namespace tarvik
