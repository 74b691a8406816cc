#include "tray_fixture.h"

#include "tray/tray_items_model.h"
#include "tray/tray_keyboard.h"

#include "platform/file_urls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>
#include <QWindow>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// X keycodes of the keys the tests press.
constexpr quint32 kA = 38, kC = 54, kReturn = 36, kEscape = 9, kDelete = 22, kRight = 114, kShift = 50, kQ = 24;

// Whether the window's key press was kept from it: a window that sees a key it does not
// use marks it ignored.
bool press(QObject* target, quint32 code, Qt::KeyboardModifiers modifiers = {}, int key = Qt::Key_unknown)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, code, 0, 0);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

struct KeyWorld : TrayWorld {
    QWindow window;
    std::unique_ptr<Tray> tray;

    explicit KeyWorld(int files)
    {
        TrayContext c = context();
        c.keyEvents = QCoreApplication::instance();
        tray = std::make_unique<Tray>(std::move(c));
        QSignalSpy loaded(tray.get(), &Tray::loadFinished);
        if (!loaded.wait(5000))
            qFatal("the tray did not load");
        std::vector<fs::path> paths;
        for (int i = 0; i < files; ++i)
            paths.push_back(source("f" + std::to_string(i) + ".txt"));
        for (const fs::path& p : paths)
            add(*tray, {p}); // one by one: no stacks
    }

    QList<int> selected() const
    {
        QList<int> out;
        for (const TrayFile* s : tray->selectedFiles())
            for (std::size_t i = 0; i < tray->files().size(); ++i)
                if (tray->files()[i] == s)
                    out.append(int(i));
        return out;
    }
};

} // namespace

class TestTrayKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The monitors come with the first file and go with the last; between, the tray's keys
    // typed into the program's windows reach the tray and are kept from the window.
    void monitorsFollowTheFiles()
    {
        KeyWorld w(0);
        TrayKeyboard& keys = w.tray->keyboard();
        QVERIFY(!keys.hasKeyDownMonitor());
        QVERIFY(!press(&w.window, kA, Qt::ControlModifier));

        w.add(*w.tray, {w.source("a.txt"), w.source("b.txt")});
        QVERIFY(keys.hasFlagsChangedMonitor() && keys.hasKeyDownMonitor());
        // Keys act only in a window that shows a tray page.
        QVERIFY(!press(&w.window, kA, Qt::ControlModifier));
        w.tray->trayPageShown(&w.window);
        // As X reports it: the state before the press, which the event turns into the state after.
        QVERIFY(!press(&w.window, kShift, {}, Qt::Key_Shift));
        QCOMPARE(keys.pressedModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
        QVERIFY(!press(&w.window, kQ, Qt::ControlModifier)); // not a tray key
        QVERIFY(!press(&w.window, kA));                      // A needs Control
        press(&w.tray->keyboard(), kA, Qt::ControlModifier); // not a window: no one's key
        QVERIFY(w.selected().isEmpty());
        QVERIFY(press(&w.window, kA, Qt::ControlModifier));
        QCOMPARE(w.selected(), (QList<int>{0, 1}));

        QVERIFY(press(&w.window, kDelete));
        QVERIFY(w.tray->files().empty());
        QVERIFY(!keys.hasFlagsChangedMonitor() && !keys.hasKeyDownMonitor());
        QVERIFY(!w.tray->isMonitoring());
        QVERIFY(!press(&w.window, kA, Qt::ControlModifier));
        w.tray->flush();
    }

    // Clicks and arrows on five files; each row starts with nothing selected.
    void selection_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("anchor");
        QTest::newRow("click 2, shift-click 4") << QStringList{"click 2", "shift 4"} << QList<int>{2, 3, 4} << 2;
        QTest::newRow("then shift-click 1") << QStringList{"click 2", "shift 4", "shift 1"} << QList<int>{1, 2} << 2;
        QTest::newRow("control-click adds") << QStringList{"click 2", "control 4"} << QList<int>{2, 4} << 4;
        QTest::newRow("control-click drops") << QStringList{"click 2", "control 4", "control 2"} << QList<int>{4} << 2;
        QTest::newRow("shift-click without anchor") << QStringList{"shift 3"} << QList<int>{3} << 3;
        QTest::newRow("right, nothing selected") << QStringList{"right"} << QList<int>{1} << 1;
        QTest::newRow("right at the end") << QStringList{"click 4", "right"} << QList<int>{4} << 4;
        QTest::newRow("left at the start") << QStringList{"click 0", "left"} << QList<int>{0} << 0;
        QTest::newRow("shift-right, nothing selected") << QStringList{"extend 1"} << QList<int>{0, 1} << 0;
        QTest::newRow("shift-right, shift-left twice") << QStringList{"extend 1", "extend -1", "extend -1"}
                                                       << QList<int>{0} << 0;
        QTest::newRow("click clears nothing: select none") << QStringList{"click 3", "none"} << QList<int>{} << -1;
    }
    void selection()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, selected);
        QFETCH(int, anchor);
        KeyWorld w(5);
        TrayKeyboard& keys = w.tray->keyboard();
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const int n = parts.size() > 1 ? parts[1].toInt() : 0;
            // Only the clicks name a file; "extend" names a direction.
            const bool clicks = parts[0] == "click" || parts[0] == "shift" || parts[0] == "control";
            TrayFile* file = clicks ? w.tray->files().at(std::size_t(n)) : nullptr;
            if (parts[0] == "click")
                keys.select(file, {});
            else if (parts[0] == "shift")
                keys.select(file, Qt::ShiftModifier);
            else if (parts[0] == "control")
                keys.select(file, Qt::ControlModifier);
            else if (parts[0] == "none")
                keys.select(nullptr, {});
            else if (parts[0] == "right")
                QVERIFY(keys.handleKey(TrayShortcutKey::right, {}));
            else if (parts[0] == "left")
                QVERIFY(keys.handleKey(TrayShortcutKey::left, {}));
            else if (parts[0] == "extend")
                QVERIFY(keys.handleKey(n < 0 ? TrayShortcutKey::left : TrayShortcutKey::right, Qt::ShiftModifier));
        }
        QCOMPARE(w.selected(), selected);
        QCOMPARE(w.tray->baseFileIndex().value_or(-1), anchor);
        w.tray->flush();
    }

    // Return begins a rename of the one selected file and, during it, applies the typed
    // name; Escape abandons it; with two files selected Return begins nothing.
    void renameKeys()
    {
        KeyWorld w(2);
        TrayKeyboard& keys = w.tray->keyboard();
        w.tray->trayPageShown(&w.window);
        keys.selectAll();
        QVERIFY(press(&w.window, kReturn));
        QVERIFY(!w.tray->editingFile());

        TrayFile* file = w.tray->files()[1];
        keys.select(file, {});
        QVERIFY(press(&w.window, kReturn));
        QCOMPARE(w.tray->editingFile(), file);
        QCOMPARE(w.tray->editingName(), QStringLiteral("f1.txt"));
        QVERIFY(!press(&w.window, kA, Qt::ControlModifier)); // reaches the rename field
        QVERIFY(press(&w.window, kEscape));
        QVERIFY(!w.tray->editingFile());
        QCOMPARE(file->name(), QStringLiteral("f1.txt"));

        QVERIFY(press(&w.window, kReturn));
        w.tray->setEditing(file, QStringLiteral("renamed"));
        QSignalSpy renamed(file, &TrayFile::renameFinished);
        QVERIFY(press(&w.window, kReturn));
        QVERIFY(!w.tray->editingFile());
        QVERIFY(renamed.wait(5000));
        QCOMPARE(file->name(), QStringLiteral("renamed.txt"));
        QVERIFY(!press(&w.window, kEscape)); // no rename: Escape is never taken
        w.tray->flush();
    }

    // Ctrl+C puts the selection, in the order it was chosen, on the clipboard as file
    // managers take it; with nothing selected the user's clipboard stays as it was; the
    // menu's copy of a file outside the selection copies that file alone.
    void copyPutsTheSelectionOnTheClipboard()
    {
        KeyWorld w(3);
        // A name that is not UTF-8 travels byte for byte.
        w.add(*w.tray, {w.source("caf\xe9 menu.txt")});
        w.tray->trayPageShown(&w.window);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("kept"));
        QVERIFY(!press(&w.window, kC, Qt::ControlModifier));
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));

        const auto url = [&](std::size_t i) { return fileUrlFromPath(w.tray->files()[i]->path()); };
        TrayKeyboard& keys = w.tray->keyboard();
        keys.select(w.tray->files()[3], {});
        keys.select(w.tray->files()[0], Qt::ControlModifier);
        QVERIFY(press(&w.window, kC, Qt::ControlModifier));
        const QMimeData* data = clipboard->mimeData();
        QVERIFY(url(3).contains("caf%E9%20menu.txt"));
        QCOMPARE(data->data("text/uri-list"), url(3) + "\r\n" + url(0) + "\r\n");
        QCOMPARE(data->data("x-special/gnome-copied-files"), "copy\n" + url(3) + "\n" + url(0));
        QCOMPARE(data->urls().size(), 2);

        QVERIFY(w.tray->copySelection(w.tray->files()[1]));
        QCOMPARE(clipboard->mimeData()->data("text/uri-list"), url(1) + "\r\n");
        QVERIFY(w.tray->copySelection(w.tray->files()[0]));
        QCOMPARE(clipboard->mimeData()->data("text/uri-list"), url(3) + "\r\n" + url(0) + "\r\n");
        w.tray->flush();
    }

    // Rows that arrive through an add or leave through a removal carry the files' spring,
    // announced before the rows change; a removal found by the folder watch carries none.
    void rowsCarryTheirAnimation()
    {
        KeyWorld w(0);
        auto* model = qobject_cast<TrayItemsModel*>(w.tray->itemsModel());
        QList<AnimationSpec> seen;
        const auto record = [&] { seen.append(model->lastAnimation()); };
        connect(model, &QAbstractItemModel::rowsInserted, this, record);
        connect(model, &QAbstractItemModel::rowsRemoved, this, record);
        const AnimationSpec spring = AnimationSpec::of({0.5, 1.0});

        w.add(*w.tray, {w.source("a.txt"), w.source("b.txt")});
        w.add(*w.tray, {w.source("c.txt")});
        w.tray->remove(w.tray->files().back());
        QCOMPARE(seen, (QList<AnimationSpec>{spring, spring, spring}));

        seen.clear();
        fs::remove(w.trayFolder / "a.txt");
        fs::remove(w.trayFolder / "b.txt");
        QSignalSpy rescanned(w.tray.get(), &Tray::rescanFinished);
        w.watch.touch();
        w.scheduler.advance(1.0);
        QVERIFY(rescanned.wait(5000));
        QCOMPARE(seen, QList<AnimationSpec>{AnimationSpec{}});
        QCOMPARE(model->filesDuration(), int(std::lround(Spring{0.5, 1.0}.settlingDuration() * 1000)));
        QCOMPARE(model->filesEasing().valueForProgress(1.0), 1.0);
        w.tray->flush();
    }
};

TARVIK_TEST_MAIN(TestTrayKeyboard)
#include "test_tray_keyboard.moc"
