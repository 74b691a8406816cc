// The file drop view: the order of its callbacks, the location it hands on, and a real
// drop area in a window receiving file, link and text drags.
#include "ui-kit/file_drop_view.h"
#include "support/fake_window_services.h"

#include <QDropEvent>
#include <QJSValue>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)

using namespace tarvik;

namespace {

// How a row's drag finishes, which decides whether callbackSequence() calls performDragOperation()
// or draggingExited().
enum class Ending { drop, exit };

// A delegate that writes down every callback it gets.
struct Recorder {
    QStringList log;
    bool dropResult = true;

    // The callbacks hold a pointer to this recorder, so it has to outlive the delegate made from
    // the view. The tests declare it before the logic for that reason. The four functions are
    // given by position: entered, updated, perform, exited.
    FileDropView view()
    {
        return FileDropView{
            [this](const DraggingInfo&) { log << QStringLiteral("entered"); },
            [this](const DraggingInfo&, QPointF p) { log << QStringLiteral("updated %1,%2").arg(p.x()).arg(p.y()); },
            [this](const DraggingInfo&) {
                log << QStringLiteral("perform");
                // Read at the time of the drop, so a test can change the answer after the delegate
                // is made.
                return dropResult;
            },
            [this](const DraggingInfo&) { log << QStringLiteral("exited"); },
        };
    }
};

QStringList logOf(QObject* root)
{
    // A QML var holding a JavaScript array arrives as a QJSValue inside the QVariant. It has to be
    // unwrapped first, before it can become a string list.
    return root->property("log").value<QJSValue>().toVariant().toStringList();
}

} // namespace

class FileDropViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callbackSequence_data();
    void callbackSequence();
    void exitWithoutASender();
    void dragAtTheScreenEdge();
    void dropLocation_data();
    void dropLocation();
    void dropAreaInAWindow();
};

// The rows vary three things: whether there is a delegate, where the drag began and how it ends. A
// drag from this application is offered a copy on entry but doesn't report that entry. Without a
// delegate nothing is logged, and only a drag from outside is turned away on entry.
void FileDropViewTest::callbackSequence_data()
{
    QTest::addColumn<bool>("hasDelegate");
    QTest::addColumn<bool>("fromThisApplication");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("enterAnswer");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("dropResult");

    QTest::newRow("drop from another application")
        << true << false << Ending::drop << int(Qt::CopyAction)
        << QStringList{"entered", "updated 5,10", "updated 5,10", "perform"} << true;
    QTest::newRow("drag that leaves") << true << false << Ending::exit << int(Qt::CopyAction)
                                      << QStringList{"entered", "updated 5,10", "updated 5,10", "exited"} << false;
    // The log starts with the first update: the entry is answered with a copy, but its callback is
    // left out.
    QTest::newRow("drag started in this application")
        << true << true << Ending::drop << int(Qt::CopyAction)
        << QStringList{"updated 5,10", "updated 5,10", "perform"} << true;
    // The entry answers IgnoreAction here, yet callbackSequence() still expects a copy from both
    // updates and a failed drop at the end.
    QTest::newRow("no delegate") << false << false << Ending::drop << int(Qt::IgnoreAction) << QStringList{}
                                 << false;
    QTest::newRow("no delegate, own drag")
        << false << true << Ending::exit << int(Qt::CopyAction) << QStringList{} << false;
}

void FileDropViewTest::callbackSequence()
{
    QFETCH(bool, hasDelegate);
    QFETCH(bool, fromThisApplication);
    QFETCH(Ending, ending);
    QFETCH(int, enterAnswer);
    QFETCH(QStringList, log);
    QFETCH(bool, dropResult);

    Recorder recorder;
    FileDropViewLogic logic;
    // Without this assignment the logic keeps its initial state, which is what the rows without a
    // delegate test.
    if (hasDelegate)
        logic.dropDelegate = recorder.view().makeCoordinator();

    DraggingInfo info;
    info.urls = {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};
    info.fromThisApplication = fromThisApplication;
    info.location = QPointF(5, 10);

    QCOMPARE(int(logic.draggingEntered(info)), enterAnswer);
    // Updates offer a copy whatever the entry answered.
    QCOMPARE(logic.draggingUpdated(info), Qt::CopyAction);
    QCOMPARE(logic.draggingUpdated(info), Qt::CopyAction);
    if (ending == Ending::drop)
        QCOMPARE(logic.performDragOperation(info), dropResult);
    else
        logic.draggingExited(&info);
    // Compared before the refused drop below, which adds a second perform to the log.
    QCOMPARE(recorder.log, log);

    // A refused drop is reported as a failure.
    if (hasDelegate && ending == Ending::drop) {
        // The delegate in the logic still points at this recorder, so the new answer takes effect
        // without making another one.
        recorder.dropResult = false;
        QCOMPARE(logic.performDragOperation(info), false);
    }
}

