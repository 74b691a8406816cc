#pragma once

#include <QLoggingCategory>

namespace tarvik {

class Scheduler;

// Selection, stamps, saves and the card's control rectangles; off by default.
Q_DECLARE_LOGGING_CATEGORY(lcNotes)

// The scheduler the notes views' QML-made objects run on: the program's start-up
// installs it once (tests hand their fake to each object instead).
void installNotesScheduler(Scheduler* scheduler);
Scheduler* notesScheduler();

} // namespace tarvik
