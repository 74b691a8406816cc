#pragma once

#include "platform/screen_provider.h"

#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>

namespace tarvik {

class TarvikState;

// Notices a file drag from another application before it reaches a notch panel and
// tells the target screen's state that an early file drag began or ended.
class FileDragApproachMonitor : public QObject {
    Q_OBJECT
public:
    struct Target {
        ScreenInfo screen;
        QSizeF notchSize;
        TarvikState* tarvik = nullptr;
    };

    explicit FileDragApproachMonitor(QObject* parent = nullptr);
    ~FileDragApproachMonitor() override;

    // Asked for the current targets each time the monitor needs them.
    std::function<QList<Target>()> targetsProvider;

    // Begins watching. The system offers no way to see a drag before it enters one of
    // our windows, so this does nothing here.
    void start();
    // Removes every monitor and ends a tracked drag.
    void stop();
};

} // namespace tarvik
