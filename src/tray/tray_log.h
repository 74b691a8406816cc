#pragma once

#include <QLoggingCategory>

namespace tarvik {

// Debug lines (tile frames, selections, renames, removals, copies, pastes) are off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(lcTray)

} // namespace tarvik
