/*
 * Holds the one process-wide set of widget services, with null pointers and empty functions until
 * installation.
 */
#include "calendar_widget_services.h"

namespace tarvik {

namespace {
CalendarWidgetServices g_services;
}

void installCalendarWidgetServices(const CalendarWidgetServices& services)
{
    g_services = services;
}

const CalendarWidgetServices& calendarWidgetServices()
{
    return g_services;
}

} // namespace tarvik
