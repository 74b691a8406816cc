// The Nook row's pure rules: the drop slot, the row with a drag, the commits and the
// catalogue's packing, and the keyed row model that keeps its widgets through a reorder
// and tells the row which spring each change moves in.
#include "nook/nook_rules.h"
#include "nook/views/nook_row_model.h"
#include "nook/widget_edit_session.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace tarvik;
using namespace tarvik::nook;
using W = NookWidget;
using Widgets = std::vector<NookWidget>;
using Index = std::optional<int>;

// The aliases used as data columns below have to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Widgets)
Q_DECLARE_METATYPE(Index)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Joins the keys in row order, so one string comparison checks the items, their order and the
// placeholder's place together.
QString describe(const std::vector<LayoutItem>& items)
{
    QStringList out;
    for (const LayoutItem& i : items)
        out << i.key();
    return out.join(',');
}

} // namespace

class NookRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty Index means that the point proposes no slot.
    void proposedIndex_data()
    {
        QTest::addColumn<std::vector<double>>("widths");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<Index>("expected");
        // Container 1000: an empty row's zone is 160 wide plus 56 each side: x 364...636.
        QTest::newRow("empty row, inside") << std::vector<double>{} << QPointF(500, 100) << Index(0);
        // The zone includes its left edge and excludes its right one: 500 - 80 - 56 = 364 is in,
        // 500 + 80 + 56 = 636 is out.
        QTest::newRow("left edge in") << std::vector<double>{} << QPointF(364, 0) << Index(0);
        QTest::newRow("right edge out") << std::vector<double>{} << QPointF(636, 5) << Index();
        QTest::newRow("bottom edge out") << std::vector<double>{} << QPointF(500, 210) << Index();
        QTest::newRow("above out") << std::vector<double>{} << QPointF(500, -0.5) << Index();
        // Slots 200 + 200 centred: 300...500...700, midpoints 400 and 600.
        QTest::newRow("left of first midpoint") << std::vector<double>{200, 200} << QPointF(399, 50) << Index(0);
        // The index is the number of midpoints at or left of the pointer: 399 has none, 400 has
        // one and 650 has both.
        QTest::newRow("on a midpoint goes after") << std::vector<double>{200, 200} << QPointF(400, 50) << Index(1);
        QTest::newRow("past the last midpoint appends") << std::vector<double>{200, 200} << QPointF(650, 50) << Index(2);
        // NaN compares false with everything, so a plain range check could let it through or give
        // it a slot by accident.
        QTest::newRow("NaN") << std::vector<double>{200} << QPointF(std::nan(""), 50) << Index();
    }
    void proposedIndex()
    {
        QFETCH(std::vector<double>, widths);
        QFETCH(QPointF, p);
        QFETCH(Index, expected);
        // The qualifier is needed: inside this class the bare name finds the test slot, which
        // hides the function under test.
        QCOMPARE(nook::proposedIndex(p, 1000, widths), expected);
    }

    // In the rows dragged from the Nook, the widget's own item stays in the list at its old
    // position, 1, and only the placeholder moves. With no index the placeholder stands right
    // after it.
    void layout_data()
    {
        QTest::addColumn<bool>("fromNook");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<Index>("proposed");
        QTest::addColumn<QString>("expected");
        // Base row: calendar, media, timer (A, B, C).
        QTest::newRow("B out, no index") << true << int(W::media) << Index()
                                         << "widget-calendar,widget-media,placeholder-media,widget-timer";
        QTest::newRow("B to 0") << true << int(W::media) << Index(0)
                                << "placeholder-media,widget-media,widget-calendar,widget-timer";
        // Index 9 is beyond the two widgets left without media, so the placeholder goes to the
        // end.
        QTest::newRow("B past the end") << true << int(W::media) << Index(9)
                                        << "widget-calendar,widget-media,widget-timer,placeholder-media";
        // A catalogue tile has no item of its own in the row: it adds just a placeholder, and
        // outside the zone not even that.
        QTest::newRow("catalogue notes at 1") << false << int(W::notes) << Index(1)
                                              << "widget-calendar,placeholder-notes,widget-media,widget-timer";
        QTest::newRow("catalogue outside") << false << int(W::notes) << Index()
                                           << "widget-calendar,widget-media,widget-timer";
    }
    void layout()
    {
        QFETCH(bool, fromNook);
        QFETCH(int, dragged);
        QFETCH(Index, proposed);
        QFETCH(QString, expected);
        const Widgets base{W::calendar, W::media, W::timer};
        QCOMPARE(describe(layoutItems(base, DragFacts{W(dragged), fromNook}, proposed)), expected);
    }

    // Positions skip placeholders and the dragged-out widget; dividers follow them.
    void positionsAndDividers()
    {
        const Widgets abc{W::calendar, W::media, W::timer};
        auto rows = NookRowModel::rowsFor(abc, nullptr, true);
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].position, int(ArrayPosition::first));
        QCOMPARE(rows[1].position, int(ArrayPosition::middle));
        QCOMPARE(rows[2].position, int(ArrayPosition::last));
        // A divider follows a widget only when another one comes after it, so the last has none
        // even with dividers on.
        QVERIFY(rows[0].divider && rows[1].divider && !rows[2].divider);
        rows = NookRowModel::rowsFor(abc, nullptr, false);
        QVERIFY(!rows[0].divider && !rows[1].divider);
        rows = NookRowModel::rowsFor({W::media}, nullptr, true);
        QCOMPARE(rows[0].position, int(ArrayPosition::single));
        QVERIFY(!rows[0].divider);
        // quickApps takes a slot and counts among the visible widgets.
        rows = NookRowModel::rowsFor({W::media, W::quickApps}, nullptr, true);
        // Media is first here and not single, which shows that quickApps was counted.
        QCOMPARE(rows[0].position, int(ArrayPosition::first));
        QVERIFY(rows[0].divider);
        // A hand-edited list shows each kind once.
        rows = NookRowModel::rowsFor({W::mirror, W::media, W::mirror}, nullptr, true);
        QCOMPARE(rows.size(), size_t(2));
    }

    // The index refers to the list with the dragged widget already taken out. For "B after C",
    // removing media leaves calendar and timer, and 2 is the end of those.
    void commits_data()
    {
        QTest::addColumn<Widgets>("stored");
        QTest::addColumn<bool>("fromNook");
        QTest::addColumn<Index>("index");
        QTest::addColumn<std::optional<Widgets>>("expected");
        const Widgets abc{W::calendar, W::media, W::timer};
        QTest::newRow("B after C") << abc << true << Index(2) << std::optional(Widgets{W::calendar, W::timer, W::media});
        QTest::newRow("B out") << abc << true << Index() << std::optional(Widgets{W::calendar, W::timer});
        QTest::newRow("B past the end") << abc << true << Index(7) << std::optional(Widgets{W::calendar, W::timer, W::media});
        // Both copies are taken out before one is put back at 0, so a doubled entry is mended by
        // the drop.
        QTest::newRow("B twice, once back") << Widgets{W::media, W::calendar, W::media} << true << Index(0)
                                            << std::optional(Widgets{W::media, W::calendar});
        // A negative index is raised to 0, just as one past the end is lowered to it.
        QTest::newRow("tile in first") << Widgets{W::calendar} << false << Index(-3)
                                       << std::optional(Widgets{W::media, W::calendar});
        // An empty result means that there is nothing to write, which differs from a list equal to
        // the stored one. A kind already in the row is not added a second time.
        QTest::newRow("tile outside") << abc << false << Index() << std::optional<Widgets>();
        QTest::newRow("tile already stored") << abc << false << Index(0) << std::optional<Widgets>();
    }
    void commits()
    {
        QFETCH(Widgets, stored);
        QFETCH(bool, fromNook);
        QFETCH(Index, index);
        QFETCH(std::optional<Widgets>, expected);
        // Both branches give an optional list, so one comparison covers a drop that writes and one
        // that does not.
        const auto result = fromNook ? std::optional(commitNookDrop(stored, W::media, index))
                                     : commitCatalogDrop(stored, W::media, index);
        QCOMPARE(result, expected);
    }

    void catalogueRows()
    {
        // The catalogue does not offer quickApps, though a stored row may hold it.
        QCOMPARE(catalogWidgets(), (Widgets{W::calendar, W::media, W::shortcuts, W::mirror, W::notes, W::todoList, W::timer}));
        // The default widths: 892 pt, 792 pt, then the timer alone.
        using Rows = std::vector<std::vector<int>>;
        // The result holds indices into the widths. Each tile after the first costs its width and
        // 96 more, up to 1000 in a row: 250 + 250 + 200 + 2 x 96 = 892, and the 150 tile would
        // make it 1138, so it starts the next row.
        QCOMPARE(catalogRows({250, 250, 200, 150, 250, 200, 200}), (Rows{{0, 1, 2}, {3, 4, 5}, {6}}));
        QCOMPARE(catalogRows({452, 452}), (Rows{{0, 1}}));    // exactly 1000
        QCOMPARE(catalogRows({452, 453}), (Rows{{0}, {1}})); // 1001
        // No tiles give no rows, not one empty row.
        QCOMPARE(catalogRows({}), Rows{});
    }

    void sizes()
    {
        // The largest count ends at the 5000 ceiling instead of overflowing, and a negative one at
        // the floor of 50.
        QCOMPARE(cellsToPoints(std::numeric_limits<qint64>::max()), 5000.0);
        QCOMPARE(cellsToPoints(-4), 50.0);
        QCOMPARE(nookHeightPoints(2), 125.0);
    }

    // A reorder moves the widget's row: nothing is removed and made anew.
    void rowModelMovesKeepRows()
    {
        NookRowModel model;
        model.setEnabledWidgets({"calendar", "media", "timer"});
        // The spies are attached after the first fill, so the rows inserted by it are not counted.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        model.setEnabledWidgets({"calendar", "timer", "media"});
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        // How many moves lead to the new order is left open; the resulting order is checked below.
        QVERIFY(moved.count() >= 1);
        QStringList keys;
        for (int i = 0; i < model.rowCount(); ++i)
            keys << model.data(model.index(i), NookRowModel::WidgetRole).toString();
        QCOMPARE(keys, (QStringList{"calendar", "timer", "media"}));
        model.setEnabledWidgets({});
        QVERIFY(model.empty());
    }

    // Each change of the row, as one drag after another makes them, and the animation it
    // announces (none announced: the row did not change).
    void rowModelAnnouncesEachChangesSpring()
    {
        tarvik::testing::TestServices services;
        NookSettings nook;
        nook.enabledWidgets = {W::calendar, W::timer, W::todoList};
        // The store has to hold the same row as the model, because the drops below are committed
        // to it.
        QVERIFY(nookSettingsKey().write(nook, *services.defaults));
        QList<AnimationSpec> announced;
        // The empty last argument leaves out the haptic callback, which plays no part here.
        WidgetEditSession session(services.scheduler, *services.defaults, {});
        NookRowModel model;
        model.setEnabledWidgets({"calendar", "timer", "todoList"});
        model.setSession(&session);
        model.setEditing(true);
        // The animation is read while the model's signal is being delivered, so the model must set
        // it before it emits; setting it afterwards would record the previous change's spring.
        const auto note = [&] { announced << model.lastAnimation(); };
        connect(&model, &QAbstractItemModel::rowsInserted, this, note);
        connect(&model, &QAbstractItemModel::rowsRemoved, this, note);
        connect(&model, &QAbstractItemModel::rowsMoved, this, note);
        connect(&model, &QAbstractItemModel::dataChanged, this, note);
        // The card's centre is (575, 60). A move passes the pointer's distance from it as the
        // translation, so (800, 50) gives (225, -10).
        const QRectF rect(475, 10, 200, 100);
        // A 1200 pt screen: without the timer the row is calendar (250), to-dos (200) from
        // x 375; with neither timer nor to-dos, calendar alone from x 475.
        const auto move = [&](QPointF to) { session.updateDrag(to, to - rect.center(), 1200); };
        // Advances virtual time by the commit delay, so the order is written without any real
        // waiting.
        const auto commit = [&] { services.scheduler.advance(WidgetEditSession::kCommitDelay); };
        // A default AnimationSpec says that a change was announced without animation. That is not
        // the same as an empty optional, which says that no change was announced at all.
        const std::optional<AnimationSpec> none = AnimationSpec{}, slot = WidgetEditSession::indexAnimation(),
                                           fade = WidgetEditSession::commitAnimation(),
                                           stored = NookRowModel::storedOrderAnimation();
        // The steps build on each other and must stay in this order. Without the timer the
        // midpoints are 500 and 725, so x 800 and 810 both mean slot 2 and the second move is
        // silent. With calendar alone, x 450 lies in the 56 pt margin left of 475 and means slot
        // 0. The first stored order is silent too, since the row already shows it.
        const struct {
            const char* change;
            std::function<void()> make;
            std::optional<AnimationSpec> animation; // nothing: no change announced
        } steps[] = {
            {"the timer is picked up", [&] { session.beginDrag(W::timer, true, {W::calendar, W::timer, W::todoList}, rect); }, none},
            {"into the last slot", [&] { move({800, 50}); }, slot},
            {"a move within it", [&] { move({810, 60}); }, std::nullopt},
            {"out of the zone", [&] { move({600, 500}); }, slot},
            {"let go outside: removed", [&] { session.releaseNookDrag(); commit(); }, fade},
            {"the stored order arrives", [&] { model.setEnabledWidgets({"calendar", "todoList"}); }, std::nullopt},
            {"the to-dos are picked up", [&] { session.beginDrag(W::todoList, true, {W::calendar, W::todoList}, rect); }, none},
            {"into the first slot", [&] { move({450, 50}); }, slot},
            // Written at once, as when the editor closes during the flight.
            {"dropped on the slot", [&] { session.setPlaceholderRect(rect); session.releaseNookDrag(); session.flushPendingCommit(); }, none},
            {"an order arriving meanwhile", [&] { model.setEnabledWidgets({"calendar"}); }, none},
            {"a stored order later", [&] { services.scheduler.runPending(); model.setEnabledWidgets({"timer", "calendar"}); }, stored},
        };
        for (const auto& step : steps) {
            // Clearing first makes the checks below see just what this step announced.
            announced.clear();
            step.make();
            if (!step.animation) {
                QVERIFY2(announced.isEmpty(), step.change);
                continue;
            }
            QVERIFY2(!announced.isEmpty(), step.change);
            // One change may emit several signals, for example a move and a data change, and they
            // must all carry the same spring or parts of the row would move differently. The
            // step's name is the failure message, as the loop hides which one failed.
            for (const AnimationSpec& a : std::as_const(announced))
                QVERIFY2(a == *step.animation, step.change);
        }
    }
};

TARVIK_TEST_GUILESS_MAIN(NookRulesTest)
#include "test_nook_rules.moc"
