#pragma once

namespace tarvik {

class Scheduler;

// The scheduler of the indicator models QML makes, which has nothing to hand them: the
// program's start-up installs it.
void installIndicatorScheduler(Scheduler* scheduler);
Scheduler& indicatorScheduler();

} // namespace tarvik
