/*
 * Drives the notes widget model and the note card controller with a fake scheduler, so waits of
 * seconds pass in calls to advance and time limits can be checked from both sides. The widget
 * tests seed an in-memory store, give its context to the model and compare the selection, the
 * tiles and the saves that follow. The card tests attach a controller to one note, and for
 * expansion also to a manager and a fake panel that records calls. One clock serves the whole test
 * object, so the stamp test measures from its own starting time.
 */
#include "fake_scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/notes/note_card_controller.h"
#include "widgets/notes/notes_widget_model.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>

#include <cmath>
#include <limits>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// A fixed UTC instant keeps the dates independent of the machine's clock and time zone.
const QDateTime kEpoch = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// The minutes set the date that orders the notes, so 3 sorts ahead of 1. The note comes back
// without an owner: callers insert it into a context or wrap it in a unique_ptr.
Note* makeNote(const QString& text, int minutes)
{
    return new Note(QStringLiteral("circle"), QTextDocumentFragment::fromPlainText(text), QString(), kEpoch,
                    kEpoch.addSecs(60 * minutes));
}

QStringList texts(const QList<Note*>& notes)
{
    QStringList out;
    for (const Note* n : notes)
        out << n->richText().toPlainText();
    return out;
}

// The panel's side of a card: its screen state and the actions the card calls.
class FakePanelState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool locked MEMBER locked)
public:
    bool locked = false;
};

// The card cannot know this local type, so it has to reach it through Qt's meta-object system. The
// names of the properties and invokable methods are therefore part of the contract and must match
// what the card looks up.
class FakePanelEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid displayKitId MEMBER displayKitId)
    Q_PROPERTY(QObject* tarvik READ tarvik CONSTANT)
public:
    QUuid displayKitId = QUuid::createUuid();
    FakePanelState state;
    QStringList calls;
    QObject* tarvik() { return &state; }
    // A foreign display id is recorded as "enable?", so a comparison of the call list also catches
    // a call for the wrong display.
    Q_INVOKABLE void enableTextEditingForWindowWith(const QUuid& id) { calls << (id == displayKitId ? "enable" : "enable?"); }
    Q_INVOKABLE void updateEditingTextStateFor(const QUuid&, bool editing) { calls << (editing ? "editing" : "notEditing"); }
    Q_INVOKABLE void restoreAccessoryPolicy() { calls << "restorePolicy"; }
};

} // namespace

class TestNotesWidget : public QObject {
    Q_OBJECT

    FakeScheduler clock_;
    // The context pointer is borrowed from this container. Seeding again replaces the container,
    // so contexts and notes from an earlier seed must not be used afterwards.
    std::unique_ptr<ModelContainer> container_;
    ModelContext* context_ = nullptr;

    // Three stored notes, A the most recent; no save-soon, so only explicit saves write.
    void seed(const QList<QPair<QString, int>>& notes)
    {
        container_ = ModelContainer::openInMemory();
        context_ = &container_->mainContext();
        for (const auto& [text, minutes] : notes)
            context_->insert(makeNote(text, minutes));
        QVERIFY(context_->save());
    }
    // The search goes by the current text, so an edited note has to be asked for by its new text.
    // Without a match the result is null.
    Note* stored(const QString& text)
    {
        for (Note* n : context_->fetch<Note>().value_or(QList<Note*>{}))
            if (n->richText().toPlainText() == text)
                return n;
        return nullptr;
    }

private Q_SLOTS:
    // Qt Test runs this before each test and each data row. The wall clock starts a day after
    // kEpoch, so a fresh stamp is later than the dates the notes were seeded with.
    void init() { clock_.setWallOrigin(kEpoch.addDays(1)); }

    void selectionResetsOnlyWhenTheCountChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("tiles");
        // D is dated minute 10 and so becomes the most recent of four. The count went from 3 to 4,
        // so the selection moves from C to D and the other three become tiles.
        QTest::newRow("add") << "add" << "D" << QStringList{"A", "B", "C"};
        // B goes while C is selected. The count falls to 2, the selection resets to A, the most
        // recent, and C is left as the only tile.
        QTest::newRow("delete elsewhere") << "delete" << "A" << QStringList{"C"};
        QTest::newRow("edit") << "edit" << "C" << QStringList{"A", "B!"};
        // An hour after kEpoch is later than A's 3 minutes, so B moves to the front. The count is
        // still 3 and C stays selected, which leaves the tiles in the order B, A.
        QTest::newRow("re-sort") << "re-sort" << "C" << QStringList{"B", "A"};
    }
    void selectionResetsOnlyWhenTheCountChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, selected);
        QFETCH(QStringList, tiles);
        seed({{"A", 3}, {"B", 2}, {"C", 1}});
        NotesWidgetModel widget(&clock_);
        widget.setModelContext(context_);
        widget.setShown(true);
        QCOMPARE(widget.selectedNote(), stored("A"));
        widget.switchTo(stored("C"));
        QCOMPARE(widget.selectedNote(), stored("C"));

        if (change == "add")
            context_->insert(makeNote("D", 10));
        else if (change == "delete")
            context_->remove(stored("B"));
        else if (change == "edit")
            stored("B")->setRichText(QTextDocumentFragment::fromPlainText("B!"));
        else
            stored("B")->setUpdatedAt(kEpoch.addSecs(3600));
        QVERIFY(context_->save());
        // Work that the save posted to the event loop gets its turn before the results are
        // compared.
        QCoreApplication::processEvents();

        QVERIFY(widget.selectedNote());
        QCOMPARE(widget.selectedNote()->richText().toPlainText(), selected);
        QCOMPARE(texts(widget.tiles()->notes()), tiles);
        QCOMPARE(widget.tiles()->rowCount(), tiles.size());
    }

    // X, Y and Z share minute 5, so an unstable sort could shuffle them. X comes first and is
    // selected, and the tiles are the rest in the same order.
    void notesWithEqualDatesKeepTheStoresOrder()
    {
        seed({{"X", 5}, {"Y", 5}, {"Z", 5}, {"W", 1}});
        NotesWidgetModel widget(&clock_);
        widget.setModelContext(context_);
        widget.setShown(true);
        QCOMPARE(texts(widget.notes()), (QStringList{"X", "Y", "Z", "W"}));
        QCOMPARE(texts(widget.tiles()->notes()), (QStringList{"Y", "Z", "W"}));
    }

    void cardWidth_data()
    {
        QTest::addColumn<double>("cells");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("expected");
        // Position 3 stands alone and keeps the full 215. Positions 0 and 2 lose one padding, 215
        // - 12 = 203, and position 1 loses two, 215 - 24 = 191.
        QTest::newRow("single: no padding taken") << 5.0 << 3 << 12.0 << 215.0;
        QTest::newRow("first") << 5.0 << 0 << 12.0 << 203.0;
        QTest::newRow("middle: both sides") << 5.0 << 1 << 12.0 << 191.0;
        QTest::newRow("last") << 5.0 << 2 << 12.0 << 203.0;
        QTest::newRow("never below 0") << 1.0 << 1 << 20.0 << 0.0;
        // The static function answers 0 for a NaN padding, while the widget's setter is checked
        // separately below.
        QTest::newRow("NaN padding") << 5.0 << 1 << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }
    void cardWidth()
    {
        QFETCH(double, cells);
        QFETCH(int, position);
        QFETCH(double, padding);
        QFETCH(double, expected);
        QCOMPARE(NotesWidgetModel::cardWidthFor(cells, position, padding), expected);
        // Through the widget a NaN padding is unset (12), a huge one clamped.
        NotesWidgetModel widget(&clock_);
        widget.setWidthCells(cells);
        widget.setArrayPosition(position);
        widget.setInternalPadding(padding);
        QVERIFY(std::isfinite(widget.cardWidth()) && widget.cardWidth() >= 0);
        widget.setInternalPadding(1e300);
        // The expected value uses a padding of 200, so that is the limit to which the setter has
        // to bring 1e300.
        QCOMPARE(widget.cardWidth(), NotesWidgetModel::cardWidthFor(cells, position, 200));
    }

    // The switches start at 0 and 0.3 s. At 0.55 s the end of the first must not clear the number
    // of the second; at 0.85 s the second is over as well, activeSwitch returns to 0 and
    // switchedNote becomes true.
    void quickSwitchesKeepTheChromeOffUntilTheLastEnds()
    {
        seed({{"A", 3}, {"B", 2}, {"C", 1}});
        NotesWidgetModel widget(&clock_);
        widget.setModelContext(context_);
        widget.setShown(true);
        QVERIFY(!widget.switchedNote());
        widget.switchTo(stored("B"));
        QCOMPARE(widget.activeSwitch(), 1);
        clock_.advance(0.3);
        widget.switchTo(stored("C"));
        QCOMPARE(widget.activeSwitch(), 2);
        clock_.advance(0.25); // the first hand-over ends: the second still runs
        QCOMPARE(widget.activeSwitch(), 2);
        clock_.advance(0.3);
        QCOMPARE(widget.activeSwitch(), 0);
        QVERIFY(widget.switchedNote());
        QCOMPARE(widget.selectedNote(), stored("C"));
    }

    void savesEveryFiveSecondsOnlyWhileShown()
    {
        seed({{"A", 3}});
        NotesWidgetModel widget(&clock_);
        widget.setModelContext(context_);
        // The edit comes before the widget is shown, so the 20 s that follow prove that a hidden
        // widget leaves changes unsaved.
        stored("A")->setRichText(QTextDocumentFragment::fromPlainText("A edited"));
        clock_.advance(20);
        QVERIFY(context_->hasChanges());
        widget.setShown(true);
        clock_.advance(4.9);
        QVERIFY(context_->hasChanges());
        // The two steps add up to 5.1 s and so enclose the 5 s mark: still unsaved at 4.9, saved
        // by 5.1.
        clock_.advance(0.2);
        QVERIFY(!context_->hasChanges());
        widget.setShown(false);
        stored("A edited")->setIsCodeMode(true);
        clock_.advance(20);
        QVERIFY(context_->hasChanges());
    }

    // ---- the card ----

    void stamp_data()
    {
        QTest::addColumn<QString>("story");
        QTest::addColumn<double>("stampedAt"); // seconds after the start, or -1 for none
        QTest::newRow("opened: 0.8 s later") << "open" << 0.8;
        QTest::newRow("left before") << "leave" << -1.0;
        // The wait starts over on each showing. The card leaves at 0.5 s and returns 1.5 s later,
        // so the stamp is due at 2.0 + 0.8 = 2.8 s.
        QTest::newRow("shown again after leaving") << "reshow" << 2.8;
        // The scrub begins at 0.3 s and ends at 2.0 s, and the full 0.8 s runs again from its end.
        QTest::newRow("a scrub holds it") << "scrub" << 2.8;
        QTest::newRow("prewarming defers") << "prewarm" << 2.8;
        QTest::newRow("a switch stamps at once") << "switch" << 0.0;
    }
    // Each story plays its events first. The clock then moves to just before the due time, where
    // the date must be unchanged, and then onto it, where the date must be new.
    void stamp()
    {
        QFETCH(QString, story);
        QFETCH(double, stampedAt);
        seed({{"A", 3}});
        Note* note = stored("A");
        const QDateTime before = note->updatedAt();
        const double start = clock_.now();
        NoteCardController card(&clock_);
        card.setNote(note);
        card.setProperty("isSelected", true);
        card.setProperty("blursControlsIn", story == "switch");
        // Starting in miniature gives the growth checked at the end something to undo.
        card.setDownScaled(true);
        if (story == "prewarm")
            card.setPrewarming(true);
        card.setShownOnScreen(true);
        if (story == "leave" || story == "reshow") {
            clock_.advance(0.5);
            card.setShownOnScreen(false);
            if (story == "reshow") {
                clock_.advance(1.5);
                card.setShownOnScreen(true);
            }
        } else if (story == "scrub") {
            clock_.advance(0.3);
            card.setScrubbing(true);
            clock_.advance(1.7);
            QCOMPARE(note->updatedAt(), before);
            card.setScrubbing(false);
        } else if (story == "prewarm") {
            clock_.advance(2.0);
            QVERIFY(!card.opened());
            card.setPrewarming(false);
            QVERIFY(card.opened());
        }
        // The time already spent in the story is subtracted. For a scrub the clock stands at 2.0
        // s, so it advances 2.8 - 2.0 - 0.01 = 0.79 s. The switch row has 0 here and skips this
        // step, since its stamp has no earlier moment to look at.
        if (stampedAt > 0) {
            clock_.advance(start + stampedAt - clock_.now() - 0.01);
            QCOMPARE(note->updatedAt(), before);
        }
        clock_.advance(0.01);
        if (stampedAt < 0) {
            clock_.advance(5);
            QCOMPARE(note->updatedAt(), before);
            return;
        }
        // The wall time is the origin plus the clock's own time, so the start counts too. The 2 ms
        // tolerance absorbs rounding between seconds as doubles and whole milliseconds.
        const QDateTime expected = kEpoch.addDays(1).addMSecs(qRound64((start + stampedAt) * 1000));
        QVERIFY2(std::abs(note->updatedAt().msecsTo(expected)) <= 2, qPrintable(note->updatedAt().toString(Qt::ISODateWithMs)));
        // Stored at once.
        QVERIFY(!context_->hasChanges());
        // The card grew from miniature scale; its controls are in after 0.3 s.
        clock_.advance(1);
        QVERIFY(!card.downScaled());
        QVERIFY(card.shapeSettled());
        QVERIFY(card.showControls());
    }

    void showsCodeOnlyWithTheSettingOn_data()
    {
        QTest::addColumn<bool>("noteIsCode");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("expected");
        QTest::newRow("code note, setting on") << true << true << true;
        QTest::newRow("code note, setting off") << true << false << false;
        QTest::newRow("text note, setting on") << false << true << false;
    }
    void showsCodeOnlyWithTheSettingOn()
    {
        QFETCH(bool, noteIsCode);
        QFETCH(bool, setting);
        QFETCH(bool, expected);
        std::unique_ptr<Note> note(makeNote("n", 0));
        note->setIsCodeMode(noteIsCode);
        NoteCardController card(&clock_);
        card.setNote(note.get());
        card.setCodeModeSetting(setting);
        QCOMPARE(card.showsCode(), expected);
        // The toggle flips the note's own flag whatever the setting is, so a code note displayed
        // as text because of the setting still becomes a text note.
        card.toggleCodeMode();
        QCOMPARE(note->isCodeMode(), !noteIsCode);
    }

    void expandOpensOneWindowAndClosingGivesThePanelBack()
    {
        seed({{"A", 3}});
        Note* note = stored("A");
        note->setIsCodeMode(true);
        ExpandedNoteManager manager;
        QList<std::tuple<Note*, QUuid, bool>> opened;
        // The callback stands in for opening a real window and captures the list by reference. Its
        // third value tells whether the window opens in code mode.
        manager.openWindow = [&](Note* n, const QUuid& id, bool code) { opened.append({n, id, code}); };
        FakePanelEnvironment env;
        NoteCardController card(&clock_);
        card.setNote(note);
        card.setProperty("isSelected", true);
        card.setCodeModeSetting(true);
        card.setManager(&manager);
        card.setEnvironment(&env);

        card.expand(QPointF(640, 80));
        card.expand(QPointF(640, 80)); // a double click
        // The second click must not open another window, and the call list below likewise holds a
        // single "enable".
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), std::make_tuple(note, env.displayKitId, true));
        QCOMPARE(manager.activeNote(), note);
        QVERIFY(manager.isExpanded());
        QCOMPARE(manager.windowOrigin(), std::optional<QPointF>(QPointF(640, 80)));
        QCOMPARE(manager.buttonsOrigins().value("expand"), QPointF(640, 80));
        QVERIFY(env.state.locked);
        QVERIFY(card.flownAway());

        manager.setIsExpanded(false);
        QVERIFY(!card.flownAway());
        QCOMPARE(env.calls, QStringList{"enable"});
        // The lock outlives the closing by about 0.6 s: it still holds at 0.59 s and is gone at
        // 0.61 s. The policy is restored along with it, not at the moment of closing.
        clock_.advance(0.59);
        QVERIFY(env.state.locked);
        clock_.advance(0.02);
        QVERIFY(!env.state.locked);
        QCOMPARE(env.calls, (QStringList{"enable", "restorePolicy"}));
    }

    // Closing starts the delayed release, and the inner block then destroys the card before the
    // delay is over. The release must therefore not depend on the card, while the panel's state is
    // still alive to receive it.
    void theLockIsReleasedEvenWhenTheCardIsGone()
    {
        ExpandedNoteManager manager;
        manager.setIsExpanded(true);
        FakePanelEnvironment env;
        env.state.locked = true;
        {
            NoteCardController card(&clock_);
            card.setManager(&manager);
            card.setEnvironment(&env);
            manager.setIsExpanded(false);
        }
        clock_.advance(1);
        QVERIFY(!env.state.locked);
    }
};

// The moc output included below covers the fake panel classes as well as the test class.
TARVIK_TEST_MAIN(TestNotesWidget)
#include "test_notes_widget.moc"
