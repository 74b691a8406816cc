#include "file_drag_approach_monitor.h"

namespace tarvik {

FileDragApproachMonitor::FileDragApproachMonitor(QObject* parent) : QObject(parent) {}

FileDragApproachMonitor::~FileDragApproachMonitor()
{
    stop();
}

void FileDragApproachMonitor::start() {}

void FileDragApproachMonitor::stop()
{
    // Nothing is installed or tracked, since start() never begins watching.
}

} // namespace tarvik
