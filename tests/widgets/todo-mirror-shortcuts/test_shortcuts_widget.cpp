/*
 * Runs the shortcuts widget model against an in-memory application catalog, and checks the layout
 * functions behind it on their own. In the model tests a ShortcutsManager reads the catalog, the
 * model combines that listing with the chosen names, and a hand-driven clock decides when a
 * listing is due. The order there is to set the prefs, call appeared(), wait for layoutChanged and
 * then compare the rows. The grid and corner tests need none of this: they pass plain values in
 * and compare what comes back.
 */
#include "fake_scheduler.h"
#include "platform/application_catalog.h"
#include "settings-model/settings_inner_path.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_layout.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_widget_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;
namespace layout = tarvik::shortcuts_layout;

namespace {
// Builds its listing from names at the time of the call, so a test can change the library between
// two listings by assigning names through the shared pointer it keeps.
struct Library final : ApplicationCatalog {
    QStringList names;
    Listing list() const override
    {
        Listing l{true, {}, {}};
        for (const auto& n : names)
            l.applications.append({n, {"/bin/true"}, n});
        return l;
    }
};
using Corner = std::optional<ArrayPosition>;
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestShortcutsWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Before a listing exists the chosen names appear exactly as stored. After one, they are
    // filtered and matched against the library.
    void namesShownBeforeAndAfterTheFirstListing()
    {
        FakeScheduler clock;
        auto library = std::make_shared<Library>();
        library->names = {"Backup", "Mail"};
        ShortcutsManager manager(library, clock, QLocale(QLocale::English));
        SettingsInnerPath path;
        ShortcutsWidgetModel model(&manager, &clock, &path, {});
        ShortcutsWidgetSettings prefs;
        prefs.shortcutButtonWidth = NookGrid::Point{2};
        // "Deleted" is not in the library, and "backup" and "Backup" both match its "Backup". The
        // four names therefore shrink to two, in the chosen order and with the library's spelling.
        prefs.shortcutsToDisplay = {"Mail", "Deleted", "backup", "Backup"};
        model.setPrefs(prefs);
        QCOMPARE(model.topRow(), (QStringList{"Mail", "Deleted"}));
        QCOMPARE(model.bottomRow(), (QStringList{"backup", "Backup"}));

        // The spy must exist before appeared(), and wait() needs a signal emitted while it is
        // waiting, so the listing has to arrive through the event loop.
        QSignalSpy changed(&model, &ShortcutsWidgetModel::layoutChanged);
        model.appeared();
        QVERIFY(changed.wait(5000));
        QCOMPARE(model.topRow(), (QStringList{"Mail", "Backup"}));
        QVERIFY(model.bottomRow().isEmpty());

        // Back once a later listing has it again; an empty library shows the empty state.
        library->names = {"Deleted"};
        // Without this step the last listing would still be recent, and appeared() would have no
        // reason to ask for another.
        clock.advance(ShortcutsManager::refreshInterval);
        model.appeared();
        QVERIFY(changed.wait(5000));
        // The prefs were not set again, so this name can only come back if filtering left the
        // stored choice alone.
        QCOMPARE(model.topRow(), QStringList{"Deleted"});
        library->names = {};
        clock.advance(ShortcutsManager::refreshInterval);
        model.appeared();
        QVERIFY(changed.wait(5000));
        QVERIFY(model.showsEmptyState());
    }

