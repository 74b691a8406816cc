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

Q_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {



QQuickItem* find(QQuickItem* root, const char* name)
{
    return root->findChild<QQuickItem*>(QLatin1String(name));
}

void click(QQuickView& view, QQuickItem* item)
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
}

} // namespace

class TestWidgetViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(data_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data_.path() + "/none"));
        services_ = std::make_unique<testing::TestServices>();
        installWidgetServices({&services_->scheduler, &services_->haptics, services_->defaults.get()});
        store_ = ModelContainer::open(data_.filePath("panel.sqlite"));
        view_.engine()->addImportPath(QStringLiteral("qrc:/"));
        view_.setResizeMode(QQuickView::SizeViewToRootObject);
        view_.setSource(QUrl::fromLocalFile(QStringLiteral(TARVIK_SCENE)));
        QVERIFY2(view_.status() == QQuickView::Ready, qPrintable(view_.errors().isEmpty() ? QString() : view_.errors().first().toString()));
        root_ = view_.rootObject();
        QVERIFY(root_);
        // The widget works on its panel's model context.
        env()->setProperty("modelContext", QVariant::fromValue<QObject*>(&store_->mainContext()));
        view_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view_));
    }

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
        QTRY_COMPARE(find(todo, "morph")->property("t").toDouble(), 1.0);
        // A press straight on the discard button, with no hover before it.
        click(view_, find(todo, "discard"));
        services_->scheduler.runPending();
        QVERIFY(!model->isCreating());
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

private:
    // The plus clicked, the new-task field holding the keyboard.
    bool startTyping(QQuickItem* todo)
    {
        click(view_, find(todo, "addButton"));
        services_->scheduler.advance(0.5); // focus attempts
        return QTest::qWaitFor([&] { return find(todo, "field") && find(todo, "field")->hasActiveFocus(); });
    }
    QObject* env() const { return root_->property("env").value<QObject*>(); }
    void typeText(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(&view_, *c);
    }

    QTemporaryDir data_;
    std::unique_ptr<testing::TestServices> services_;
    std::unique_ptr<ModelContainer> store_;
    QQuickView view_;
    QQuickItem* root_ = nullptr;
};

QTEST_MAIN(TestWidgetViews)
#include "test_widget_views.moc"
