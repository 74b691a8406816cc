#pragma once

class QQuickItem;

namespace tarvik {

class DragEdgeShield;
class NotchViewModel;
class PanelEnvironment;
class Scheduler;
class TarvikState;
struct ScreenInfo;

// Gives the panel's drop view (the FileDropView named "notchFileDrop" under `root`) the
// notch's drop operations: drops go to the shared tray; no drop pipeline exists here. A drag
// from another program entering it arms `edgeShield` (when given) over the notch of `screen`.
void wireNotchFileDrop(QQuickItem* root, NotchViewModel& model, TarvikState& state, PanelEnvironment& env,
                       Scheduler& scheduler, DragEdgeShield* edgeShield, const ScreenInfo& screen);

} // namespace tarvik
