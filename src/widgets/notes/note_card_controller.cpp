/*
 * Runs a card's state from a few inputs: visibility, prewarming, scrubbing, the note and the
 * expanded-note manager. Visibility leads to openCard or closeCard, which share openings_ so that
 * delayed steps of a finished opening do nothing. Opening a selected card also starts the stamp,
 * at once or through restartStamp. expand hands the note to the manager, whose isExpandedChanged
 * comes back through onExpandedChanged to release the lock after a delay. With no scheduler the
 * card settles at once and no stamp is written.
 */
#include "note_card_controller.h"

#include "expanded_note_manager.h"
#include "notes_services.h"
#include "notes_widget_model.h"
#include "platform/scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"

namespace tarvik {

NoteCardController::NoteCardController(QObject* parent) : NoteCardController(notesScheduler(), parent) {}

NoteCardController::NoteCardController(Scheduler* scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler)
{
}

NoteCardController::~NoteCardController()
{
    cancelStamp();
}

Note* NoteCardController::note() const
{
    return note_;
}

void NoteCardController::setNote(Note* note)
{
    if (note_ == note)
        return;
    // The old note's watch goes first, or its code-mode changes would still raise showsCodeChanged
    // for a card that shows another note.
    if (noteWatch_)
        disconnect(noteWatch_);
    note_ = note;
    if (note_)
        noteWatch_ = connect(note_, &Note::isCodeModeChanged, this, &NoteCardController::showsCodeChanged);
    Q_EMIT noteChanged();
    Q_EMIT showsCodeChanged();
}

ExpandedNoteManager* NoteCardController::manager() const
{
    return manager_;
}

void NoteCardController::setManager(ExpandedNoteManager* manager)
{
    if (manager_ == manager)
        return;
    if (managerWatch_)
        disconnect(managerWatch_);
    manager_ = manager;
    // Seeded from the new manager, so that one already expanded counts as open and its next change
    // is seen as a closing; otherwise the unlock would be skipped.
    wasExpanded_ = manager_ && manager_->isExpanded();
    if (manager_)
        managerWatch_ = connect(manager_, &ExpandedNoteManager::isExpandedChanged, this,
                                &NoteCardController::onExpandedChanged);
    Q_EMIT managerChanged();
    Q_EMIT flownAwayChanged();
}

void NoteCardController::setEnvironment(QObject* environment)
{
    if (environment_ == environment)
        return;
    environment_ = environment;
    Q_EMIT environmentChanged();
}

void NoteCardController::setCodeModeSetting(bool on)
{
    if (codeModeSetting_ == on)
        return;
    codeModeSetting_ = on;
    Q_EMIT showsCodeChanged();
}

bool NoteCardController::showsCode() const
{
    return note_ && note_->isCodeMode() && codeModeSetting_;
}

bool NoteCardController::flownAway() const
{
    return manager_ && manager_->isExpanded() && isSelected_;
}

void NoteCardController::setShownOnScreen(bool on)
{
    if (onScreen_ == on)
        return;
    onScreen_ = on;
    if (onScreen_) {
        // During prewarming the card is only marked as on screen; setPrewarming(false) opens it
        // later.
        if (!prewarming_)
            openCard();
    } else {
        cancelStamp();
        closeCard();
        if (environment_)
            QMetaObject::invokeMethod(environment_, "updateEditingTextStateFor", Q_ARG(QUuid, displayKitId()),
                                      Q_ARG(bool, false));
    }
    Q_EMIT shownOnScreenChanged();
}

void NoteCardController::setPrewarming(bool on)
{
    if (prewarming_ == on)
        return;
    prewarming_ = on;
    Q_EMIT prewarmingChanged();
    if (!prewarming_ && onScreen_)
        openCard();
}

void NoteCardController::setScrubbing(bool on)
{
    if (scrubbing_ == on)
        return;
    scrubbing_ = on;
    Q_EMIT scrubbingChanged();
    // Only a stamp not yet written is affected. If a scrub starts 0.5 s into the 0.8 s delay, the
    // timer is dropped and the stamp held; when the scrub ends, a full 0.8 s starts over.
    if (stampPending())
        restartStamp(scrubbing_);
}

void NoteCardController::setDownScaled(bool on)
{
    if (downScaled_ == on)
        return;
    downScaled_ = on;
    Q_EMIT downScaledChanged();
}

void NoteCardController::setShapeSettled(bool on)
{
    if (shapeSettled_ == on)
        return;
    shapeSettled_ = on;
    Q_EMIT shapeSettledChanged();
}

void NoteCardController::openCard()
{
    if (opened_)
        return;
    opened_ = true;
    // closeCard puts these back. Because opening flips downScaled_, a card that starts at false
    // would otherwise open towards true the first time and towards false the next.
    downScaledBeforeOpening_ = downScaled_;
    shapeSettledBeforeOpening_ = shapeSettled_;
    Q_EMIT openedChanged();
    if (isSelected_) {
        if (blursControlsIn_)
            stamp();
        else
            restartStamp(scrubbing_);
    }
    // A new card grows from miniature scale, a new tile shrinks to it.
    setDownScaled(!downScaled_);
    if (!scheduler_) {
        setShapeSettled(true);
        showControls_ = true;
        Q_EMIT showControlsChanged();
        return;
    }
    // Each timer compares its own number with the current one: opening 1 closed after 0.2 s makes
    // the count 2 and a reopening 3, so the first opening's 0.3 s step finds 3 instead of 1 and
    // leaves the controls alone.
    const std::uint64_t opening = ++openings_;
    scheduler_->after(openSpring, this, [this, opening] {
        if (opening == openings_)
            setShapeSettled(true);
    });
    scheduler_->after(controlsDelay, this, [this, opening] {
        if (showControls_ || opening != openings_)
            return;
        showControls_ = true;
        Q_EMIT showControlsChanged();
    });
}

void NoteCardController::closeCard()
{
    // The page stays built while the notch is closed: the next showing opens the card
    // afresh, as a newly made one would.
    if (!opened_)
        return;
    ++openings_;
    opened_ = false;
    setDownScaled(downScaledBeforeOpening_);
    setShapeSettled(shapeSettledBeforeOpening_);
    if (showControls_) {
        showControls_ = false;
        Q_EMIT showControlsChanged();
    }
    Q_EMIT openedChanged();
}

void NoteCardController::cancelStamp()
{
    // Read before the fields are cleared, so stampChanged goes out only if a stamp was waiting or
    // held.
    const bool was = stampPending();
    if (stampHandle_ && scheduler_)
        scheduler_->cancel(stampHandle_);
    stampHandle_ = 0;
    stampHeld_ = false;
    if (was)
        Q_EMIT stampChanged();
}

// Cancelling first keeps at most one stamp timer per card. With `skip` nothing is timed and
// stampHeld_ alone keeps the stamp pending; with neither `skip` nor a scheduler, none is pending
// afterwards.
void NoteCardController::restartStamp(bool skip)
{
    cancelStamp();
    if (skip || !scheduler_) {
        // Held until the scrub ends and restarts it.
        stampHeld_ = skip;
    } else {
        stampHandle_ = scheduler_->after(stampDelay, this, [this] {
            // Zero means no timer, so the spent handle is cleared before the signal: listeners
            // then read stampPending as false, and no later cancelStamp passes it to the
            // scheduler.
            stampHandle_ = 0;
            Q_EMIT stampChanged();
            stamp();
        });
    }
    Q_EMIT stampChanged();
}

// Needs the scheduler as its clock. The new time stays on the note even if its parent is no
// ModelContext; then only the save is left out.
void NoteCardController::stamp()
{
    if (!note_ || !scheduler_)
        return;
    note_->setUpdatedAt(scheduler_->wallNow());
    bool saved = false;
    // A failed save is left to the widget's periodic one.
    if (auto* context = qobject_cast<ModelContext*>(note_->parent()))
        saved = context->save();
    qCDebug(lcNotes).noquote() << "stamp" << NotesWidgetModel::identifierOf(note_) << note_->persistentId()
                               << (saved ? "saved" : "not saved");
}

void NoteCardController::toggleCodeMode()
{
    if (note_)
        note_->setIsCodeMode(!note_->isCodeMode());
}

QUuid NoteCardController::displayKitId() const
{
    return environment_ ? environment_->property("displayKitId").toUuid() : QUuid();
}

void NoteCardController::setLocked(bool locked)
{
    if (!environment_)
        return;
    if (QObject* state = environment_->property("tarvik").value<QObject*>())
        state->setProperty("locked", locked);
}

void NoteCardController::expand(const QPointF& origin)
{
    if (!note_ || !manager_ || manager_->isExpanded())
        return;
    // Origins, active note and lock are in place before the flag flips, so listeners to
    // isExpandedChanged find them ready.
    manager_->setButtonOrigin(QStringLiteral("expand"), origin);
    manager_->setWindowOrigin(std::optional<QPointF>(origin));
    manager_->setActiveNote(note_);
    setLocked(true);
    manager_->setIsExpanded(true);
    qCDebug(lcNotes).noquote() << "expand" << NotesWidgetModel::identifierOf(note_) << "from" << origin;
    manager_->open(note_, displayKitId(), showsCode());
}

void NoteCardController::reportControl(const QString& name, const QRectF& globalRect) const
{
    qCDebug(lcNotes).noquote() << "control" << name << globalRect.x() << globalRect.y() << globalRect.width()
                               << globalRect.height();
}

void NoteCardController::onExpandedChanged()
{
    const bool expanded = manager_->isExpanded();
    // Only a step from expanded to closed counts, so an opening ends at the check below. The
    // closing part runs whether or not this card is selected.
    const bool closed = wasExpanded_ && !expanded;
    wasExpanded_ = expanded;
    if (isSelected_) {
        qCDebug(lcNotes).noquote() << "flown away" << (expanded ? "true" : "false");
        Q_EMIT flownAwayChanged();
    }
    if (!closed)
        return;
    if (environment_)
        QMetaObject::invokeMethod(environment_, "enableTextEditingForWindowWith", Q_ARG(QUuid, displayKitId()));
    if (!scheduler_)
        return;
    // Held by the manager, which lives as long as the program: the lock is let go even
    // when this card is gone by then.
    const QPointer<QObject> environment = environment_;
    scheduler_->after(unlockDelay, manager_, [environment] {
        if (!environment)
            return;
        QMetaObject::invokeMethod(environment, "restoreAccessoryPolicy");
        // Same write as setLocked(false), spelled out because this card may be destroyed before
        // the 0.6 s are over.
        if (QObject* state = environment->property("tarvik").value<QObject*>())
            state->setProperty("locked", false);
    });
}

} // namespace tarvik