void FileDropViewTest::exitWithoutASender()
{
    Recorder recorder;
    FileDropViewLogic logic;
    logic.dropDelegate = recorder.view().makeCoordinator();
    // A delegate is set, yet an exit without drag info reports nothing, since there is no info to
    // hand to the callback.
    logic.draggingExited(nullptr);
    QVERIFY(recorder.log.isEmpty());

    // A delegate made without callbacks answers, but reports nothing and fails the drop.
    logic.dropDelegate = FileDropView{}.makeCoordinator();
    DraggingInfo info;
    QCOMPARE(logic.draggingEntered(info), Qt::CopyAction);
    QCOMPARE(logic.draggingUpdated(info), Qt::CopyAction);
    QCOMPARE(logic.performDragOperation(info), false);
    // There is no result to compare after this exit. It shows that a missing exit callback is
    // skipped rather than called.
    logic.draggingExited(&info);
}

void FileDropViewTest::dragAtTheScreenEdge()
{
    // The zone is asked at each enter and move; a drag inside it still reaches the
    // callbacks, and its image, drawn by the source, is never taken as blanked.
    testing::FakeDragEdgeZone zone;
    zone.inZone = true;
    Recorder recorder;
    FileDropViewLogic logic(&zone);
    logic.dropDelegate = recorder.view().makeCoordinator();
    DraggingInfo info;
    info.urls = {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};
    QCOMPARE(logic.draggingEntered(info), Qt::CopyAction);
    QCOMPARE(logic.draggingUpdated(info), Qt::CopyAction);
    // Two entries, one from the enter and one from the update. A zone asked only on entry would
    // miss a drag that moves to the edge later.
    QCOMPARE(zone.asked, (QList<double>{0.0, 0.0}));
    QVERIFY(!logic.imageBlanked());
    QCOMPARE(recorder.log, (QStringList{QStringLiteral("entered"), QStringLiteral("updated 0,0")}));
}

// The view is taken as centred in the window, so x loses half of the width left over: 150 - (400 -
// 200) / 2 = 50. Left of the view the result goes negative, 20 - 100 = -80.
void FileDropViewTest::dropLocation_data()
{
    QTest::addColumn<QPointF>("windowLocation"); // y down
    QTest::addColumn<QSizeF>("windowSize");
    QTest::addColumn<double>("viewWidth");
    QTest::addColumn<QPointF>("expected");

    // 250 pt above the bottom of a 300 pt high window is 50 pt below its top.
    QTest::newRow("400 x 300 window, 200 wide view") << QPointF(150, 300 - 250) << QSizeF(400, 300) << 200.0
                                                     << QPointF(50, 50);
    QTest::newRow("view as wide as the window") << QPointF(10, 20) << QSizeF(400, 300) << 400.0 << QPointF(10, 20);
    QTest::newRow("left of the view") << QPointF(20, 5) << QSizeF(400, 300) << 200.0 << QPointF(-80, 5);
    // Unlike x, the height comes back as a plain distance from the window's top, so -7 becomes 7.
    QTest::newRow("above the window") << QPointF(150, -7) << QSizeF(400, 300) << 200.0 << QPointF(50, 7);
    // With both widths zero there is nothing to take off, and the point passes through unchanged.
    QTest::newRow("no window") << QPointF(30, 40) << QSizeF(0, 0) << 0.0 << QPointF(30, 40);
}

