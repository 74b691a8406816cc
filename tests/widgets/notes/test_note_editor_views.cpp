/*
 * Loads the note editors and a toolbar button from QML and checks them from outside, through key
 * events, object names and property values. One test types into a shown window and follows the
 * keys through the context to the note. The other tests run once for each row of their data
 * function and compare properties of named child items. Effects that need turns of the event loop
 * are awaited with the QTRY macros, while immediate ones are compared directly.
 */
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/notes/rich_text_context.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocumentFragment>

using namespace tarvik;

// The editors' QML wiring: keys reach the coordinator, shortcuts the context.
class TestNoteEditorViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingAndBoldReachTheNote();
    // Qt Test pairs a data function with its test by the _data suffix, so the two names have to
    // change together.
    void settingsDriveFadeScrollerAndBackground_data();
    void settingsDriveFadeScrollerAndBackground();
    void toolbarLabelsHaveTheirKindsWeightAndSwapByReplacement_data();
    void toolbarLabelsHaveTheirKindsWeightAndSwapByReplacement();
};

// Bold is switched on between b and c with nothing selected, so the shortcut has to format the
// characters still to come and leave a and b as they are.
void TestNoteEditorViews::typingAndBoldReachTheNote()
{
    Note note("circle", QTextDocumentFragment::fromPlainText("x"), QString(), QDateTime(), QDateTime());
    ExpandedNoteManager manager;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl("qrc:/Tarvik/Notes/NoteRichEditor.qml"));
    QQuickWindow window;
    window.resize(300, 200);
    // Initial properties are set before the component completes, so bindings see the note and the
    // manager from the start. The unique_ptr stays the owner, because setParentItem gives only a
    // visual parent. Being declared last, the object is destroyed before the window, engine,
    // manager and note.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{"note", QVariant::fromValue<QObject*>(&note)}, {"manager", QVariant::fromValue(&manager)}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* editor = qobject_cast<QQuickItem*>(object.get());
    editor->setParentItem(window.contentItem());
    editor->setSize(QSizeF(300, 200));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* edit = editor->findChild<QQuickItem*>(QString(), Qt::FindChildrenRecursively);
    QQuickItem* textEdit = nullptr;
    // The C++ class behind TextEdit is private to Qt Quick, so it is recognised by class name. A
    // prefix is compared because a type extended in QML can carry a suffix after that name.
    for (auto* item : editor->findChildren<QQuickItem*>())
        if (QByteArray(item->metaObject()->className()).startsWith("QQuickTextEdit"))
            textEdit = item;
    QVERIFY(edit && textEdit);
    textEdit->forceActiveFocus();
    window.requestActivate();
    // Window activation is asynchronous; keys sent before the focus has arrived could miss the
    // text edit.
    QTRY_VERIFY(textEdit->hasActiveFocus());
    // The caret goes behind the "x". From position 0 the same keys would put their text in front
    // of it.
    textEdit->setProperty("cursorPosition", 1);

    for (char c : {'a', 'b'})
        QTest::keyClick(&window, c);
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(manager.richTextContext()->isBold());
    for (char c : {'c', 'd'})
        QTest::keyClick(&window, c);
    QTRY_COMPARE(note.richText().toPlainText(), "xabcd");
    // The closing quote, "cd" and the next tag in one string show that c and d share a single bold
    // run and that b is outside it.
    QVERIFY(note.richText().toHtml().contains("font-weight:700;\">cd<"));
}

void TestNoteEditorViews::settingsDriveFadeScrollerAndBackground_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("fadeScrollEdges");
    QTest::addColumn<bool>("showScrollIndicator");
    QTest::addColumn<bool>("transluscent");
    // Two editors with two rows each give four runs, and each setting is tried in both states on
    // both editors.
    for (const char* editor : {"NoteRichEditor", "NoteCodeEditor"}) {
        QTest::addRow("%s defaults", editor) << editor << true << false << true;
        QTest::addRow("%s all flipped", editor) << editor << false << true << false;
    }
}

