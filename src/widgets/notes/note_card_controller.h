#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace tarvik {

class ExpandedNoteManager;
class Note;
class Scheduler;

// The timed rules of one note card: its opening (grow or shrink, then the controls), the
// stamp that makes its note the most recent one, the opening of the note's window and
// what follows when that window closes. What it asks of the panel it signals.
class NoteCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_MOC_INCLUDE("widgets/notes/expanded_note_manager.h")
    Q_PROPERTY(tarvik::Note* note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool isSelected MEMBER isSelected_ NOTIFY inputsChanged)
    Q_PROPERTY(bool blursControlsIn MEMBER blursControlsIn_ NOTIFY inputsChanged)
    Q_PROPERTY(bool codeModeSetting READ codeModeSetting WRITE setCodeModeSetting NOTIFY showsCodeChanged)
    Q_PROPERTY(tarvik::ExpandedNoteManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    // The panel's environment: its screen state (`tarvik`), `displayKitId` and the text
    // editing and activation-policy actions.
    Q_PROPERTY(QObject* environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(bool shownOnScreen READ shownOnScreen WRITE setShownOnScreen NOTIFY shownOnScreenChanged)
    Q_PROPERTY(bool prewarming READ prewarming WRITE setPrewarming NOTIFY prewarmingChanged)
    Q_PROPERTY(bool scrubbing READ scrubbing WRITE setScrubbing NOTIFY scrubbingChanged)
    Q_PROPERTY(bool downScaled READ downScaled WRITE setDownScaled NOTIFY downScaledChanged)
    Q_PROPERTY(bool shapeSettled READ shapeSettled WRITE setShapeSettled NOTIFY shapeSettledChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    Q_PROPERTY(bool stampPending READ stampPending NOTIFY stampChanged)
    Q_PROPERTY(bool showsCode READ showsCode NOTIFY showsCodeChanged)
    Q_PROPERTY(bool flownAway READ flownAway NOTIFY flownAwayChanged)
public:
    static constexpr double stampDelay = 0.8;
    static constexpr double openSpring = 0.45;
    static constexpr double controlsDelay = 0.3;
    static constexpr double unlockDelay = 0.6;

    explicit NoteCardController(QObject* parent = nullptr);
    NoteCardController(Scheduler* scheduler, QObject* parent = nullptr);
    ~NoteCardController() override;

    Note* note() const;
    void setNote(Note* note);
    ExpandedNoteManager* manager() const;
    void setManager(ExpandedNoteManager* manager);
    QObject* environment() const { return environment_; }
    void setEnvironment(QObject* environment);
    bool codeModeSetting() const { return codeModeSetting_; }
    void setCodeModeSetting(bool on);
    bool shownOnScreen() const { return onScreen_; }
    // Coming on screen opens the card (not while prewarming); leaving drops the stamp and
    // closes the card, so that the next showing opens it afresh.
    void setShownOnScreen(bool on);
    bool prewarming() const { return prewarming_; }
    void setPrewarming(bool on);
    bool scrubbing() const { return scrubbing_; }
    void setScrubbing(bool on);
    bool downScaled() const { return downScaled_; }
    void setDownScaled(bool on);
    bool shapeSettled() const { return shapeSettled_; }
    void setShapeSettled(bool on);
    bool showControls() const { return showControls_; }
    bool opened() const { return opened_; }
    // Waiting out its delay, or held by a scrub.
    bool stampPending() const { return stampHandle_ != 0 || stampHeld_; }
    bool showsCode() const;
    bool flownAway() const;

    Q_INVOKABLE void openCard();
    Q_INVOKABLE void restartStamp(bool skip);
    Q_INVOKABLE void stamp();
    Q_INVOKABLE void toggleCodeMode();
    // Opens the note in its own window, grown from `origin` (the button's screen centre).
    // A second call while a note is out does nothing.
    Q_INVOKABLE void expand(const QPointF& origin);
    // For the debug log: where a control of the card lies on the screen.
    Q_INVOKABLE void reportControl(const QString& name, const QRectF& globalRect) const;

Q_SIGNALS:
    void noteChanged();
    void inputsChanged();
    void managerChanged();
    void shownOnScreenChanged();
    void prewarmingChanged();
    void scrubbingChanged();
    void downScaledChanged();
    void shapeSettledChanged();
    void showControlsChanged();
    void openedChanged();
    void stampChanged();
    void showsCodeChanged();
    void flownAwayChanged();
    void environmentChanged();

private:
    void cancelStamp();
    void closeCard();
    void onExpandedChanged();
    QUuid displayKitId() const;
    void setLocked(bool locked);

    Scheduler* scheduler_ = nullptr;
    QPointer<Note> note_;
    QPointer<ExpandedNoteManager> manager_;
    QPointer<QObject> environment_;
    QMetaObject::Connection noteWatch_;
    QMetaObject::Connection managerWatch_;
    bool isSelected_ = false;
    bool blursControlsIn_ = false;
    bool codeModeSetting_ = false;
    bool onScreen_ = false;
    bool prewarming_ = false;
    bool scrubbing_ = false;
    bool downScaled_ = false;
    bool shapeSettled_ = true;
    bool showControls_ = false;
    bool opened_ = false;
    bool wasExpanded_ = false;
    bool stampHeld_ = false;
    bool downScaledBeforeOpening_ = false;
    bool shapeSettledBeforeOpening_ = true;
    std::uint64_t stampHandle_ = 0;
    // Counts openings and closings: a step of an opening that was closed meanwhile is dropped.
    std::uint64_t openings_ = 0;
};

} // namespace tarvik
