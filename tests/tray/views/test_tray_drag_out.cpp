// Dragging files out of the tray page, through its row of tiles in a window: how far the
// pointer must go, what a tile, a stack and a stack row carry, the badge of the drag
// image, the remove button's corner, and what the tray does when the drag ends.
#include "../tray_fixture.h"

#include "platform/file_urls.h"
#include "tray/views/custom_draggable_view.h"
#include "tray/views/tray_drag_out.h"
#include "tray/views/tray_page.h"
#include "tray/views/tray_views_glue.h"
#include "support/qml_objects.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_TrayViewsPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Takes the drags the views start and ends them when the test says.
class FakeDragStarter final : public TrayDragStarter {
public:
    // Takes ownership of the mime data: what the tests compare is copied out, then the data is
    // deleted. The callback is kept instead of called, so the drag stays in progress after start
    // returns, until end is called.
    void start(QMimeData* data, const QImage& image, QPoint, std::function<void(Qt::DropAction)> ended) override
    {
        ++starts;
        uriList = data->data(QStringLiteral("text/uri-list"));
        formats = data->formats();
        this->image = image;
        this->ended = std::move(ended);
        delete data;
    }
    void end(Qt::DropAction action)
    {
        // The stored callback is cleared before it runs, so a second end does nothing, even one
        // made from inside the callback.
        if (ended)
            std::exchange(ended, nullptr)(action);
    }

    int starts = 0;
    QByteArray uriList;
    QStringList formats;
    QImage image;
    std::function<void(Qt::DropAction)> ended;
};

// Every item below `root` in the item tree (popovers included) named `name`.
template <class T = QQuickItem>
QList<T*> itemsNamed(QQuickItem* root, const QString& name)
{
    // Lists parents before their descendants, leaves out root itself, and goes on searching below
    // a match. An item with the right name but another type is skipped, though its children are
    // still searched.
    QList<T*> out;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            if (auto* t = qobject_cast<T*>(child))
                out << t;
        out << itemsNamed<T>(child, name);
    }
    return out;
}

} // namespace

// Tests send mouse events to a real window and read the outcome from the fake starter, which
// stands where the system drag would. A test usually finds a drag surface by file name, presses
// and moves on it, then calls starter_.end with the action a drop target would have answered, and
// looks at the tray.
class TrayDragOutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TrayWorld> world_;
    std::unique_ptr<Tray> tray_;
    std::unique_ptr<TrayPage> page_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QObject> view_;
    // Installed by address in init, so it must stay put as long as it is installed; cleanup takes
    // it out again.
    FakeDragStarter starter_;

    // Null when the tray no longer lists the name, which cornerPassesClicks uses to see that a
    // file was removed.
    TrayFile* file(const QString& name) const
    {
        for (TrayFile* f : tray_->files())
            if (f->name() == name)
                return f;
        return nullptr;
    }

    // The expected text/uri-list content: one URL per file in the order given, each ended by CRLF,
    // the last one too.
    QByteArray uris(const QStringList& names) const
    {
        QByteArray out;
        for (const QString& n : names)
            out += fileUrlFromPath(world_->trayFolder / n.toStdString()) + "\r\n";
        return out;
    }

    // The drag surface of the tile of `name`, of the stack tile ("stack"), or of the
    // stack's row of `name` ("row:<name>").
    CustomDraggableView* surface(const QString& which) const
    {
        // value(0) gives null on an empty list, so a surface that is not there comes back as null
        // and not as an out-of-range access.
        if (which == QLatin1String("stack"))
            return itemsNamed<CustomDraggableView>(window_->contentItem(), QStringLiteral("trayStackSurface")).value(0);
        if (which.startsWith(QLatin1String("row:"))) {
            auto* stack = itemsNamed(window_->contentItem(), QStringLiteral("trayStackTile")).value(0);
            // A stack's rows are looked up with the stack expanded, so it is opened first and
            // pending events are run before the search. The stack stays open afterwards.
            stack->setProperty("isExpanded", true);
            QCoreApplication::processEvents();
            // The popover's rows live in the window's overlay.
            for (auto* s : itemsNamed<CustomDraggableView>(window_->contentItem(), QStringLiteral("trayStackRowSurface")))
                if (!s->files().isEmpty() && qobject_cast<TrayFile*>(s->files().front().value<QObject*>())->name()
                                                 == which.mid(4))
                    return s;
            return nullptr;
        }
        for (auto* tile : itemsNamed(window_->contentItem(), QStringLiteral("trayFileTile")))
            if (qobject_cast<TrayFile*>(tile->property("file").value<QObject*>())->name() == which)
                return itemsNamed<CustomDraggableView>(tile, QStringLiteral("trayTileSurface")).value(0);
        return nullptr;
    }

    // Sends the event straight to the window, so its effects are there when the call returns
    // unless a handler defers them. The coordinates are the window's own, hence the mapToScene
    // calls at the callers.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // This is the set of buttons held after the event: left during a press or move, none after
        // a release. A move also names no button of its own, since none changed.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, at, window_->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window_.get(), &e);
    }

    // Presses at `from` inside `item` and moves by `by`; whether a drag began.
    bool pressAndMove(QQuickItem* item, QPointF from, QPointF by)
    {
        // The count is compared with its earlier value and not with zero, so the helper works more
        // than once in a test. It leaves the button down: callers release it or end the drag
        // themselves.
        const int before = starter_.starts;
        const QPointF at = item->mapToScene(from);
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseMove, at + by);
        return starter_.starts > before;
    }

