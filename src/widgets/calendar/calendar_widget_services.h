#pragma once

#include <functional>

namespace tarvik {

class CalendarManager;
class Scheduler;
class UrlOpener;

// What the calendar widget's QML-made controllers are made with, since QML has nothing to
// hand them: the program's start-up installs it once.
struct CalendarWidgetServices {
    std::function<CalendarManager*()> manager; // the shared model, made on first use
    Scheduler* scheduler = nullptr;
    std::function<void()> haptic;          // respects the user's haptics switch
    UrlOpener* urlOpener = nullptr;        // meeting links
    std::function<void()> openCalendarApp; // the default calendar application, no argument
};
void installCalendarWidgetServices(const CalendarWidgetServices& services);
const CalendarWidgetServices& calendarWidgetServices();

} // namespace tarvik