void FileDropViewTest::dropLocation()
{
    QFETCH(QPointF, windowLocation);
    QFETCH(QSizeF, windowSize);
    QFETCH(double, viewWidth);
    QFETCH(QPointF, expected);
    QCOMPARE(FileDropViewLogic::dropLocation(windowLocation, windowSize, viewWidth), expected);
}

// Runs the whole path from window events through the QML item to its callbacks. One item serves
// three drags in turn: an accepted drop, a refused one and a drag that leaves. The callbacks write
// to properties of the root item, which the test reads back.
void FileDropViewTest::dropAreaInAWindow()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Tarvik.UiKit
        Item {
            width: 400
            height: 300
            property var log: []
            property var urls: []
            property string text
            property bool accept: true
            FileDropView {
                objectName: "dropView"
                x: 100
                width: 200
                height: 300
                dropEntered: function(info) { log.push("entered") }
                dropUpdated: function(info, p) { log.push("updated " + p.x + "," + p.y) }
                performDrop: function(info) {
                    log.push("perform")
                    urls = info.urls.map(u => u.toString())
                    text = info.text
                    return accept
                }
                dropExited: function(info) { log.push("exited") }
            }
        })",
                      QUrl(QStringLiteral("qrc:/drop.qml")));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    QQuickWindow window;
    window.resize(400, 300);
    // Only the visual parent is set, so root still owns the item. The window is declared later and
    // is destroyed before it.
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Callbacks set after the view was made are not the ones in force.
    root->findChild<QObject*>(QStringLiteral("dropView"))
        ->setProperty("performDrop", QVariant::fromValue(engine.evaluate(QStringLiteral("(function() { return false })"))));

    // Plays one drag by sending the events to the window, which passes them on to the item under
    // the pointer. The view covers x from 100 to 300, so every position used here lies inside it.
    // The result says whether the drop was accepted and with which action.
    auto drag = [&window](const QMimeData& data, bool leave) {
        QDragEnterEvent enter(QPoint(150, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QDragMoveEvent move(QPoint(160, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        if (leave) {
            QDragLeaveEvent leaveEvent;
            QCoreApplication::sendEvent(&window, &leaveEvent);
            // Both returns must give the same pair type for the lambda to compile. A drag that
            // leaves has no drop event to read, so it gets fixed values.
            return std::make_pair(false, Qt::IgnoreAction);
        }
        QDropEvent drop(QPointF(160, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        return std::make_pair(drop.isAccepted(), drop.dropAction());
    };

    // Files and links.
    QMimeData files;
    // The space in the file name and the web link check that each address reaches QML whole and in
    // order, not just local paths.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/report one.pdf")), QUrl(QStringLiteral("https://example.org/x"))});
    const auto [accepted, action] = drag(files, false);
    // Also proves that the replacement callback set above is not used, since it would have
    // returned false and failed the drop.
    QVERIFY(accepted);
    QCOMPARE(action, Qt::CopyAction);
    QCOMPARE(root->property("urls").value<QJSValue>().toVariant().toStringList(),
             QStringList({"file:///tmp/report one.pdf", "https://example.org/x"}));
    // Measured from the top-left of a 200 wide view centred in the 400 wide window.
    QCOMPARE(logOf(root.get()), QStringList({"entered", "updated 60,60", "perform"}));

    // Plain text, refused by the callback: the drop fails.
    root->setProperty("log", QVariant::fromValue(engine.newArray()));
    // performDrop reads this property when it is called, so the same callback now refuses.
    root->setProperty("accept", false);
    QMimeData text;
    text.setText(QStringLiteral("<b>not markup</b>"));
    QCOMPARE(drag(text, false).first, false);
    // The text arrives with its tags as plain characters. It is filled in although the drop fails,
    // because the callback stores it before it answers.
    QCOMPARE(root->property("text").toString(), QStringLiteral("<b>not markup</b>"));
    QCOMPARE(logOf(root.get()).last(), QStringLiteral("perform"));

    // A drag that leaves reports its exit, once.
    root->setProperty("log", QVariant::fromValue(engine.newArray()));
    drag(files, true);
    QCOMPARE(logOf(root.get()), QStringList({"entered", "updated 60,60", "exited"}));
}

TARVIK_TEST_MAIN(FileDropViewTest)
#include "test_file_drop_view.moc"
