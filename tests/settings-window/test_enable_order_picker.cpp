// The enable-and-order picker on a real settings binding and virtual time: enabling and
// disabling, flights and their landing, the strip's order, the set form, and the rules of
// the reordering strip, the Shortcuts columns, the tray range and the HUD lock.
#include "live-activities/bluetooth_manager.h"
#include "settings-model/settings_keys.h"
#include "settings-window/badge_font_cache.h"
#include "settings-window/bluetooth_device_browser.h"
#include "settings-window/flow_row.h"
#include "settings-window/enable_order_picker.h"
#include "settings-window/hud_toggle_lock.h"
#include "settings-window/pane_texts.h"
#include "settings-window/settings_environment.h"
#include "settings-window/widget_reorder_rules.h"
#include "test_services.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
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

    // The calendar list: while nothing is stored it shows the model's selection, so a first
    // click keeps the others; a commit hands the model the choice in the store's order,
    // without identifiers whose calendar is gone.
    void calendarChoice()
    {
        TestServices services;
        const QList<CalendarInfo> store{{"home", "Home", "#30d158"}, {"work", "Work", ""}, {"trips", "Trips", ""}};
        QList<CalendarInfo> committed;
        SettingsEnvironment::Deps deps;
        deps.store = services.defaults.get();
        deps.calendars.available = [&] { return store; };
        deps.calendars.selection = [] { return QStringList{"home", "work", "trips"}; };
        deps.calendars.commit = [&](const QList<CalendarInfo>& chosen) { committed = chosen; };
        SettingsEnvironment env(deps);
        QCOMPARE(env.availableCalendars().size(), 3);
        QCOMPARE(env.shownCalendarSelection(), QStringList({"home", "work", "trips"}));
        env.commitCalendars({"trips", "gone", "home"});
        QCOMPARE(committed, QList<CalendarInfo>({store[0], store[2]}));
        CalendarWidgetSettings stored = calendarWidgetSettingsKey().read(*services.defaults);
        stored.selectedCalendars = std::vector<QString>{};
        QVERIFY(calendarWidgetSettingsKey().write(stored, *services.defaults));
        QCOMPARE(env.shownCalendarSelection(), QStringList()); // "Clear" stays empty
    }

    // The chip and tile placements of a 200 × 50 chip and a 100 × 100 tile whose title
    // measures 80 × 15 with a 20 pt control; a chip too narrow gives the title no width.
    void morphLayout_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("p");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QPointF>("icon");
        QTest::addColumn<double>("iconSize");
        QTest::addColumn<QPointF>("title");
        QTest::addColumn<double>("titleWidth");
        QTest::newRow("chip") << QSizeF(200, 50) << 0.0 << true << QPointF(25, 25) << 34.0 << QPointF(92, 13.5) << 80.0;
        QTest::newRow("tile") << QSizeF(100, 100) << 1.0 << true << QPointF(50, 40.5) << 28.0 << QPointF(50, 66) << 80.0;
        QTest::newRow("narrow chip") << QSizeF(60, 50) << 0.0 << false << QPointF(25, 25) << 34.0 << QPointF(49, 25)
                                     << 0.0;
    }
    void morphLayout()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, p);
        QFETCH(bool, control);
        QFETCH(QPointF, icon);
        QFETCH(double, iconSize);
        QFETCH(QPointF, title);
        QFETCH(double, titleWidth);
        const auto m = picker_rules::morphLayout(size, QSizeF(80, 15), control ? std::optional<double>(20) : std::nullopt, p);
        QCOMPARE(m.iconCentre, icon);
        QCOMPARE(m.iconSize, iconSize);
        QCOMPARE(m.titleCentre, title);
        QCOMPARE(m.titleWidth, titleWidth);
        if (control && p == 0)
            QCOMPARE(*m.controlTopLeft, QPointF(52, 24));
        QCOMPARE(m.controlTopLeft.has_value(), control);
    }

    // The chip-only parts take clicks below 0.375 and are gone from 0.6; the tile-only
    // ones start after 0.4, take clicks above 0.625 and are whole from 0.85.
    void morphVisibility()
    {
        QCOMPARE(picker_rules::chipVisibility(0.15), 1.0);
        QVERIFY(picker_rules::chipVisibility(0.37) > 0.5 && picker_rules::chipVisibility(0.38) < 0.5);
        QCOMPARE(picker_rules::chipVisibility(0.6), 0.0);
        QCOMPARE(picker_rules::tileVisibility(0.4), 0.0);
        QVERIFY(picker_rules::tileVisibility(0.62) < 0.5 && picker_rules::tileVisibility(0.63) > 0.5);
        QCOMPARE(picker_rules::tileVisibility(0.85), 1.0);
        const auto row = picker_rules::equalWidthRow({{120, 50}, {180, 48}, {90, 52}}, 10);
        QCOMPARE(row.itemWidth, 180.0);
        QCOMPARE(row.height, 52.0);
        QCOMPARE(row.width, 560.0);
        QCOMPARE(picker_rules::equalWidthRow({}, 10).width, 0.0);
    }

    // Badge keys round sizes to hundredths, halves away from zero; the cache starts over
    // once it holds more than 2048 entries.
    void badgeFontCache()
    {
        QCOMPARE(BadgeFontCache::key("font", 11), QString("font@1100"));
        QCOMPARE(BadgeFontCache::key("font", 12.125), QString("font@1213"));
        BadgeFontCache& cache = BadgeFontCache::shared();
        const QSizeF room = cache.overflow(5, 11);
        QVERIFY(room.width() >= 0 && room.height() >= 0);
        QCOMPARE(cache.overflow(5, 11), room);
        for (int i = 0; cache.entryCount() <= BadgeFontCache::kMaxEntries; ++i)
            cache.font(100 + i * 0.01);
        QCOMPARE(cache.entryCount(), BadgeFontCache::kMaxEntries + 1);
        cache.font(3);
        QCOMPARE(cache.entryCount(), 1);
    }

    // Every digit of the badge font takes one advance, so a count's width holds while its
    // digits roll, and the larger count needs the same room whatever its digits.
    void badgeDigitsShareOneWidth()
    {
        const QFontMetricsF metrics(BadgeFontCache::shared().font(12.5));
        for (const QChar digit : QStringLiteral("123456789"))
            QCOMPARE(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('0')));
        QCOMPARE(BadgeFontCache::shared().overflow(11, 11), BadgeFontCache::shared().overflow(88, 11));
        // The digits' cap height is centred by a small shift, the same on every ask.
        const double offset = BadgeFontCache::shared().digitsOffset(12.5);
        QVERIFY(std::abs(offset) < 12.5 / 2);
        QCOMPARE(BadgeFontCache::shared().digitsOffset(12.5), offset);
    }

    // Clip chips: one row fitting 340 is centred; a chip wider than the row stands alone;
    // no chips take no height.
    void flowRow_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<QList<QPointF>>("corners");
        QTest::addColumn<double>("height");
        QTest::newRow("one row, centred") << QList<QSizeF>{{100, 20}, {94, 24}} << QList<QPointF>{{70, 0}, {176, 0}}
                                          << 24.0;
        QTest::newRow("lone wide chip") << QList<QSizeF>{{80, 20}, {400, 20}, {80, 22}}
                                        << QList<QPointF>{{130, 0}, {-30, 26}, {130, 52}} << 74.0;
        QTest::newRow("wraps at the width") << QList<QSizeF>{{200, 20}, {200, 20}}
                                            << QList<QPointF>{{70, 0}, {70, 26}} << 46.0;
        QTest::newRow("none") << QList<QSizeF>{} << QList<QPointF>{} << 0.0;
    }
    void flowRow()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(QList<QPointF>, corners);
        QFETCH(double, height);
        QCOMPARE(flow_row::place(sizes, QRectF(0, 0, 340, 0), 6), corners);
        QCOMPARE(flow_row::size(sizes, 340.0, 6).height(), height);
    }

    // The device browser: the default product, a clip kept or matched on a product change,
    // trackers listed, and the moment "Show in notch" sends for a clip.
    void bluetoothBrowser()
    {
        using Clip = BluetoothProduct::Clip;
        BluetoothDeviceBrowser browser;
        QCOMPARE(browser.productID(), QString("airpods-pro-2nd-generation"));
        const QList<bluetooth_browser::Group> groups = bluetooth_browser::groups(BluetoothProduct::catalogue());
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].title, QString("Headphones & earbuds"));
        QVERIFY(!groups[0].products.isEmpty());
        for (const auto& group : groups)
            for (const BluetoothProduct& p : group.products)
                QVERIFY(!p.availableClips().isEmpty());
        for (const BluetoothProduct& p : BluetoothProduct::catalogue()) {
            const QList<Clip> clips = p.availableClips();
            if (clips.isEmpty())
                continue;
            QCOMPARE(bluetooth_browser::matchedClip(p, clips.last()), clips.last());
            if (!p.hasClip(Clip::caseLoopCharged))
                QCOMPARE(bluetooth_browser::matchedClip(p, Clip::caseLoopCharged), clips.first());
        }
        QCOMPARE(bluetooth_browser::moment(Clip::caseLoopCharged), BluetoothMoment::caseCharged);
        QCOMPARE(bluetooth_browser::moment(Clip::features2), BluetoothMoment::connected);
        QCOMPARE(bluetooth_browser::moment(Clip::disableLoop), BluetoothMoment::disconnected);
        QCOMPARE(bluetooth_browser::moment(Clip::earbudsLoopCharged), BluetoothMoment::budsCharged);
        QSignalSpy clipChanges(&browser, &BluetoothDeviceBrowser::clipChanged);
        browser.setClip(browser.clip()); // the highlighted chip again: nothing
        QCOMPARE(clipChanges.count(), 0);
    }

    // Switching the Bluetooth activity on: granted starts the monitor and turns it on;
    // denied asks for the alert; unavailable stays off quietly.
    void bluetoothSwitch_data()
    {
        QTest::addColumn<int>("authorization");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("alert");
        QTest::newRow("granted") << int(BluetoothAccess::Authorization::allowedAlways) << true << false;
        QTest::newRow("denied") << int(BluetoothAccess::Authorization::denied) << false << true;
        QTest::newRow("unavailable") << int(BluetoothAccess::Authorization::notDetermined) << false << false;
    }
    void bluetoothSwitch()
    {
        QFETCH(int, authorization);
        QFETCH(bool, on);
        QFETCH(bool, alert);
        tarvik::testing::FakeBluetoothAccess access;
        access.authorization = BluetoothAccess::Authorization(authorization);
        BluetoothManager manager({nullptr, &access, nullptr, nullptr});
        BluetoothSwitchFlow flow;
        flow.setManager(&manager);
        QSignalSpy finished(&flow, &BluetoothSwitchFlow::finished);
        flow.switchOn();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), on);
        QCOMPARE(finished[0][1].toBool(), alert);
        QCOMPARE(manager.setupStarted(), on);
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

TARVIK_TEST_MAIN(EnableOrderPickerTest)
#include "test_enable_order_picker.moc"
