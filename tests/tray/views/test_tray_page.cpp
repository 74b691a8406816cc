// The tray page's rules and its controller on a real tray in a temporary folder, with the
// program's clock faked.
#include "../tray_fixture.h"

#include "platform/global_input_monitor.h"
#include "platform/url_opener.h"
#include "tray/tray_items_model.h"
#include "tray/tray_keyboard.h"
#include "tray/views/tray_outline_shape.h"
#include "tray/views/tray_page.h"
#include "tray/views/tray_page_rules.h"
#include "tray/views/tray_preview.h"
#include "tray/views/tray_views_glue.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QPainter>
#include <QPdfWriter>
#include <QQuickWindow>
#include <QWindow>

#include <cmath>
#include <sys/stat.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Takes the place of the desktop's opener: it keeps the URL and reports success before returning,
// so no program is started by a test.
class RecordingOpener final : public UrlOpener {
public:
    // The opener outlives each test's tray, so init() empties this list; otherwise counts would
    // carry over from one test to the next.
    std::vector<QByteArray> opened;

protected:
    void openWebUrl(const QUrl&, const QString&) override {}
    void openFileUrl(const QByteArray& url, std::function<void(bool)> done) override
    {
        opened.push_back(url);
        if (done)
            done(true);
    }
};

// Remembers only whether button watching is on. No real input arrives through it: a test emits
// mouseDown itself to play a click made in another program.
class FakeInputMonitor final : public GlobalInputMonitor {
public:
    void setWatchingButtons(bool on) override { buttons = on; }
    void setWatchingMotion(bool) override {}
    bool buttons = false;
};

// A window that stands for a panel: it records the keyboard holds a page asks for.
class HoldingWindow : public QWindow {
    Q_OBJECT
public:
    // The holds in force now, not a history. A name is held once however often it is asked for, so
    // a single release ends it.
    QStringList holds;
    // This type is local to the test, so a page can reach it only by name through the meta-object;
    // renaming this method, its partner or the signal would cut that link.
    Q_INVOKABLE void holdKey(const QString& name)
    {
        if (!holds.contains(name))
            holds << name;
    }
    Q_INVOKABLE void releaseKeyHold(const QString& name) { holds.removeAll(name); }
Q_SIGNALS:
    void resignedKey();
};

} // namespace