    void grid_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("buttonWidth");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<bool>("empty");
        QTest::newRow("defaults: empty state") << qint64(4) << qint64(4) << 0 << 0 << 0 << true;
        // 4 / 2 gives two columns, so two rows hold four names and the fifth is left out.
        QTest::newRow("width 2, five names") << qint64(4) << qint64(2) << 5 << 2 << 2 << false;
        QTest::newRow("width 3: one per row") << qint64(4) << qint64(3) << 3 << 1 << 1 << false;
        // 2 / 4 gives no column, so nothing fits. The empty state stays off because it depends on
        // names being chosen, not on room for them.
        QTest::newRow("button wider than widget: nothing") << qint64(2) << qint64(4) << 2 << 0 << 0 << false;
        QTest::newRow("stored width 0 reads as 4") << qint64(8) << qint64(0) << 3 << 2 << 1 << false;
        QTest::newRow("stored width -1 reads as 4") << qint64(4) << qint64(-1) << 3 << 1 << 1 << false;
    }
    void grid()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, buttonWidth);
        QFETCH(int, chosen);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(bool, empty);
        QStringList names;
        for (int i = 0; i < chosen; ++i)
            names << QString::number(i);
        const auto g = layout::grid(names, layout::columns(NookGrid::Size::cells(width, 2), NookGrid::Point{buttonWidth}));
        QCOMPARE(g.top.size(), top);
        QCOMPARE(g.bottom.size(), bottom);
        QCOMPARE(g.showsEmptyState, empty);
        // The largest possible width must also give zero columns, so the calculation may not
        // overflow on it.
        QCOMPARE(layout::columns(NookGrid::Size::cells(4, 2), NookGrid::Point{std::numeric_limits<qint64>::max()}), 0);
    }

    void corners_data()
    {
        QTest::addColumn<bool>("bottomRow");
        QTest::addColumn<int>("widget");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<Corner>>("expected");
        const Corner none;
        const Corner first = ArrayPosition::first, middle = ArrayPosition::middle, last = ArrayPosition::last,
                     single = ArrayPosition::single;
        QTest::newRow("top row") << false << int(ArrayPosition::single) << 2 << QList<Corner>{none, none};
        QTest::newRow("middle widget") << true << int(ArrayPosition::middle) << 2 << QList<Corner>{none, none};
        QTest::newRow("single, three") << true << int(ArrayPosition::single) << 3 << QList<Corner>{first, middle, last};
        // A lone button takes over the widget's own position, so it stays first here and single in
        // the next row. With more buttons the position follows the index in the row.
        QTest::newRow("first, one") << true << int(ArrayPosition::first) << 1 << QList<Corner>{first};
        QTest::newRow("single, one") << true << int(ArrayPosition::single) << 1 << QList<Corner>{single};
        QTest::newRow("first, two") << true << int(ArrayPosition::first) << 2 << QList<Corner>{first, last};
    }
    void corners()
    {
        QFETCH(bool, bottomRow);
        QFETCH(int, widget);
        QFETCH(int, count);
        QFETCH(QList<Corner>, expected);
        for (int i = 0; i < count; ++i)
            QCOMPARE(layout::roundCorner(bottomRow, ArrayPosition(widget), i, count), expected.at(i));
    }

    void buttonRadii()
    {
        using C = layout::Corners;
        // The third and fourth radii follow the array position: single changes both, first only
        // the third, last only the fourth, and middle neither.
        QCOMPARE(layout::buttonCorners(ArrayPosition::single, 12, false, 46), (C{18, 18, 28, 28}));
        QCOMPARE(layout::buttonCorners(ArrayPosition::first, 12, false, 46), (C{18, 18, 28, 18}));
        QCOMPARE(layout::buttonCorners(ArrayPosition::middle, 12, false, 46), (C{18, 18, 18, 18}));
        // Glass default padding 48: the outer corner is square.
        QCOMPARE(layout::buttonCorners(ArrayPosition::last, 48, false, 46), (C{18, 18, 18, 0}));
        // With the flag set and no array position, each radius is half of 46.
        QCOMPARE(layout::buttonCorners(std::nullopt, 12, true, 46), (C{23, 23, 23, 23}));
    }

    void chooseShortcutsOpensTheSecondNookTab()
    {
        FakeScheduler clock;
        ShortcutsManager manager(std::make_shared<Library>(), clock, QLocale(QLocale::English));
        SettingsInnerPath path;
        int haptics = 0;
        ShortcutsWidgetModel model(&manager, &clock, &path, [&] { ++haptics; });
        QSignalSpy open(&model, &ShortcutsWidgetModel::openSettingsRequested);
        model.chooseShortcuts();
        QCOMPARE(haptics, 1);
        // The index counts from zero, so 1 is the second tab. It is already set before the request
        // to open settings goes out on the next turn.
        QCOMPARE(path.tabIndex(), 1);
        QCOMPARE(open.count(), 0);
        clock.runPending();
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("nook"));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestShortcutsWidget)
#include "test_shortcuts_widget.moc"
