// The enable-and-order picker on a real settings binding and virtual time: enabling and
// disabling, flights and their landing, the strip's order, the set form, and the rules of
// the reordering strip, the Shortcuts columns, the tray range and the HUD lock.
#include "settings-model/settings_keys.h"
#include "settings-window/enable_order_picker.h"
#include "settings-window/hud_toggle_lock.h"
#include "settings-window/pane_texts.h"
#include "settings-window/settings_environment.h"
#include "settings-window/widget_reorder_rules.h"
#include "test_services.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::FakeScheduler;
using tarvik::testing::TestServices;

namespace {
QStringList storedWidgets(UserDefaults& store)
{
    QStringList out;
    for (NookWidget w : nookSettingsKey().read(store).enabledWidgets)
        out << json::rawValue(w);
    return out;
}

const QStringList kWidgets{"calendar", "media", "shortcuts", "mirror", "notes", "quickApps", "todoList", "timer"};

// A live picker over the stored Nook widgets.
struct PickerFixture {
    TestServices services;
    FakeScheduler scheduler;
    std::unique_ptr<QObject> binding{makeSettingsBinding("nookSettings", nullptr, *services.defaults)};
    std::unique_ptr<EnableOrderPicker> picker = std::make_unique<EnableOrderPicker>();

    PickerFixture()
    {
        picker->setProperty("field", "enabledWidgets");
        picker->setProperty("live", true);
        picker->setScheduler(&scheduler);
        picker->setElements(kWidgets);
        picker->setBinding(binding.get());
    }
    UserDefaults& store() { return *services.defaults; }
};
} // namespace

class EnableOrderPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheStoredList()
    {
        PickerFixture f;
        QCOMPARE(f.picker->localActive(), QStringList({"media", "shortcuts", "mirror"}));
        QCOMPARE(f.picker->stripList(), QStringList({"calendar", "notes", "quickApps", "todoList", "timer"}));
        QCOMPARE(f.picker->selected(), QString("calendar"));
    }

    // Enabling what is on, or disabling what is off, changes and writes nothing.
    void noOpChangesWriteNothing()
    {
        PickerFixture f;
        QSignalSpy written(f.binding.get(), SIGNAL(valueChanged()));
        QSignalSpy local(f.picker.get(), &EnableOrderPicker::localActiveChanged);
        f.picker->setActive("media", true);
        f.picker->setActive("notes", false);
        QCOMPARE(written.count(), 0);
        QCOMPARE(local.count(), 0);
        QVERIFY(f.picker->flying().isEmpty());
    }

    // Without a drawn chip (or with reduce motion) the change is stored at once, no flight.
    void withoutAFrameStoresAtOnce_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("chipDrawn");
        QTest::newRow("never drawn") << false << false;
        QTest::newRow("reduce motion") << true << true;
    }
    void withoutAFrameStoresAtOnce()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(bool, chipDrawn);
        PickerFixture f;
        f.picker->setProperty("reduceMotion", reduceMotion);
        if (chipDrawn)
            f.picker->report("todoList", false, QRectF(0, 0, 200, 50));
        f.picker->setActive("todoList", true);
        QVERIFY(f.picker->flying().isEmpty());
        QCOMPARE(storedWidgets(f.store()), QStringList({"media", "shortcuts", "mirror", "todoList"}));
    }

    // Live mode: the chip leaves the strip at once, the store waits for the landing; the
    // destination's first report aims the flight on the next turn, a new frame re-aims it.
    void flightLandsThenStores()
    {
        PickerFixture f;
        f.picker->report("todoList", false, QRectF(10, 10, 200, 50));
        f.picker->setActive("todoList", true);
        QCOMPARE(f.picker->flying(), QStringList({"todoList"}));
        QVERIFY(!f.picker->stripList().contains("todoList"));
        QCOMPARE(storedWidgets(f.store()), QStringList({"media", "shortcuts", "mirror"}));

        f.picker->report("todoList", false, QRectF(20, 10, 200, 50)); // the item it leaves
        f.picker->report("todoList", true, QRectF(300, 100, 80, 80));
        f.picker->report("todoList", true, QRectF(310, 100, 80, 80)); // before the first aim ran
        QCOMPARE(f.picker->flight("todoList")->generation, 0);
        f.scheduler.advance(0);
        QCOMPARE(f.picker->flight("todoList")->generation, 2);
        QCOMPARE(f.picker->flight("todoList")->to, QRectF(310, 100, 80, 80));
        f.picker->report("todoList", true, QRectF(310, 100, 80, 80)); // same frame: nothing
        QCOMPARE(f.picker->flight("todoList")->generation, 2);
        f.picker->report("todoList", true, QRectF(320, 100, 80, 80)); // landed: at once
        QCOMPARE(f.picker->flight("todoList")->generation, 3);

        f.picker->land("todoList", 2); // a stale completion
        QVERIFY(f.picker->flight("todoList"));
        f.picker->land("todoList", 3);
        QVERIFY(f.picker->flying().isEmpty());
        QCOMPARE(storedWidgets(f.store()), QStringList({"media", "shortcuts", "mirror", "todoList"}));
        f.scheduler.advance(2); // the time-out finds nothing
        QCOMPARE(storedWidgets(f.store()), QStringList({"media", "shortcuts", "mirror", "todoList"}));
    }

    // A destination that never reports ends the flight after 1.2 s; two flights at once.
    void timeOutLandsUnaimedFlights()
    {
        PickerFixture f;
        f.picker->report("notes", false, QRectF(0, 0, 200, 50));
        f.picker->report("mirror", true, QRectF(0, 100, 60, 80));
        f.picker->setActive("notes", true);
        f.picker->setActive("mirror", false);
        QCOMPARE(f.picker->flying(), QStringList({"notes", "mirror"}));
        QCOMPARE(f.picker->arriving(), QString("mirror"));
        f.scheduler.advance(1.1);
        QCOMPARE(f.picker->flying().size(), 2);
        f.scheduler.advance(0.2);
        QVERIFY(f.picker->flying().isEmpty());
        QVERIFY(f.picker->arriving().isEmpty());
        QCOMPARE(storedWidgets(f.store()), QStringList({"media", "shortcuts", "notes"}));
    }

    // Torn down mid-flight, the picker stores what the user chose.
    void tornDownMidFlightStores()
    {
        PickerFixture f;
        f.picker->report("timer", false, QRectF(0, 0, 200, 50));
        f.picker->setActive("timer", true);
        f.picker.reset();
        QCOMPARE(storedWidgets(f.store()), QStringList({"media", "shortcuts", "mirror", "timer"}));
        f.scheduler.advance(2);
    }

    // Changes from elsewhere reach the working list in live mode only.
    void outsideChangesFollowInLiveModeOnly()
    {
        PickerFixture f;
        NookSettings nook = nookSettingsKey().read(f.store());
        nook.enabledWidgets = {NookWidget::timer};
        QVERIFY(nookSettingsKey().write(nook, f.store()));
        QCOMPARE(f.picker->localActive(), QStringList({"timer"}));

        TestServices services;
        std::unique_ptr<QObject> binding(makeSettingsBinding("liveActivitiesSettings", nullptr, *services.defaults));
        EnableOrderPicker sw;
        sw.setProperty("field", "enabledLiveActivities");
        sw.setProperty("setForm", true);
        sw.setElements({"media", "tray", "calendar", "updateAvailable", "bluetoothDevice", "batteryVisualizer"});
        sw.setBinding(binding.get());
        QVERIFY(sw.localActive().isEmpty());
        LiveActivitiesSettings la = liveActivitiesSettingsKey().read(*services.defaults);
        la.enabledLiveActivities = {LiveActivity::calendar};
        QVERIFY(liveActivitiesSettingsKey().write(la, *services.defaults));
        QVERIFY(sw.localActive().isEmpty());
        QCOMPARE(sw.stored(), QStringList({"calendar"}));
    }

    // The set form: on and off restore the set; a kind it does not offer stays.
    void setFormKeepsWhatItDoesNotOffer()
    {
        TestServices services;
        LiveActivitiesSettings la;
        la.enabledLiveActivities = {LiveActivity::media, LiveActivity::timerExpired};
        QVERIFY(liveActivitiesSettingsKey().write(la, *services.defaults));
        std::unique_ptr<QObject> binding(makeSettingsBinding("liveActivitiesSettings", nullptr, *services.defaults));
        EnableOrderPicker sw;
        sw.setProperty("field", "enabledLiveActivities");
        sw.setProperty("setForm", true);
        sw.setProperty("catalogue", QStringList{"media", "tray", "calendar", "updateAvailable", "bluetoothDevice",
                                                "batteryVisualizer", "timerExpired"});
        sw.setElements({"media", "tray", "calendar", "updateAvailable", "bluetoothDevice", "batteryVisualizer"});
        sw.setBinding(binding.get());
        const auto before = liveActivitiesSettingsKey().read(*services.defaults).enabledLiveActivities;
        sw.setActive("calendar", true);
        QVERIFY(liveActivitiesSettingsKey().read(*services.defaults).enabledLiveActivities.count(LiveActivity::calendar));
        sw.setActive("calendar", false);
        QCOMPARE(liveActivitiesSettingsKey().read(*services.defaults).enabledLiveActivities, before);
        sw.setActive("media", false);
        QCOMPARE(liveActivitiesSettingsKey().read(*services.defaults).enabledLiveActivities,
                 std::set<LiveActivity>({LiveActivity::timerExpired}));
    }

    // Where a disabled chip goes back: after the last chip left of the visible centre.
    void insertionIndex_data()
    {
        QTest::addColumn<bool>("stripDrawn");
        QTest::addColumn<bool>("allChipsDrawn");
        QTest::addColumn<double>("stripX");
        QTest::addColumn<int>("index");
        QTest::newRow("no strip frame") << false << true << 0.0 << 0;
        QTest::newRow("a chip never drawn") << true << false << 0.0 << 0;
        QTest::newRow("centre after b") << true << true << 0.0 << 2;
        QTest::newRow("scrolled past c") << true << true << 300.0 << 3;
        QTest::newRow("left of every chip") << true << true << -400.0 << 0;
    }
    void insertionIndex()
    {
        QFETCH(bool, stripDrawn);
        QFETCH(bool, allChipsDrawn);
        QFETCH(double, stripX);
        QFETCH(int, index);
        PickerFrames frames;
        if (stripDrawn)
            frames.strip = QRectF(stripX, 0, 500, 50); // centre at stripX + 250
        const QStringList order{"a", "b", "c", "d"};
        for (int i = 0; i < order.size(); ++i)
            if (allChipsDrawn || i != 2)
                frames.rects.insert({order[i], false}, QRectF(i * 210 - 100, 0, 200, 50));
        QCOMPARE(picker_rules::insertionIndex("x", order, {}, frames), index);
    }

    void ghostBump_data()
    {
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("bump");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("half-way") << 0.5 << 1.0;
        QTest::newRow("end") << 1.0 << 0.0;
    }
    void ghostBump()
    {
        QFETCH(double, along);
        QFETCH(double, bump);
        const QRectF from(0, 0, 200, 50), to(400, 300, 100, 100);
        const QRectF at(along * 400, along * 300, 200 - along * 100, 50 + along * 50);
        QVERIFY(qAbs(picker_rules::ghostBump(at, from, to) - bump) < 1e-9);
        QCOMPARE(picker_rules::ghostBump(QRectF(0.5, 0, 200, 50), from, QRectF(0.5, 0.5, 200, 50)), 0.0);
    }

    // The reordering strip: tiles and gaps fill 500 pt; arrows at the ends; moves.
    void reorderStrip()
    {
        QCOMPARE(reorder_rules::unit({5, 3}), 61.5);
        QCOMPARE(reorder_rules::unit({}), 0.0);
        QCOMPARE(reorder_rules::unit({0, 0}), 0.0);
        QCOMPARE(reorder_rules::unit({5}), 100.0);
        QVERIFY(!reorder_rules::hasLeft(0, 1) && !reorder_rules::hasRight(0, 1));
        QVERIFY(!reorder_rules::hasLeft(0, 3) && reorder_rules::hasRight(0, 3));
        QVERIFY(reorder_rules::hasLeft(2, 3) && !reorder_rules::hasRight(2, 3));
        QCOMPARE(reorder_rules::moved({"a", "b", "c"}, 1, -1), QStringList({"b", "a", "c"}));
        QCOMPARE(reorder_rules::moved({"a", "b", "c"}, 2, 1), QStringList({"a", "b", "c"}));
        QCOMPARE(reorder_rules::moved({"a", "b", "c"}, 7, -1), QStringList({"a", "b", "c"}));
    }

    void shortcutColumns_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("kept");
        QTest::newRow("12/6 to 10") << qint64(10) << qint64(6) << qint64(5);
        QTest::newRow("12/6 to 9: tie to the smaller") << qint64(9) << qint64(6) << qint64(3);
        QTest::newRow("prime") << qint64(7) << qint64(4) << qint64(7);
        QTest::newRow("still divides") << qint64(12) << qint64(6) << qint64(6);
        QTest::newRow("width 0 clamped to 2") << qint64(0) << qint64(4) << qint64(2);
        QTest::newRow("button width 0 repaired") << qint64(8) << qint64(0) << qint64(2);
        QTest::newRow("width 40 clamped to 16") << qint64(40) << qint64(5) << qint64(4);
    }
    void shortcutColumns()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, current);
        QFETCH(qint64, kept);
        QCOMPARE(pane_rules::shortcutButtonWidthFor(width, current), kept);
    }

    void columnLabelsAndTexts()
    {
        QCOMPARE(pane_rules::columnLabel(4, 2), QString("2 Columns"));
        QCOMPARE(pane_rules::columnLabel(4, 4), QString("1 Column"));
        QCOMPARE(pane_rules::columnLabel(16, 2), QString("8"));
        QCOMPARE(pane_rules::columnLabel(7, 7), QString("1 Column"));
        QCOMPARE(pane_rules::autoArchiveLabel(0), QString("Auto-archive after never"));
        QCOMPARE(pane_rules::autoArchiveLabel(1), QString("Auto-archive after 1 day"));
        QCOMPARE(pane_rules::autoArchiveLabel(7), QString("Auto-archive after 7 days"));
        QCOMPARE(pane_rules::filteredShortcuts({"Alpha", "beta", "Gamma"}, "  A "),
                 QStringList({"Alpha", "beta", "Gamma"}));
        QCOMPARE(pane_rules::filteredShortcuts({"Alpha", "beta", "Gamma"}, "ET"), QStringList({"beta"}));
    }

    // The tray slider never inverts: seven widgets total 30 cells.
    void trayRange()
    {
        QCOMPARE(settings_panes::trayWidthLower(12), 12);
        QCOMPARE(settings_panes::trayWidthLower(0), 0);
        QCOMPARE(settings_panes::trayWidthLower(30), 24);
    }

    // Each change of the HUD switch locks it for 2 s; off stops the listener once; an
    // earlier unlock never ends a newer lock.
    void hudLock()
    {
        TestServices services;
        FakeScheduler scheduler;
        std::unique_ptr<QObject> binding(makeSettingsBinding("liveActivitiesSettings", nullptr, *services.defaults));
        HudToggleLock lock;
        lock.setScheduler(&scheduler);
        lock.setBinding(binding.get());
        QSignalSpy stops(&lock, &HudToggleLock::stopListener);
        QVERIFY(!lock.locked());
        LiveActivitiesSettings la = liveActivitiesSettingsKey().read(*services.defaults);
        la.enableHUDReplacement = true;
        QVERIFY(liveActivitiesSettingsKey().write(la, *services.defaults));
        QVERIFY(lock.locked());
        QCOMPARE(stops.count(), 0);
        scheduler.advance(1.5);
        la.enableHUDReplacement = false;
        QVERIFY(liveActivitiesSettingsKey().write(la, *services.defaults));
        QCOMPARE(stops.count(), 1);
        scheduler.advance(0.6); // the first change's unlock is stale
        QVERIFY(lock.locked());
        la.inactivityTimeoutInSecs = 30; // another field: no lock, no stop
        QVERIFY(liveActivitiesSettingsKey().write(la, *services.defaults));
        scheduler.advance(1.5);
        QVERIFY(!lock.locked());
        QCOMPARE(stops.count(), 1);
    }
};

QTEST_GUILESS_MAIN(EnableOrderPickerTest)
#include "test_enable_order_picker.moc"
