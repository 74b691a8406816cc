/*
 * Drives the to-do and Shortcuts widgets in a real QML window with simulated mouse and keyboard
 * input, then checks their C++ models, the stored tasks and the scene's env object. The scene, the
 * store and the scheduler are set up once and shared, so the tests depend on their declaration
 * order: later ones count on tasks that earlier ones saved. Delayed work moves on when a test
 * advances the scheduler's virtual time, while animations are waited for in real time.
 */
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "settings-model/settings_inner_path.h"
#include "test_services.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_widget_model.h"
#include "widgets/todo-mirror-shortcuts/todo_widget_model.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {



QQuickItem* find(QQuickItem* root, const char* name)
{
    // Searches the object tree at every depth and gives null when nothing has that name. Items
    // created by a list's delegates are not reached this way; rows() walks the item tree for
    // those.
    return root->findChild<QQuickItem*>(QLatin1String(name));
}

void click(QQuickView& view, QQuickItem* item)
{
    // Mapping the centre through the scene takes the item's position, scale and parents into
    // account as they are now, so an item still moving can be missed.
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
}

} // namespace

// Qt Test treats the private slots as tests, except initTestCase, which runs once first, init,
// which runs before each test and data row, and the _data slots, which supply the rows.
class TestWidgetViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(data_.isValid());
        // Set before the services and the scene exist, so that data folders looked up from here on
        // lie in the temporary directory. The "none" folder is never created, which keeps the
        // machine's installed applications out of the tests.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data_.path() + "/none"));
        services_ = std::make_unique<testing::TestServices>();
        // Handed over as raw pointers into services_, before the QML that may ask for them is
        // loaded; services_ has to stay alive as long as the view.
        installWidgetServices({&services_->scheduler, &services_->haptics, services_->defaults.get()});
        store_ = ModelContainer::open(data_.filePath("panel.sqlite"));
        view_.engine()->addImportPath(QStringLiteral("qrc:/"));
        view_.setResizeMode(QQuickView::SizeViewToRootObject);
        view_.setSource(QUrl::fromLocalFile(QStringLiteral(TARVIK_SCENE)));
        // first() needs a non-empty list, so the message falls back to an empty string when there
        // are no errors.
        QVERIFY2(view_.status() == QQuickView::Ready, qPrintable(view_.errors().isEmpty() ? QString() : view_.errors().first().toString()));
        root_ = view_.rootObject();
        QVERIFY(root_);
        // The widget works on its panel's model context.
        env()->setProperty("modelContext", QVariant::fromValue<QObject*>(&store_->mainContext()));
        view_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view_));
    }

    // Qt Test forgets these patterns after each test function, hence init rather than
    // initTestCase. The pattern is unanchored: "loop" also catches binding loop warnings.
    void init() { QTest::failOnWarning(QRegularExpression("qrc:|QML|TypeError|ReferenceError|loop")); }

    void todoAddsATaskFromTheKeyboard()
    {
        QQuickItem* todo = find(root_, "todo");
        QVERIFY(todo);
        auto* model = todo->property("model").value<TodoWidgetModel*>();
        QVERIFY(model);
        QVERIFY(find(todo, "emptyState")->opacity() > 0);
        click(view_, find(todo, "addButton"));
        QVERIFY(model->isCreating());
        services_->scheduler.advance(0.5); // focus attempts
        QQuickItem* field = find(todo, "field");
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText("Buy milk");
        QCOMPARE(model->newTaskText(), QStringLiteral("Buy milk"));
        QTest::keyClick(&view_, Qt::Key_Return);
        QVERIFY(!model->isCreating());
        // The model must save into the very context that the checks below fetch from.
        QCOMPARE(model->modelContext(), &store_->mainContext());
        const auto items = *store_->mainContext().fetch<TodoItem>();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->title(), QStringLiteral("Buy milk"));
        QCOMPARE(model->items()->count(), 1);
    }

    void discardWithoutHoverSavesNothing()
    {
        QQuickItem* todo = find(root_, "todo");
        auto* model = todo->property("model").value<TodoWidgetModel*>();
        QVERIFY(startTyping(todo));
        typeText("Drop me");
        // The discard button is clicked only once the morph has reached its end, so it is no
        // longer moving under the pointer.
        QTRY_COMPARE(find(todo, "morph")->property("t").toDouble(), 1.0);
        // A press straight on the discard button, with no hover before it.
        click(view_, find(todo, "discard"));
        services_->scheduler.runPending();
        QVERIFY(!model->isCreating());
        // The one task left is "Buy milk" from the first test.
        QCOMPARE(store_->mainContext().fetch<TodoItem>()->size(), 1);
    }

    void pastedLineBreaksBecomeSpaces()
    {
        QQuickItem* todo = find(root_, "todo");
        auto* model = todo->property("model").value<TodoWidgetModel*>();
        QVERIFY(startTyping(todo));
        typeText("ab");
        QTest::keyClick(&view_, Qt::Key_Left);
        QGuiApplication::clipboard()->setText(QStringLiteral("Eggs\nand flour\r\n"));
        QTest::keyClick(&view_, Qt::Key_V, Qt::ControlModifier);
        // Left puts the caret between a and b. Each line break character becomes one space, so
        // "\r\n" gives two before the b. The pasted text has 16 characters, which moves the caret
        // from 1 to 17.
        QCOMPARE(model->newTaskText(), QStringLiteral("aEggs and flour  b"));
        // The caret stays after what was pasted.
        QCOMPARE(find(todo, "field")->property("cursorPosition").toInt(), 17);
        QTest::keyClick(&view_, Qt::Key_Return);
        const auto items = *store_->mainContext().fetch<TodoItem>();
        QCOMPARE(items.last()->title(), QStringLiteral("aEggs and flour  b"));
    }

    void addControlBlursOnlyWhileItMorphs_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("blur");
        // Blur peaks midway and is zero at both ends. The last two rows hold t just outside 0 to
        // 1, where an animation may overshoot, and expect no blur there either.
        QTest::newRow("button") << 0.0 << 0.0;
        QTest::newRow("halfway") << 0.5 << 10.0;
        QTest::newRow("row") << 1.0 << 0.0;
        QTest::newRow("overshoot") << 1.03 << 0.0;
        QTest::newRow("undershoot") << -0.05 << 0.0;
    }
    void addControlBlursOnlyWhileItMorphs()
    {
        QFETCH(double, t);
        QFETCH(double, blur);
        QQuickItem* morph = find(root_, "posedMorph");
        QVERIFY(morph);
        morph->setProperty("t", t);
        QQuickItem* shape = find(morph, "shape");
        // Compared with an absolute tolerance, since QCOMPARE's relative one leaves no room around
        // an expected 0.
        QVERIFY(qAbs(shape->property("blur").toDouble() - blur) < 1e-9);
        // Drawn through a layer only while blurred.
        auto* layer = shape->property("layer").value<QObject*>();
        QVERIFY(layer);
        QCOMPARE(layer->property("enabled").toBool(), blur > 0);
    }

    void recordListsSurviveTheWayFromQml()
    {
        auto* model = root_->findChild<ShortcutsWidgetModel*>(QStringLiteral("prefsFromQml"));
        QVERIFY(model);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(model->prefs().shortcutsToDisplay, (std::vector<QString>{"Make GIF", "Backup"}));
        QCOMPARE(model->prefs().shortcutButtonWidth.value, 2);
    }

    void chooseShortcutsOpensTheNookPane()
    {
        QQuickItem* shortcuts = find(root_, "shortcuts");
        QVERIFY(find(shortcuts, "emptyState")->isVisible());
        click(view_, find(shortcuts, "chooseShortcuts"));
        services_->scheduler.runPending();
        QCOMPARE(env()->property("opened").toString(), QStringLiteral("nook"));
        QCOMPARE(SettingsInnerPath::shared().tabIndex(), 1);
    }

    // A right press on a task opens its own menu, which the panel is told of; "Delete"
    // removes the task once the menu has closed. Under reduce motion the plus becomes the
    // new-task row without morphing, and that row takes the keyboard.
    void rowMenuDeletesItsTask_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }
    void rowMenuDeletesItsTask()
    {
        QFETCH(bool, reduceMotion);
        QQuickItem* todo = find(root_, "todo");
        auto* model = todo->property("model").value<TodoWidgetModel*>();
        env()->setProperty("reduceMotion", reduceMotion);
        QCOMPARE(model->reduceMotion(), reduceMotion);
        QTRY_COMPARE(find(todo, "morph")->property("t").toDouble(), 0.0); // an earlier closing is over
        click(view_, find(todo, "addButton"));
        // Animated, the morph has only begun right after the press.
        QCOMPARE(find(todo, "morph")->property("t").toDouble() == 1.0, reduceMotion);
        // Focus attempts, on virtual time.
        QVERIFY(QTest::qWaitFor([&] {
            // Each poll moves virtual time on by 0.1 s. The field is looked up anew each time, as
            // it may not exist yet.
            services_->scheduler.advance(0.1);
            return find(todo, "field") && find(todo, "field")->hasActiveFocus();
        }));
        typeText("Short-lived");
        QTest::keyClick(&view_, Qt::Key_Return);
        // Read from the store rather than fixed: in a full run two tasks are left from earlier
        // tests, so this is 3 in both data rows, each of which adds one task and deletes one.
        const qsizetype stored = store_->mainContext().fetch<TodoItem>()->size();
        QTRY_COMPARE(rows(todo).size(), int(stored));

        // A row in full view, clear of the plus below, once the list's scroll is over.
        QTest::qWait(600);
        QQuickItem* row = nullptr;
        for (QQuickItem* area : rows(todo)) {
            const double y = area->mapToScene(QPointF(0, area->height() / 2)).y();
            // A centre lower than half the row's height means the top edge is inside the window:
            // at height 30, a centre at 16 puts the top at 1. The first match is the topmost such
            // row.
            if (!row && y > area->height() / 2 && y < 140)
                row = area;
        }
        QVERIFY(row);
        // The row picked need not be the task just typed, so its title is noted to tell later
        // which task went.
        const QString title = row->parentItem()->findChild<QQuickItem*>(QStringLiteral("title"))->property("text").toString();
        const QPoint at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        const auto before = *store_->mainContext().fetch<TodoItem>();
        QTest::mouseClick(&view_, Qt::RightButton, {}, at);
        QObject* menu = row->parentItem()->findChild<QObject*>(QStringLiteral("rowMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(env()->property("menuOpen").toBool());
        QVERIFY(env()->property("menuDrawn").value<QQuickItem*>());
        QQuickItem* remove = nullptr;
        // Called by name through the meta-object. If the call fails, remove stays null and the
        // next check reports it.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, remove), Q_ARG(int, 0));
        QVERIFY(remove);
        QCOMPARE(remove->property("text").toString(), QStringLiteral("Delete"));
        click(view_, remove);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QVERIFY(!env()->property("menuOpen").toBool());
        const auto left = *store_->mainContext().fetch<TodoItem>();
        QCOMPARE(left.size(), stored - 1);
        const auto titled = [&](const auto& items) {
            return std::count_if(items.begin(), items.end(), [&](const auto& item) { return item->title() == title; });
        };
        // Titles can repeat, for instance when an earlier data row left its own "Short-lived", so
        // the test expects one fewer of that title, not none.
        QCOMPARE(titled(left), titled(before) - 1);
        QTRY_COMPARE(rows(todo).size(), int(stored - 1));
        env()->setProperty("reduceMotion", false);
    }

private:
    // The right-press areas of the rows shown, top to bottom.
    QList<QQuickItem*> rows(QQuickItem* todo) const
    {
        // Delegates hang in the item tree only, not the object tree.
        QList<QQuickItem*> out;
        // A std::function, because the lambda has to call itself by name.
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("rowMenuArea") && item->isVisible())
                out << item;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(todo);
        // Child items come in no promised top-to-bottom order, so they are sorted by their place
        // in the scene.
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return out;
    }
    // The plus clicked, the new-task field holding the keyboard.
    bool startTyping(QQuickItem* todo)
    {
        click(view_, find(todo, "addButton"));
        services_->scheduler.advance(0.5); // focus attempts
        // False when the field has not taken focus within qWaitFor's default timeout; callers
        // check the result before typing.
        return QTest::qWaitFor([&] { return find(todo, "field") && find(todo, "field")->hasActiveFocus(); });
    }
    QObject* env() const { return root_->property("env").value<QObject*>(); }
    void typeText(const char* text)
    {
        // Sends one press and release per char, so the text must be plain ASCII.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(&view_, *c);
    }

    // Members are destroyed in reverse order: the view goes first, then the store and the services
    // its scene uses, and the directory holding the database last.
    QTemporaryDir data_;
    std::unique_ptr<testing::TestServices> services_;
    std::unique_ptr<ModelContainer> store_;
    QQuickView view_;
    QQuickItem* root_ = nullptr;
};

TARVIK_TEST_MAIN(TestWidgetViews)
#include "test_widget_views.moc"
