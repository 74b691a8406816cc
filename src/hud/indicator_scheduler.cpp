/*
 * Holds one process-wide pointer, not owned, that must be installed before indicatorScheduler is
 * called; without it the program ends.
 */
#include "indicator_scheduler.h"

#include <QtGlobal>

namespace tarvik {

namespace {
Scheduler* g_scheduler = nullptr;
}

void installIndicatorScheduler(Scheduler* scheduler)
{
    g_scheduler = scheduler;
}

Scheduler& indicatorScheduler()
{
    if (!g_scheduler)
        qFatal("an indicator model was made before a scheduler was installed for it");
    return *g_scheduler;
}

} // namespace tarvik
