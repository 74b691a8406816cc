#pragma once

class QQuickItem;

namespace tarvik {

class NotchViewModel;
class PanelEnvironment;
class Scheduler;
class TarvikState;

// Gives the panel's drop view (the FileDropView named "notchFileDrop" under `root`) the
// notch's drop operations: drops go to the shared tray; no drop pipeline exists here.
void wireNotchFileDrop(QQuickItem* root, NotchViewModel& model, TarvikState& state, PanelEnvironment& env,
                       Scheduler& scheduler);

} // namespace tarvik
