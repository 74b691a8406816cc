/*
 * Holds the notes log category and the shared scheduler pointer, which reads as null before
 * installation and again once the scheduler is destroyed.
 */
#include "notes_services.h"

#include "platform/scheduler.h"

#include <QPointer>

namespace tarvik {

Q_LOGGING_CATEGORY(lcNotes, "tarvik.notes", QtInfoMsg)

namespace {
QPointer<Scheduler>& installedNotesScheduler()
{
    static QPointer<Scheduler> scheduler;
    return scheduler;
}
} // namespace

void installNotesScheduler(Scheduler* scheduler)
{
    installedNotesScheduler() = scheduler;
}

Scheduler* notesScheduler()
{
    return installedNotesScheduler();
}

} // namespace tarvik
