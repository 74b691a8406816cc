/*
 * Drives the to-do widget model against a real SQLite file in a temporary directory, and tests the
 * star pop counter, the focus retries and the click monitor separately. Models made from one
 * container share its main context, so an edit through one shows in the others. What was really
 * written is read back over a separate connection. Queued work and retries run only when a test
 * moves the fake clock, so each test can look at the state before and after a turn.
 */
#include "fake_scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "settings-model/sqlite_db.h"
#include "widgets/todo-mirror-shortcuts/star_pop.h"
#include "widgets/todo-mirror-shortcuts/todo_field_focus.h"
#include "widgets/todo-mirror-shortcuts/todo_widget_model.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Titles in the order the list model holds them, so comparisons also check sorting.
QStringList shown(TodoWidgetModel& m)
{
    QStringList out;
    for (TodoItem* i : m.items()->items())
        out << i->title();
    return out;
}

// Reads through its own connection and therefore sees committed rows only. Sorting by id gives the
// order of insertion, which need not be the order on screen.
QStringList stored(const QString& path)
{
    sqlite::Database db;
    // A marker row keeps a failed open from passing as an empty store.
    if (!db.open(path))
        return {"<unreadable>"};
    auto s = db.prepare("SELECT title FROM todo_item ORDER BY id");
    QStringList out;
    while (s.step() == sqlite::Statement::Step::row)
        out << s.text(0);
    return out;
}

// Members are destroyed in reverse order: the container goes before the clock it was given and
// before the directory holding its file. Tests declare their models after the fixture so that
// those go first of all.
struct Fixture {
    QTemporaryDir dir;
    FakeScheduler clock;
    std::unique_ptr<ModelContainer> container;
    int haptics = 0;
    QString path() const { return dir.filePath("notes.sqlite"); }
    Fixture() { container = ModelContainer::open(path(), &clock); }
    // Each call makes another model on the same context, like the widget on a further display. The
    // callback captures this, so the fixture must outlive the model.
    std::unique_ptr<TodoWidgetModel> widget()
    {
        return std::make_unique<TodoWidgetModel>(&container->mainContext(), &clock, [this] { ++haptics; });
    }
    // Leaves the creation open. Nothing is stored until the test ends it in some way.
    void type(TodoWidgetModel& m, const QString& text)
    {
        m.startCreating();
        m.setNewTaskText(text);
    }
};

} // namespace

class TestTodoWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only escape throws typed text away. The other ways of ending store it trimmed, and blank
    // text stores nothing.
    void creationEndsAs_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("return") << "submit" << "Buy milk" << QStringList{"Buy milk"};
        QTest::newRow("return, blank") << "submit" << " \n\t " << QStringList{};
        QTest::newRow("escape") << "cancel" << "Buy milk" << QStringList{};
        QTest::newRow("click elsewhere") << "endEditing" << "  Buy milk\n" << QStringList{"Buy milk"};
        QTest::newRow("leaving the nook") << "leaveNook" << "Buy milk" << QStringList{"Buy milk"};
        QTest::newRow("widget gone") << "disappear" << "Buy milk" << QStringList{"Buy milk"};
    }
    void creationEndsAs()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QStringList, stored);
        Fixture f;
        auto m = f.widget();
        QVERIFY(m->showsEmptyState());
        f.type(*m, text);
        QCOMPARE(f.haptics, 1);
        // The morph value jumps to its target at once; animatesMorph() separately tells whether
        // the change is to be animated.
        QVERIFY(m->isCreating() && m->showsRowContent() && m->morph() == 1);
        QVERIFY(!m->showsEmptyState());
        if (how == "submit" || how == "endEditing")
            m->finishCreating(true);
        else if (how == "cancel")
            m->finishCreating(false);
        else if (how == "leaveNook")
            m->setInNook(false);
        else
            m->disappeared();
        // A second end report for the same creation changes nothing.
        m->finishCreating(true);
        QVERIFY(!m->isCreating());
        QCOMPARE(m->morph(), 0.0);
        // The local variable hides the function of the same name, hence the leading colons. A
        // second save by the repeated end call would show up here as a duplicate.
        QCOMPARE(::stored(f.path()), stored);
        QCOMPARE(shown(*m), stored);
        // Leaving the nook or losing the widget skips the closing animation, so the row and its
        // text must be gone without a closingFinished() call.
        const bool atOnce = how == "leaveNook" || how == "disappear";
        QCOMPARE(m->animatesMorph(), !atOnce);
        if (!atOnce) {
            // The row keeps its text while it shrinks back; cleared once it is gone.
            QVERIFY(m->showsRowContent());
            m->closingFinished();
        }
        QVERIFY(!m->showsRowContent());
        QVERIFY(m->newTaskText().isEmpty());
    }

    // The end of the first closing animation can be reported after a second creation has begun.
    // That late report must not clear the new text or hide the row.
    void aNewCreationBeforeTheCloseEndsKeepsItsRow()
    {
        Fixture f;
        auto m = f.widget();
        f.type(*m, "first");
        m->finishCreating(false);
        m->startCreating();
        m->setNewTaskText("second");
        m->closingFinished();
        QVERIFY(m->showsRowContent());
        QCOMPARE(m->newTaskText(), QStringLiteral("second"));
    }

    void reduceMotionJumps()
    {
        Fixture f;
        auto m = f.widget();
        m->setReduceMotion(true);
        f.type(*m, "x");
        QVERIFY(!m->animatesMorph());
        m->finishCreating(true);
        // With no animation there is no closing phase to wait for, so the row is gone as soon as
        // creation ends.
        QVERIFY(!m->animatesMorph() && !m->showsRowContent());
    }

    // The request is queued, not sent from inside startCreating(), so it shows up only after the
    // scheduler has run a turn.
    void scrollsToTheEndOneTurnAfterTheStart()
    {
        Fixture f;
        auto m = f.widget();
        QSignalSpy scroll(m.get(), &TodoWidgetModel::scrollToEndRequested);
        m->startCreating();
        QCOMPARE(scroll.count(), 0);
        f.clock.runPending();
        QCOMPARE(scroll.count(), 1);
    }

    void anEditShowsOnEveryDisplay()
    {
        Fixture f;
        auto a = f.widget();
        auto b = f.widget();
        f.type(*a, "Shared");
        a->finishCreating(true);
        QCOMPARE(shown(*b), QStringList{"Shared"});
        // The pointer comes from one list and is used with both models, because both show the same
        // objects from the shared context.
        TodoItem* item = b->items()->items().first();
        b->togglePriority(item);
        QVERIFY(item->isPriority());
        // Deleted on one display: a late toggle on the other brings nothing back.
        a->deleteItem(item);
        QVERIFY(shown(*b).isEmpty());
        // The pointer is still used after the delete, so the context has to keep the removed
        // object alive at this point.
        b->toggleCompleted(item);
        QVERIFY(!item->isCompleted());
        // A pending change left by the late toggle could bring the task back with the next save.
        QVERIFY(!f.container->mainContext().hasChanges());
        QCOMPARE(stored(f.path()), QStringList());
    }

    void togglesAreStoredAtOnce()
    {
        Fixture f;
        auto m = f.widget();
        f.type(*m, "Walk");
        m->finishCreating(true);
        TodoItem* item = m->items()->items().first();
        m->togglePriority(item);
        m->toggleCompleted(item);
        // A second container on the same file sees only what has been saved. The clock was not
        // moved, so a delayed save would fail here.
        auto reopened = ModelContainer::open(f.path());
        const auto items = *reopened->mainContext().fetch<TodoItem>();
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first()->isCompleted() && items.first()->isPriority());
    }

    void aFailedSaveIsKeptAndRetriedWithoutDuplicates()
    {
        Fixture f;
        auto a = f.widget();
        auto b = f.widget();
        {
            sqlite::Database other;
            QVERIFY(other.open(f.path()));
            // The trigger is part of the database file, so it also refuses inserts made over the
            // container's own connection.
            QVERIFY(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON todo_item BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        }
        // This has to come before the save that logs the warning. Qt Test also fails the test if
        // the message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not save notes and to-dos"));
        f.type(*a, "Pending");
        a->finishCreating(true);
        // The file has no row, yet both lists show the task, since it is still waiting in the
        // shared context.
        QCOMPARE(stored(f.path()), QStringList());
        QCOMPARE(shown(*a), QStringList{"Pending"});
        QCOMPARE(shown(*b), QStringList{"Pending"});
        {
            sqlite::Database other;
            QVERIFY(other.open(f.path()));
            QVERIFY(other.exec("DROP TRIGGER refuse;"));
        }
        // The next save writes it once.
        f.type(*b, "Next");
        // Both models save the same context, so storing the second task also writes the one left
        // over from the first.
        b->finishCreating(true);
        QCOMPARE(stored(f.path()), (QStringList{"Pending", "Next"}));
        QCOMPARE(shown(*a).size(), 2);
        // Gives a retry left from the failed save time to run; it must find nothing more to
        // insert.
        f.clock.advance(120);
        QCOMPARE(stored(f.path()), (QStringList{"Pending", "Next"}));
    }

    // Until a store held by another program opens, the list shows neither rows nor "no
    // tasks"; a task typed meanwhile is written, and every list shows it, once it opens.
    void aStoreLockedAtStartShowsNothingUntilItOpens()
    {
        // The fixture would open the store straight away, but here the file has to be filled and
        // locked before the container under test opens it.
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.sqlite");
        {
            auto first = ModelContainer::open(path);
            first->mainContext().insert(new TodoItem("Stored", false, false, QDateTime(QDate(2026, 1, 2), QTime(8, 0))));
            QVERIFY(first->mainContext().save());
        }
        sqlite::Database other;
        QVERIFY(other.open(path));
        // Stays open until the COMMIT below, so the container meets a locked store.
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        FakeScheduler clock;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("in use by another program"));
        auto container = ModelContainer::open(path, &clock);
        TodoWidgetModel m(&container->mainContext(), &clock, [] {});
        QVERIFY(!m.showsEmptyState());
        QCOMPARE(shown(m), QStringList());
        m.startCreating();
        m.setNewTaskText("Typed meanwhile");
        m.finishCreating(true);
        QVERIFY(!m.showsEmptyState());

        QVERIFY(other.exec("COMMIT"));
        // The longest delay covers the next attempt however far the waiting time between retries
        // has grown.
        clock.advance(ModelContext::longestRetryDelay);
        QCOMPARE(shown(m), (QStringList{"Stored", "Typed meanwhile"}));
        QCOMPARE(stored(path), (QStringList{"Stored", "Typed meanwhile"}));
    }

    // A first read that meets another program's write is read again shortly.
    void aReadBlockedByAnotherProgramIsTriedAgain()
    {
        // Unlike the test above, the container is already open here, and only the new model's read
        // meets the lock.
        Fixture f;
        f.container->mainContext().insert(new TodoItem("Stored", false, false, QDateTime(QDate(2026, 1, 2), QTime(8, 0))));
        QVERIFY(f.container->mainContext().save());
        sqlite::Database other;
        QVERIFY(other.open(f.path()));
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        auto m = f.widget();
        QCOMPARE(shown(*m), QStringList());
        QVERIFY(!m->showsEmptyState());
        QVERIFY(other.exec("COMMIT"));
        // Only one read has failed, so the shortest delay is enough.
        f.clock.advance(ModelContext::firstRetryDelay);
        QCOMPARE(shown(*m), QStringList{"Stored"});
        // Once the read has succeeded, no further retry may stay queued.
        QCOMPARE(f.clock.pendingCount(), std::size_t(0));
    }

    void aHugeTitleIsStoredExactly()
    {
        Fixture f;
        auto m = f.widget();
        QString title = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x91\x8b line one\nline two ");
        while (title.size() < (1 << 20))
            title += title;
        // The text ends in a space, which the widget would trim on saving, so the expected value
        // is trimmed first.
        title = title.trimmed();
        f.type(*m, title);
        m->finishCreating(true);
        QCOMPARE(stored(f.path()), QStringList{title});
        // The view gets a shortened single line, while the store keeps the full text with its
        // breaks.
        const QString row = m->items()->data(m->items()->index(0), TodoListModel::TitleRole).toString();
        QVERIFY(!row.contains(u'\n') && row.size() <= 512);
    }

    void starPopsOnlyWhenSetAndNeverUnderReduceMotion()
    {
        StarPop pop;
        // Until prime() is called, switching on counts as the starting value and not as a change,
        // as the unprimed case below shows.
        pop.prime();
        pop.setIsOn(true);
        pop.setIsOn(false);
        QCOMPARE(pop.popCount(), 1);
        // The star is off at this point, so the next call is a real change to on that would
        // otherwise count as a second pop.
        pop.setReduceMotion(true);
        pop.setIsOn(true);
        QCOMPARE(pop.popCount(), 1);
        StarPop unprimed;
        unprimed.setIsOn(true); // the value a row starts with
        QCOMPARE(unprimed.popCount(), 0);
    }

    void autoFocusGivesUpAfterAttempt39()
    {
        FakeScheduler clock;
        // The item belongs to no window and so cannot take active focus, which makes every attempt
        // fail.
        QQuickItem field;
        AutoFocus focus(&clock);
        focus.setTarget(&field);
        focus.start();
        clock.advance(5.0);
        QCOMPARE(focus.attempts(), AutoFocus::maxAttempts);
        // Nothing may stay queued after the last attempt, or the retries would go on for ever.
        QCOMPARE(clock.pendingCount(), std::size_t(0));
    }

    // The field covers x 0 to 100 and the exempt button x 120 to 142. The presses at x 50 and 130
    // land inside them, and the one at (250, 80) hits neither.
    void clickElsewhereIsDecidedByWhereThePressLands()
    {
        FakeScheduler clock;
        QQuickWindow window;
        window.resize(300, 100);
        QQuickItem field(window.contentItem());
        field.setSize({100, 20});
        QQuickItem discard(window.contentItem());
        discard.setPosition({120, 0});
        discard.setSize({22, 22});
        ClickElsewhereMonitor monitor(&clock);
        monitor.setField(&field);
        monitor.setExempt(&discard);
        monitor.setActive(true);
        QSignalSpy elsewhere(&monitor, &ClickElsewhereMonitor::clickedElsewhere);
        window.show();

        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(50, 10));
        // No hover happened over the discard button: the press itself decides.
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(130, 10));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(130, 10));
        // Reports come one turn late, so a count of zero means something only after pending work
        // has run.
        clock.runPending();
        QCOMPARE(elsewhere.count(), 0);
        // A press with the right button outside both items counts as well.
        QTest::mousePress(&window, Qt::RightButton, {}, QPoint(250, 80));
        QCOMPARE(elsewhere.count(), 0); // on the next turn
        clock.runPending();
        QCOMPARE(elsewhere.count(), 1);
    }
};

TARVIK_TEST_MAIN(TestTodoWidget)
#include "test_todo_widget.moc"
