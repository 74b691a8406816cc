#pragma once

namespace tarvik {

struct Services;
class NotchViewController;

// Makes the introduction's process-wide parts with the program's services: the permission
// checks over this desktop, the look morph and what the pages' QML-made objects use.
void installOnboarding(const Services& services);

// One panel's notch follows the look morph's pose while the introduction shows.
void followIntroLookMorph(NotchViewController* controller);

} // namespace tarvik