void TestNoteEditorViews::settingsDriveFadeScrollerAndBackground()
{
    QFETCH(QString, editor);
    QFETCH(bool, fadeScrollEdges);
    QFETCH(bool, showScrollIndicator);
    QFETCH(bool, transluscent);
    // Taller than the editor, so a scroller has something to show.
    const QString text = QStringLiteral("line\n").repeated(200);
    // The text is passed both as a fragment and as a string, so the note holds it in both forms
    // whichever editor the row loads.
    Note note("circle", QTextDocumentFragment::fromPlainText(text), text, QDateTime(), QDateTime());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl("qrc:/Tarvik/Notes/" + editor + ".qml"));
    QQuickWindow window;
    // The editor is created with the opposite of each wanted setting. A setting read only at
    // creation would therefore keep the wrong value and fail below.
    std::unique_ptr<QObject> object(component.createWithInitialProperties({
        {"note", QVariant::fromValue<QObject*>(&note)},
        {"noteBG", QColor("#102030")},
        {"fadeScrollEdges", !fadeScrollEdges},
        {"showScrollIndicator", !showScrollIndicator},
        {"transluscent", !transluscent},
    }));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* view = qobject_cast<QQuickItem*>(object.get());
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(300, 200));
    // The settings change while the editor is shown.
    view->setProperty("fadeScrollEdges", fadeScrollEdges);
    view->setProperty("showScrollIndicator", showScrollIndicator);
    view->setProperty("transluscent", transluscent);

    // These strings are objectName values in the QML, so renaming one there makes the lookup
    // return null and fails the check that follows.
    auto* fade = view->findChild<QQuickItem*>("fade");
    auto* scroller = view->findChild<QQuickItem*>("scroller");
    auto* background = view->findChild<QQuickItem*>("background");
    QVERIFY(fade && scroller && background);
    // The property is inverted: with fadeScrollEdges true, "off" has to be false.
    QCOMPARE(fade->property("off").toBool(), !fadeScrollEdges);
    QTRY_COMPARE(scroller->isVisible(), showScrollIndicator);
    // In the flipped rows transluscent is false and the noteBG given at creation has to show; in
    // the default rows it must give way to transparent.
    QCOMPARE(background->property("color").value<QColor>(), transluscent ? QColor(Qt::transparent) : QColor("#102030"));
}

void TestNoteEditorViews::toolbarLabelsHaveTheirKindsWeightAndSwapByReplacement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("weight");
    QTest::newRow("widget: semibold") << "widget" << 600;
    QTest::newRow("expanded: regular") << "expanded" << 400;
}

void TestNoteEditorViews::toolbarLabelsHaveTheirKindsWeightAndSwapByReplacement()
{
    QFETCH(QString, kind);
    QFETCH(int, weight);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The kind replaces %1 as an enum name, so the first row compiles
    // RichToolbarStyle.Kind.widget. The alias on the root lets the test change the button's icon
    // later without looking the button up.
    component.setData(QStringLiteral("import QtQuick\nimport Tarvik.Notes\n"
                                     "Item { property alias icon: button.icon\n"
                                     "  RichToolbarStyle { id: style; kind: RichToolbarStyle.Kind.%1; transluscent: false }\n"
                                     "  RichToolbarButtonView { id: button; objectName: \"button\"; icon: \"character\";"
                                     " tooltip: \"Text Size\"; toolbarStyle: style } }")
                          .arg(kind)
                          .toUtf8(),
                      QUrl());
    QQuickWindow window;
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    qobject_cast<QQuickItem*>(object.get())->setParentItem(window.contentItem());

    auto* label = object->findChild<QQuickItem*>("label");
    QVERIFY(label);
    auto* symbol = label->findChild<QQuickItem*>("labelSymbol");
    auto* shadow = label->findChild<QQuickItem*>("labelShadow");
    QVERIFY(symbol && shadow);
    QCOMPARE(symbol->property("weight").toInt(), weight);
    QCOMPARE(symbol->property("name").toString(), QStringLiteral("character"));
    // The > binds tighter than the ==, so this reads (growth > 0) == (weight > 400): weight 600
    // needs a positive growth, and weight 400 must have none.
    QVERIFY(symbol->property("strokeGrowth").toDouble() > 0 == (weight > 400));
    // The soft shadow under the label, in both looks.
    QVERIFY(shadow->isVisible());
    QCOMPARE(shadow->property("blur").toDouble(), 1.5);

    object->setProperty("icon", QStringLiteral("textformat.size.smaller"));
    // Both names are read before the event loop runs again. At this moment the old symbol is still
    // leaving while the new one is already set, which tells a replacement from a plain change of
    // text.
    QCOMPARE(label->property("leavingSymbol").toString(), QStringLiteral("character"));
    QCOMPARE(symbol->property("name").toString(), QStringLiteral("textformat.size.smaller"));
    // The leaving name empties once the swap is over, so the scale is read after this wait and not
    // in the middle of the transition.
    QTRY_COMPARE(label->property("leavingSymbol").toString(), QString());
    QCOMPARE(label->findChild<QQuickItem*>("shownSymbol")->scale(), 1.0);
}

// The test class is declared in a .cpp file, so its moc output has to be included here for its
// slots to be known.
TARVIK_TEST_MAIN(TestNoteEditorViews)
#include "test_note_editor_views.moc"
