#pragma once

namespace tarvik {

struct Services;
struct EnvironmentDefaults;
class CalendarManager;
class CameraManager;
class CommandRunner;
class UrlOpener;
class PanelEnvironment;

// Makes the process-wide objects that views and other code reach through `shared()` and
// the like, with the collaborators in `services`, and installs them. Objects are made by
// the first call and live until the process ends; the plain service hand-overs follow
// every call.
void installSharedInstances(const Services& services);

// What every panel's environment falls back on: its shared objects, each made on first
// read, and the installed scheduler as its clock.
EnvironmentDefaults panelEnvironmentDefaults();

// Keeps `environment`'s reduce-motion entry on the desktop's setting.
void followReduceMotion(PanelEnvironment& environment);

// The program's calendar model, on the vdir store of the user's calendar folder: made on
// first use.
CalendarManager& sharedCalendarManager();

// The program's runner of helper programs and its opener of web links (http and https
// only), made on first use.
CommandRunner& sharedCommandRunner();
UrlOpener& sharedUrlOpener();

// The program's one camera manager: the environments' default, made on first read.
CameraManager& defaultCameraManager();

} // namespace tarvik