private Q_SLOTS:
    void init()
    {
        world_ = std::make_unique<TrayWorld>();
        TrayPage::Services s;
        // Services are installed before the page is made, and the page gets the world's scheduler,
        // so tests move its time forward by hand.
        s.scheduler = &world_->scheduler;
        TrayPage::installServices(s);
        CustomDraggableView::installStarter(&starter_);
        // Assigning into the same object clears the counts and any old callback, while the pointer
        // installed just above stays valid.
        starter_ = {};
        tray_ = world_->openTray();
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            TrayWorld::add(*tray_, {world_->source(n, n)});
        // Three files added in one call become a stack, while the single adds above become
        // separate tiles. The tests therefore start with tiles a, b and c and one stack of s1, s2
        // and s3.
        TrayWorld::add(*tray_, {world_->source("s1.txt"), world_->source("s2.txt"), world_->source("s3.txt")});
        page_ = std::make_unique<TrayPage>();
        page_->setTray(tray_.get());

        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        // Done before the view is created, so its image sources can be resolved from the first
        // load.
        TrayViews::installImageProvider(*engine_);
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(600, 140);
        QQmlComponent component(engine_.get());
        component.setData("import Tarvik.TrayViews\nTrayFilesScrollView {}", QUrl("qrc:/test/row.qml"));
        view_ = create(*engine_, component,
                       {{"tray", QVariant::fromValue<QObject*>(tray_.get())},
                        {"page", QVariant::fromValue<QObject*>(page_.get())}});
        QVERIFY(view_);
        auto* item = qobject_cast<QQuickItem*>(view_.get());
        item->setParentItem(window_->contentItem());
        item->setSize(QSizeF(600, 140));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Three, not four or six: the stack's tile has another object name, and its files have no
        // tiles of their own.
        QTRY_COMPARE(itemsNamed(window_->contentItem(), QStringLiteral("trayFileTile")).size(), 3);
    }

    // Takes things down from the user to the used: the view before the page and tray it points at,
    // then the installed starter and services, and last the world, whose scheduler those services
    // refer to.
    void cleanup()
    {
        view_.reset();
        window_.reset();
        engine_.reset();
        page_.reset();
        tray_.reset();
        CustomDraggableView::installStarter(nullptr);
        TrayPage::installServices({});
        world_.reset();
    }

    void dragDistance_data()
    {
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<bool>("drags");
        QTest::newRow("2.9 across") << QPointF(2.9, 0) << false;
        // The distance is measured in a straight line: 2.05 each way is about 2.899, just short of
        // 3, though the two parts add up to more than 4.
        QTest::newRow("2.9 on the slant") << QPointF(2.05, -2.05) << false;
        QTest::newRow("3.0 across") << QPointF(-3.0, 0) << true;
        // Exactly at the limit, since 1.8² + 2.4² = 3.24 + 5.76 = 9, whose root is 3. The limit
        // itself already starts a drag.
        QTest::newRow("1.8 across, 2.4 down") << QPointF(1.8, 2.4) << true;
    }

    // Short of 3 pt the press stays a click: released, it selects the file.
    void dragDistance()
    {
        QFETCH(QPointF, by);
        QFETCH(bool, drags);
        CustomDraggableView* s = surface(QStringLiteral("b.txt"));
        QVERIFY(s);
        const QPointF at(s->width() / 2, s->height() / 2);
        QCOMPARE(pressAndMove(s, at, by), drags);
        mouse(QEvent::MouseButtonRelease, s->mapToScene(at) + by);
        // The selection is read after the scheduler's time has been moved on, as nothing else
        // advances it here.
        world_->scheduler.advance(0.1);
        QCOMPARE(tray_->selectedFiles().size(), drags ? 0 : 1);
        // After a real drag this stays true although the button is up: the surface counts as
        // dragging until the starter reports the end, which this test does not do.
        QCOMPARE(s->dragging(), drags);
    }

    // The corner holds the remove button: presses there neither drag nor reach the
    // surface, and a click there takes the file off the tray.
    void cornerPassesClicks()
    {
        CustomDraggableView* s = surface(QStringLiteral("b.txt"));
        const QPointF corner(s->width() - 6, 6);
        QVERIFY(!pressAndMove(s, corner, QPointF(-10, 10)));
        // Releases the press so that the next one starts from a clean state. The pointer has left
        // the corner by then, so b.txt must not be removed by it.
        mouse(QEvent::MouseButtonRelease, s->mapToScene(corner) + QPointF(-10, 10));
        // Just left of the corner the surface takes the press.
        QVERIFY(pressAndMove(s, QPointF(s->width() - 21, 6), QPointF(-10, 10)));
        // No release was sent for this press; the drag is ended through the starter so that the
        // next press is not taken as part of it.
        starter_.end(Qt::IgnoreAction);

        s = surface(QStringLiteral("c.txt"));
        const QPointF at = s->mapToScene(QPointF(s->width() - 6, 6));
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
        QTRY_VERIFY(!file(QStringLiteral("c.txt")));
    }

    // The badge counts the files beyond the first, so three carried files show "+2" and a single
    // one shows none, written here as an empty string.
    void carried_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("grab");
        QTest::addColumn<QStringList>("carried");
        QTest::addColumn<QString>("badge");
        QTest::newRow("nothing selected: the tile's file") << QStringList{} << "b.txt" << QStringList{"b.txt"} << "";
        QTest::newRow("one selected, another tile grabbed")
            << QStringList{"c.txt"} << "a.txt" << QStringList{"c.txt"} << "";
        QTest::newRow("three selected, in selection order")
            << QStringList{"c.txt", "a.txt", "s2.txt"} << "a.txt" << QStringList{"c.txt", "a.txt", "s2.txt"} << "+2";
        QTest::newRow("a stack: its files in order, the selection aside")
            << QStringList{"a.txt"} << "stack" << QStringList{"s1.txt", "s2.txt", "s3.txt"} << "+2";
        QTest::newRow("a stack row: its file alone") << QStringList{"a.txt", "b.txt"} << "row:s2.txt"
                                                     << QStringList{"s2.txt"} << "";
    }

    void carried()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, grab);
        QFETCH(QStringList, carried);
        QFETCH(QString, badge);
        QList<TrayFile*> selection;
        for (const QString& n : selected)
            selection << file(n);
        tray_->setSelectedFiles(selection);
        CustomDraggableView* s = surface(grab);
        QVERIFY(s);
        const QPointF at(s->width() / 2, s->height() / 2);
        mouse(QEvent::MouseButtonPress, s->mapToScene(at));
        // The image is made at the press, with the badge as the selection is then.
        auto* badgeText = itemsNamed(s, QStringLiteral("trayDragBadge")).value(0);
        // A badge that exists but is hidden counts as no badge, the same as one that was never
        // made.
        QCOMPARE(badgeText && badgeText->isVisible() ? badgeText->property("text").toString() : QString(), badge);
        mouse(QEvent::MouseMove, s->mapToScene(at) + QPointF(0, 6));
        QCOMPARE(starter_.starts, 1);
        QCOMPARE(starter_.uriList, uris(carried));
        // Nothing but the URL list may be offered, so a drop target has no second format, such as
        // plain text, to choose instead.
        QCOMPARE(starter_.formats, QStringList{"text/uri-list"});
        QVERIFY(!starter_.image.isNull());
        starter_.end(Qt::CopyAction);
        QVERIFY(!s->dragging());
    }

    // The image is rendered from the press on; a drag that starts before the first frame
    // shows the file's icon alone.
    void imageRenderedAtThePress()
    {
        CustomDraggableView* s = surface(QStringLiteral("b.txt"));
        const QPointF at = s->mapToScene(QPointF(s->width() / 2, s->height() / 2));
        QVERIFY(pressAndMove(s, s->mapFromScene(at), QPointF(0, 5)));
        // Press and move were sent back to back, with no chance to render in between, so this is
        // the 42 by 42 icon without its label. The device independent size keeps the number the
        // same at any display scale.
        QCOMPARE(starter_.image.deviceIndependentSize(), QSizeF(42, 42));
        starter_.end(Qt::IgnoreAction);
        mouse(QEvent::MouseButtonRelease, at);

        mouse(QEvent::MouseButtonPress, at);
        // The press has already asked for the image; a rendered frame and a short pause give it
        // time to be ready before the move picks it up.
        QSignalSpy frames(window_.get(), &QQuickWindow::afterRendering);
        QVERIFY(frames.wait(2000));
        QTest::qWait(50);
        mouse(QEvent::MouseMove, at + QPointF(0, 5));
        // The count runs on from the first drag, so two means that this press started exactly one
        // more.
        QCOMPARE(starter_.starts, 2);
        // The icon over the name's 56 pt and 6 pt of padding either side.
        QCOMPARE(starter_.image.deviceIndependentSize().width(), 68.0);
        // Drawn, though never shown on the page: the name's blue label is there.
        const QImage image = starter_.image.convertToFormat(QImage::Format_ARGB32);
        int blue = 0;
        // Width and height count device pixels here, so the loop covers the whole image on scaled
        // displays as well.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                blue += qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 60 && qAlpha(image.pixel(x, y)) > 200;
        QVERIFY2(blue > 50, qPrintable(QString::number(blue)));
        // Clear around it: other programs' windows show through the corners.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        starter_.end(Qt::IgnoreAction);
    }

    // takenAway names the files deleted from disk while the drag runs, as a receiver that moves
    // them would do. listed is what the tray must still hold after the end, in tray order; a
    // listed file may be gone from disk, as in the copy row.
    void ended_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("takenAway");
        QTest::addColumn<bool>("tileGoes");
        QTest::addColumn<QStringList>("listed");
        const QStringList all{"a.txt", "b.txt", "c.txt", "s1.txt", "s2.txt", "s3.txt"};
        QTest::newRow("move: the carried files leave")
            << int(Qt::MoveAction) << QStringList{"a.txt", "b.txt"} << false
            << QStringList{"c.txt", "s1.txt", "s2.txt", "s3.txt"};
        QTest::newRow("move, but one file left where it was: it stays")
            << int(Qt::MoveAction) << QStringList{"a.txt"} << false
            << QStringList{"b.txt", "c.txt", "s1.txt", "s2.txt", "s3.txt"};
        QTest::newRow("copy: nothing leaves") << int(Qt::CopyAction) << QStringList{} << false << all;
        QTest::newRow("copy of a file deleted meanwhile: the drag removes nothing")
            << int(Qt::CopyAction) << QStringList{"a.txt"} << false << all;
        QTest::newRow("refused or cancelled") << int(Qt::IgnoreAction) << QStringList{"a.txt", "b.txt"} << false << all;
        QTest::newRow("the tile went during the drag")
            << int(Qt::MoveAction) << QStringList{"a.txt", "b.txt"} << true
            << QStringList{"c.txt", "s1.txt", "s2.txt", "s3.txt"};
    }

    // a and b are selected and dragged; while the drag runs the selection moves on to c,
    // which was never carried.
    void ended()
    {
        QFETCH(int, action);
        QFETCH(QStringList, takenAway);
        QFETCH(bool, tileGoes);
        QFETCH(QStringList, listed);
        tray_->setSelectedFiles({file("a.txt"), file("b.txt")});
        CustomDraggableView* s = surface(QStringLiteral("a.txt"));
        QVERIFY(pressAndMove(s, QPointF(s->width() / 2, s->height() / 2), QPointF(5, 5)));
        tray_->setSelectedFiles({file("c.txt")});
        // Must come before the end is reported: for a move, a carried file leaves the tray if it
        // is gone from disk and stays if it is still there.
        for (const QString& n : takenAway)
            fs::remove(world_->trayFolder / n.toStdString());
        if (tileGoes) {
            // The guarded pointer turns null when the surface is destroyed, which proves that the
            // callback below runs without it. s must not be used after this point.
            QPointer<CustomDraggableView> weak(s);
            page_->removeButton(file("a.txt"));
            QTRY_VERIFY(!weak);
        }
        starter_.end(Qt::DropAction(action));
        QStringList names;
        for (TrayFile* f : tray_->files())
            names << f->name();
        // Neither a.txt nor b.txt is selected any more, so a tray that took out the current
        // selection, c.txt, would fail this comparison.
        QCOMPARE(names, listed);
    }

    // A move that empties the tray clears the temporary drop files too.
    void moveEmptyingTheTray()
    {
        fs::create_directories(world_->temp / "TarvikTemp");
        writeFile(world_->temp / "TarvikTemp" / "dropped.txt", "x");
        // The paths are collected first, so the tray's file objects are not needed while the files
        // are deleted or the tray is emptied.
        std::vector<fs::path> all;
        for (TrayFile* f : tray_->files())
            all.push_back(f->path());
        for (const fs::path& p : all)
            fs::remove(p);
        // Called directly with the carried paths, without a mouse drag. It returns how many files
        // left the tray: a, b, c and the three of the stack make 6.
        QCOMPARE(trayDragEnded(*tray_, all, Qt::MoveAction), 6);
        QVERIFY(!tray_->hasFiles());
        // Waited for, since the folder need not be gone yet when the call returns.
        QTRY_VERIFY(!fs::exists(world_->temp / "TarvikTemp"));
    }
};

TARVIK_TEST_MAIN(TrayDragOutTest)
#include "test_tray_drag_out.moc"
