#pragma once

#include <QLoggingCategory>

namespace tarvik::start_up_trace {

// Marks along the way from process start to the first frame, written under `tarvik.startup`
// (off by default: QT_LOGGING_RULES="tarvik.startup.debug=true" turns it on). Each line
// gives milliseconds since main() and since the previous mark.
Q_DECLARE_LOGGING_CATEGORY(lcStartUp)

// The clock's zero; main() calls it first. Also writes how long the process ran before it
// (the loader, shared libraries, static initialisers), from the kernel's 10 ms record.
void begin();
// Milliseconds since begin().
double elapsedMs();
void mark(const char* what);
// Resident memory split by kind (anonymous, file-backed, shared) and the shared libraries
// mapped, with their resident size: written once, at the first frame.
void memory(const char* when);

} // namespace tarvik::start_up_trace