// The tests share one fixture: init() builds a fresh folder, fake clock and three-file tray before
// each of them, and cleanup() tears them down. Time moves only when a test advances the scheduler,
// so delays are checked exactly and without waiting.
class TrayPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TrayWorld> world_;
    std::unique_ptr<Tray> tray_;
    // Declared after the tray, so it would be destroyed before it; cleanup() therefore resets the
    // tray explicitly while the opener and the monitor still exist.
    RecordingOpener opener_;
    FakeInputMonitor monitor_;

    // Builds a tray on the current world's folder, waits for its first load and only then adds the
    // files, so that loading and adding do not overlap.
    std::unique_ptr<Tray> trayWith(const std::vector<std::string>& names)
    {
        TrayContext c = world_->context();
        c.opener = &opener_;
        // An event filter on the application object sees events sent to all its windows. The key
        // tests rely on this, since the windows they send to handle no keys themselves.
        c.keyEvents = QCoreApplication::instance();
        auto tray = std::make_unique<Tray>(c);
        QSignalSpy loaded(tray.get(), &Tray::loadFinished);
        // qFatal rather than QVERIFY: the latter leaves the function with a bare return, which
        // does not compile where a value is returned.
        if (!loaded.wait(5000))
            qFatal("no load");
        // One add per name keeps the files as separate items; adding two in one call makes a
        // stack, as stacksLeaveTogether() shows. Each file's content is its own name, which lets a
        // later test recognise b.txt by what is in it.
        for (const std::string& n : names)
            TrayWorld::add(*tray, {world_->source(n, n)});
        return tray;
    }

    // Reads the list anew on each call, so an index names another file after a removal: with a.txt
    // gone, file(0) is b.txt. The index is not checked.
    TrayFile* file(int i) const { return tray_->files()[std::size_t(i)]; }
    // Keeps the order of selectedFiles(), which is not the tray's order: a Control-click on the
    // first file puts it last.
    QStringList selectedNames() const
    {
        QStringList out;
        for (const TrayFile* f : tray_->selectedFiles())
            out << f->name();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        world_ = std::make_unique<TrayWorld>();
        // The services are shared by all pages rather than given to one, so they must be installed
        // before a test constructs its first TrayPage.
        TrayPage::Services s;
        s.scheduler = &world_->scheduler;
        s.inputMonitor = &monitor_;
        // In seconds. The click test brackets it, with no rename after 0.39 and one after 0.41.
        s.doubleClickInterval = 0.4;
        TrayPage::installServices(s);
        opener_.opened.clear();
        tray_ = trayWith({"a.txt", "b.txt", "c.txt"});
    }

    // The order matters: the tray works on the world's folder and context, and the services hold a
    // pointer to the world's scheduler, so both go before the world does.
    void cleanup()
    {
        tray_.reset();
        TrayPage::installServices({});
        world_.reset();
    }

    // ---- rules ----

    void clickToRename_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("selectedBefore");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("starts");
        // Points are in the tile's own coordinates. The two looks place the name differently, so
        // each has its own point that lies on it.
        const QPointF glassName(44, 60);
        const QPointF classicName(30, 50);
        QTest::newRow("glass name of the only selected file") << true << 1 << true << 1 << 0 << glassName << true;
        QTest::newRow("classic name") << false << 1 << true << 1 << 0 << classicName << true;
        // The count of selected files is 1 here too, because the click itself selected the file.
        // Only the state before the click tells this row from the first.
        QTest::newRow("not selected before") << true << 1 << false << 1 << 0 << glassName << false;
        QTest::newRow("double click") << true << 2 << true << 1 << 0 << glassName << false;
        QTest::newRow("two selected") << true << 1 << true << 2 << 0 << glassName << false;
        QTest::newRow("shift") << true << 1 << true << 1 << int(Qt::ShiftModifier) << glassName << false;
        QTest::newRow("control") << true << 1 << true << 1 << int(Qt::ControlModifier) << glassName << false;
        QTest::newRow("on the icon") << true << 1 << true << 1 << 0 << QPointF(44, 30) << false;
        // x is 80.5 at the same height as the row that starts a rename, so only the sideways
        // distance decides.
        QTest::newRow("beside the name") << true << 1 << true << 1 << 0 << QPointF(44 + 36.5, 60) << false;
        // The top edge belongs to the classic zone: y 48 starts a rename, and 47.9 in the next row
        // does not.
        QTest::newRow("classic zone edge") << false << 1 << true << 1 << 0 << QPointF(2, 48) << true;
        QTest::newRow("classic above zone") << false << 1 << true << 1 << 0 << QPointF(30, 47.9) << false;
    }

    void clickToRename()
    {
        QFETCH(bool, transluscent);
        QFETCH(int, count);
        QFETCH(bool, selectedBefore);
        QFETCH(int, selected);
        QFETCH(int, modifiers);
        QFETCH(QPointF, point);
        QFETCH(bool, starts);
        // Filled by position, so the order must follow the fields of TrayTileClick; count and
        // selected are both ints and could be swapped without a compile error. The modifiers
        // travel as an int because that is their column's type.
        const TrayTileClick click{count, selectedBefore, selected, Qt::KeyboardModifiers(modifiers), point};
        QCOMPARE(clickStartsRename(click, trayTileLook(transluscent)), starts);
    }

    void pageSize_data()
    {
        QTest::addColumn<double>("columns");
        QTest::addColumn<QVariant>("outline");
        QTest::addColumn<QSizeF>("size");
        // Packs the outline's measures into a variant map under the keys pageSize() reads. Only
        // the height, the vertical origin and the inset vary between rows.
        const auto glass = [](double height, double originY, double inset) {
            return QVariant(QVariantMap{{"bubbleSize", QSizeF(400, height)}, {"origin", QPointF(10, originY)},
                                        {"inset", inset}, {"notchSize", QSizeF(180, 32)}});
        };
        // A classic cell is 50 wide and the page 100 high, so 7 cells give 350 by 100. The width
        // of 500 that the test offers is not used.
        QTest::newRow("classic 7 cells") << 7.0 << QVariant() << QSizeF(350, 100);
        QTest::newRow("classic 6 cells") << 6.0 << QVariant() << QSizeF(300, 100);
        QTest::newRow("classic negative") << -3.0 << QVariant() << QSizeF(0, 100);
        // The column count is capped before it is multiplied, so an absurd request still gives a
        // bounded width.
        QTest::newRow("classic 1e9 cells") << 1e9 << QVariant() << QSizeF(kMaxTrayColumns * 50.0, 100);
        // The height is what the bubble leaves: 120 - 33 - 10 = 77. The width is the 500 offered,
        // not the bubble's 400.
        QTest::newRow("glass 77") << 7.0 << glass(120, 33, 10) << QSizeF(500, 77);
        // 40 - 33 - 10 would be -3, which is raised to 0.
        QTest::newRow("glass never negative") << 7.0 << glass(40, 33, 10) << QSizeF(500, 0);
    }

    void pageSize()
    {
        QFETCH(double, columns);
        QFETCH(QVariant, outline);
        QFETCH(QSizeF, size);
        QCOMPARE(TrayViews::create(nullptr, nullptr)->pageSize(columns, outline, 500), size);
    }

    void outlineShape()
    {
        TrayOutlineShape shape;
        shape.bubbleSize = QSizeF(500, 150);
        shape.origin = QPointF(10, 33);
        shape.inset = 33;
        shape.notchSize = QSizeF(180, 32);
        // The origin taken off both sides of the bubble: 500 - 2 * 10 = 480 wide and 150 - 2 * 33
        // = 84 high. The rectangle is thus centred in the bubble, which the symmetry checks need.
        const QRectF rect(10, 33, 480, 84);
        const QPainterPath still = shape.path(rect);
        QVERIFY(!still.isEmpty());
        // No pull: symmetric about the bubble's middle, both ways.
        const QRectF b(0, 0, 500, 150);
        const QRectF box = still.boundingRect();
        QVERIFY2(std::abs(box.center().x() - b.center().x()) < 0.5, qPrintable(QString::number(box.center().x())));
        QVERIFY2(std::abs(box.center().y() - b.center().y()) < 0.5, qPrintable(QString::number(box.center().y())));
        // With an inset of 33 the outline must stay between 33 and 467 across, give or take half a
        // unit for the curves.
        QVERIFY(box.left() >= 33 - 0.5 && box.right() <= 500 - 33 + 0.5);
        // A pull bends it.
        shape.warp.pull = QPointF(30, 20);
        QVERIFY(shape.path(rect).boundingRect() != box);
        // An inset past half the bubble still yields an outline.
        shape.warp = {};
        // Half the bubble is 250 across and 75 down, so 400 is too much both ways. The pull was
        // cleared first so that the inset alone is tested.
        shape.inset = 400;
        QVERIFY(!shape.path(rect).isEmpty());
        // A measure that is not a number: no path.
        shape.inset = std::nan("");
        QVERIFY(shape.path(rect).isEmpty());
    }

    // ---- clicks ----

    void clicksSelectAfterTheirDelayAndRenameOnlyTheSelectedName()
    {
        TrayPage page;
        page.setTray(tray_.get());
        page.setTransluscent(true);
        const QPointF name(44, 60);

        // A release only schedules the selection; nothing is selected until the fake clock has
        // moved.
        page.tileReleased(file(1), 1, name, 0);
        QVERIFY(tray_->selectedFiles().isEmpty());
        world_->scheduler.advance(0.04);
        QCOMPARE(selectedNames(), QStringList{"b.txt"});
        // Well past the double-click interval, so a rename wrongly scheduled by the first click
        // would have begun by now.
        world_->scheduler.advance(1.0);
        QVERIFY(!tray_->editingFile()); // it was not selected before the click

        // A second click on the name starts the rename after the double-click interval.
        page.tileReleased(file(1), 1, name, 0);
        // Just short of the 0.4 s interval; the 0.02 further down takes the total to 0.41.
        world_->scheduler.advance(0.39);
        QVERIFY(!tray_->editingFile());
        world_->scheduler.advance(0.02);
        QCOMPARE(tray_->editingFile(), file(1));
        QCOMPARE(tray_->editingName(), QStringLiteral("b.txt"));
        // Leaves the editing without a new name, so the file is still b.txt when its URL is
        // checked below.
        tray_->endEditing();

        // A double click opens the file and calls the rename off.
        page.tileReleased(file(1), 1, name, 0);
        page.tileReleased(file(1), 2, name, 0);
        page.tileDoubleClicked(file(1));
        world_->scheduler.advance(1.0);
        // Polls with the event loop running, because the open need not have reached the opener
        // when tileDoubleClicked() returns.
        QTRY_COMPARE(opener_.opened.size(), std::size_t(1));
        QVERIFY(opener_.opened.front().endsWith("/TrayFiles/b.txt"));
        QVERIFY(!tray_->editingFile());

        // Shift and Control select ranges and single files.
        page.tileReleased(file(2), 1, QPointF(44, 20), int(Qt::ShiftModifier));
        world_->scheduler.advance(0.04);
        QCOMPARE(selectedNames(), (QStringList{"b.txt", "c.txt"}));
        page.tileReleased(file(0), 1, QPointF(44, 20), int(Qt::ControlModifier));
        world_->scheduler.advance(0.04);
        QCOMPARE(selectedNames(), (QStringList{"b.txt", "c.txt", "a.txt"}));
    }

    void launchersAndExecutablesAreNotOpened()
    {
        const fs::path launcher = world_->source("run.desktop", "[Desktop Entry]\nExec=touch /tmp/x\n");
        // Made executable on the next line, before it is added to the tray, so the file is refused
        // as a program and not merely as an unknown type.
        const fs::path script = world_->source("tool.sh", "#!/bin/sh\n");
        ::chmod(script.c_str(), 0755);
        TrayWorld::add(*tray_, {launcher});
        TrayWorld::add(*tray_, {script});
        for (TrayFile* f : {file(3), file(4)}) {
            // wait() counts only signals that arrive after it begins, so the refusal has to come
            // through the event loop. The spy is made anew for each file, which makes the second
            // refusal announce itself too.
            QSignalSpy status(tray_.get(), &Tray::statusChanged);
            tray_->open(f);
            QVERIFY(status.wait());
            QCOMPARE(tray_->status(), Tray::Status::failed);
            QVERIFY2(tray_->errorText().contains(f->name()), qPrintable(tray_->errorText()));
        }
        QVERIFY(opener_.opened.empty());
    }

    void removeButtonTakesOneFileAndTheMenuTheSelection()
    {
        TrayPage page;
        page.setTray(tray_.get());
        tray_->keyboard().selectAll();
        // Although all three files are selected, the button takes away just the one it belongs to,
        // and the other two stay selected.
        page.removeButton(file(0));
        QCOMPARE(tray_->files().size(), std::size_t(2));
        QCOMPARE(selectedNames(), (QStringList{"b.txt", "c.txt"}));
        // file(0) is b.txt by now. Since it is part of the selection, c.txt goes with it.
        page.removeFromTray(file(0));
        QCOMPARE(tray_->files().size(), std::size_t(2)); // after its delay
        world_->scheduler.advance(0.08);
        QVERIFY(tray_->files().empty());
        // The copies stay in the tray folder.
        QCOMPARE(entryNames(world_->trayFolder), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    }

    void stacksLeaveTogether()
    {
        // Two files in a single add form one stack, so the three items become four while the files
        // become five.
        TrayWorld::add(*tray_, {world_->source("s1.txt"), world_->source("s2.txt")});
        QCOMPARE(tray_->items().size(), std::size_t(4));
        QVERIFY(tray_->items().back().isStack);
        TrayPage page;
        page.setTray(tray_.get());
        QVariantList files;
        // Each file is wrapped as a QObject pointer, the form in which a QVariantList can carry it
        // to the page.
        for (TrayFile* f : tray_->items().back().files)
            files << QVariant::fromValue<QObject*>(f);
        page.removeFiles(files);
        QCOMPARE(tray_->items().size(), std::size_t(3));
    }

    // ---- pages, keys and holds ----

    void pagesCountAndKeysReachOnlyTheirWindows()
    {
        // Windows are declared before pages, so the pages are destroyed first and do not outlive
        // the window they were given.
        HoldingWindow first;
        HoldingWindow second;
        QWindow other;
        TrayPage a;
        TrayPage b;
        a.setTray(tray_.get());
        a.setWindow(&first);
        b.setTray(tray_.get());
        b.setWindow(&second);
        // Set up before the first setShown(). Two pages shown and two hidden make the four changes
        // counted at the end.
        QSignalSpy counted(tray_.get(), &Tray::visibleTrayViewsChanged);
        a.setShown(true);
        b.setShown(true);
        QCOMPARE(tray_->visibleTrayViews(), 2);
        a.setShown(false);
        QCOMPARE(tray_->visibleTrayViews(), 1);
        QVERIFY(tray_->keyboard().hasKeyDownMonitor());
        QVERIFY(monitor_.buttons);

        // Right arrow typed into the shown page's window moves the selection; into a
        // window without a shown page it passes.
        const auto press = [](QWindow& window, int key, quint32 code) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, code, 0, 0);
            return QCoreApplication::sendEvent(&window, &event) && event.isAccepted();
        };
        // Neither press may do anything: one window has no page, and the page of the other was
        // hidden above, although both pages share this tray.
        press(other, Qt::Key_Right, 114);
        press(first, Qt::Key_Right, 114);
        QVERIFY(tray_->selectedFiles().isEmpty());
        press(second, Qt::Key_Right, 114);
        // With nothing selected, Right lands on the second file rather than the first.
        QCOMPARE(selectedNames(), QStringList{"b.txt"});

        // A press holds the panel's keyboard until the page goes.
        b.pressed();
        QCOMPARE(second.holds, QStringList{TrayPage::kPageHold});
        // Losing the keyboard ends the hold at once; the page has to be pressed again to get a new
        // one.
        Q_EMIT second.resignedKey();
        QVERIFY(second.holds.isEmpty());
        b.pressed();
        // Hiding the last shown page must undo everything it had taken: the hold, the view count
        // and the key monitor.
        b.setShown(false);
        QVERIFY(second.holds.isEmpty());
        QCOMPARE(tray_->visibleTrayViews(), 0);
        QVERIFY(!tray_->keyboard().hasKeyDownMonitor());
        QCOMPARE(counted.count(), 4);
    }

    void renameKeysAndOutsideClicks()
    {
        HoldingWindow window;
        TrayPage page;
        page.setTray(tray_.get());
        page.setWindow(&window);
        page.setShown(true);
        tray_->keyboard().select(file(0), {});
        const auto press = [&window](int key, quint32 code) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, code, 0, 0);
            QCoreApplication::sendEvent(&window, &event);
            // Accepted means the tray took the key; a key left unaccepted during a rename stays
            // free for the text being edited.
            return event.isAccepted();
        };
        // Return begins the rename; during it only Return and Escape are taken.
        QVERIFY(press(Qt::Key_Return, 36));
        QCOMPARE(tray_->editingFile(), file(0));
        QVERIFY(!press(Qt::Key_Right, 114));
        // The file being renamed is also the selected one, so a Backspace taken by the tray could
        // remove it; the count below shows that it did not.
        QVERIFY(!press(Qt::Key_Backspace, 22));
        QCOMPARE(tray_->files().size(), std::size_t(3));
        // Only the stem is given; the rename puts the old extension back, so a.txt becomes
        // renamed.txt.
        tray_->setEditingName(QStringLiteral("renamed"));
        QVERIFY(press(Qt::Key_Return, 36));
        QVERIFY(!tray_->editingFile());
        // Editing ends as soon as Return is taken, while the file gets its new name later; hence
        // the polling.
        QTRY_COMPARE(file(0)->name(), QStringLiteral("renamed.txt"));

        // A click in another program commits a rename under way and clears the selection.
        tray_->keyboard().select(file(1), {});
        tray_->setEditing(file(1), QStringLiteral("other"));
        // Emitted by hand as if the monitor had seen it, at a point far away from the test's
        // windows.
        Q_EMIT monitor_.mouseDown(QPoint(-5000, -5000), Qt::LeftButton);
        QVERIFY(!tray_->editingFile());
        QVERIFY(tray_->selectedFiles().isEmpty());
        QTRY_COMPARE(file(1)->name(), QStringLiteral("other.txt"));
    }

    void renamesThatCannotBeTakenChangeNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("slash") << "a/b";
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        // The extension is added again, so "b" means b.txt, which is already in the folder.
        QTest::newRow("another file's name") << "b";
    }

    void renamesThatCannotBeTakenChangeNothing()
    {
        QFETCH(QString, text);
        QSignalSpy finished(file(0), &TrayFile::renameFinished);
        tray_->setEditing(file(0), text);
        tray_->commitRename();
        // A refusal may come at once or only after the folder was looked at, so a signal already
        // recorded counts as well as one still to come.
        QVERIFY(finished.count() || finished.wait());
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(file(0)->name(), QStringLiteral("a.txt"));
        // The content still being its own name proves that b.txt was not overwritten, which the
        // list of names alone would not show.
        QCOMPARE(readFile(world_->trayFolder / "b.txt"), std::string("b.txt"));
        QCOMPARE(entryNames(world_->trayFolder), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    }

    void aRemovedEditedFileEndsTheRenameAndItsClaim()
    {
        QSignalSpy claim(tray_.get(), &Tray::renameClaimChanged);
        tray_->setEditing(file(2), QStringLiteral("x"));
        tray_->removeFile(file(2));
        QVERIFY(!tray_->editingFile());
        // One signal when the rename claims the tray and one when the removal gives the claim
        // back. Without the second the claim would outlast the file.
        QCOMPARE(claim.count(), 2);
        QCOMPARE(claim.last().first().toBool(), false);
    }

    // ---- icons and preview ----

    void iconsByType()
    {
        fs::create_directories(world_->sources / "folder");
        const fs::path pdf = world_->source("doc.pdf", "%PDF-1.4\n");
        const fs::path unknown = world_->source("blob.zzqx", std::string("\x01\x02\x03\xff", 4));
        // Added one at a time after the three files from init(), so they are files 3, 4 and 5 in
        // this order.
        TrayWorld::add(*tray_, {pdf});
        TrayWorld::add(*tray_, {world_->sources / "folder"});
        TrayWorld::add(*tray_, {unknown});
        for (int i = 3; i < 6; ++i) {
            file(i)->loadThumbnail();
            QTRY_VERIFY(!file(i)->iconName().isEmpty());
        }
        // The exact icon name depends on the icon theme installed, so several spellings are
        // accepted for each type.
        QVERIFY2(file(3)->image().contains(QLatin1String("pdf")) || file(3)->image().endsWith(QLatin1String("document")),
                 qPrintable(file(3)->image()));
        QVERIFY2(file(4)->image().contains(QLatin1String("folder")) || file(4)->image().contains(QLatin1String("directory")),
                 qPrintable(file(4)->image()));
        QVERIFY2(file(5)->image().endsWith(QLatin1String("/icon/doc.fill"))
                     || file(5)->image().contains(QLatin1String("octet")) || file(5)->image().contains(QLatin1String("generic")),
                 qPrintable(file(5)->image()));
    }

    void previewContent()
    {
        linux_platform::PosixFileOps ops;
        // Square and meant to exceed the preview's limit, so both sides must come out at exactly
        // kTrayPreviewImagePixels.
        QImage big(8000, 8000, QImage::Format_RGB32);
        big.fill(Qt::green);
        QVERIFY(big.save(QString::fromStdString((world_->sources / "big.png").native())));
        world_->source("notes.txt", "hello, tray");
        // The explicit length is needed: built from the pointer alone, the string would end at the
        // leading zero byte and the file would be empty instead of 3 bytes.
        world_->source("data.bin", std::string("\x00\x01\x02", 3));
        // The name claims an image, so only a look at the file's type can tell that it is a pipe.
        // Opening one for reading blocks until a writer appears.
        QCOMPARE(::mkfifo((world_->sources / "pipe.png").c_str(), 0600), 0);

        const TrayPreviewContent image = makeTrayPreview(ops, world_->sources / "big.png");
        QCOMPARE(image.kind, TrayPreviewContent::Kind::image);
        QCOMPARE(image.image.size(), QSize(kTrayPreviewImagePixels, kTrayPreviewImagePixels));
        const TrayPreviewContent text = makeTrayPreview(ops, world_->sources / "notes.txt");
        QCOMPARE(text.kind, TrayPreviewContent::Kind::text);
        QCOMPARE(text.text, QStringLiteral("hello, tray"));
        {
            // The inner scope finishes the file before it is read: the painter is destroyed first,
            // then the writer, which completes the document.
            QPdfWriter pdf(QString::fromStdString((world_->sources / "page.pdf").native()));
            pdf.setPageSize(QPageSize(QPageSize::A5));
            QPainter painter(&pdf);
            painter.fillRect(QRect(0, 0, pdf.width() / 2, pdf.height() / 2), Qt::black);
        }
        const TrayPreviewContent pdf = makeTrayPreview(ops, world_->sources / "page.pdf");
        QCOMPARE(pdf.kind, TrayPreviewContent::Kind::image);
        // A5 is upright, so the height is the longer side and takes the full limit while the width
        // follows from the proportions.
        QCOMPARE(qMax(pdf.image.width(), pdf.image.height()), kTrayPreviewImagePixels);
        QVERIFY(pdf.image.height() > pdf.image.width());
        // The page's ink and its paper.
        QCOMPARE(QColor(pdf.image.pixel(pdf.image.width() / 10, pdf.image.height() / 10)), QColor(Qt::black));
        // The far corner lies outside the black quarter. A page drawn without its paper would
        // leave transparent pixels, which do not read as white.
        QCOMPARE(QColor(pdf.image.pixel(pdf.image.width() - 2, pdf.image.height() - 2)), QColor(Qt::white));
        // It begins like a PDF but cannot be loaded, so the preview falls back to the plain card
        // instead of failing.
        world_->source("broken.pdf", "%PDF-1.4\nnot a document");
        QCOMPARE(makeTrayPreview(ops, world_->sources / "broken.pdf").kind, TrayPreviewContent::Kind::card);
        const TrayPreviewContent card = makeTrayPreview(ops, world_->sources / "data.bin");
        QCOMPARE(card.kind, TrayPreviewContent::Kind::card);
        QCOMPARE(card.size, qint64(3));
        // Returns at once: a FIFO is never opened for reading.
        const TrayPreviewContent pipe = makeTrayPreview(ops, world_->sources / "pipe.png");
        QCOMPARE(pipe.kind, TrayPreviewContent::Kind::card);
    }

    void outsideClickCatcher()
    {
        QQuickWindow window;
        window.resize(400, 200);
        // The row covers x 50 to 250 and y 50 to 150 of the window: (100, 100) is inside it and
        // (10, 10) is outside.
        QQuickItem row(window.contentItem());
        row.setPosition(QPointF(50, 50));
        row.setSize(QSizeF(200, 100));
        TrayOutsideClickCatcher catcher(&row);
        QSignalSpy outside(&catcher, &TrayOutsideClickCatcher::outsideClick);
        QQuickWindow elsewhere;
        elsewhere.resize(100, 100);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(outside.count(), 0);
        // A click in another window does not count, although its coordinates would be outside the
        // row in the first.
        QTest::mousePress(&elsewhere, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(outside.count(), 0);
        // The right button counts too, and a press with its release makes one signal, not two.
        QTest::mousePress(&window, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&window, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(outside.count(), 1);
    }
};

TARVIK_TEST_MAIN(TrayPageTest)
#include "test_tray_page.moc"
