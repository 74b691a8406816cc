// The settings panes' rules without a window: kept-alive tabs on virtual time, the
// inner-tab request, fields of a record, the content padding per look and the update
// switches' effect on the live activities.
#include "panel/panel_environment.h"
#include "settings-model/settings_inner_path.h"
#include "settings-model/settings_keys.h"
#include "settings-window/kept_alive_tabs.h"
#include "settings-window/settings_environment.h"
#include "settings-window/settings_field.h"
#include "settings-window/preview_samples.h"
#include "test_services.h"
#include "updates/welkor_manager.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>
#include <utility>

using namespace tarvik;
using tarvik::testing::FakeScheduler;
using tarvik::testing::TestServices;

namespace {
// Naming the list type in a call lets a braced list stand inside QCOMPARE: the call's parentheses
// keep its commas from splitting the macro's arguments.
QList<bool> bools(std::initializer_list<bool> list)
{
    return QList<bool>(list);
}

// An updater that reports itself available and keeps the download switch in memory, so a manager
// can be driven without real update checks; starting it does nothing.
class AvailableUpdater final : public Updater {
public:
    bool isAvailable() const override { return true; }
    void start() override {}
    bool automaticallyDownloadsUpdates() const override { return downloads_; }
    void setAutomaticallyDownloadsUpdates(bool on) override
    {
        // std::exchange stores the new value and hands back the old one, so a repeated value emits
        // nothing, and a listener that reads the switch during the signal already sees the new
        // state.
        if (std::exchange(downloads_, on) != on)
            Q_EMIT automaticallyDownloadsUpdatesChanged();
    }

private:
    bool downloads_ = false;
};
} // namespace

// Every test builds its own controller, services or samples as locals, so nothing carries over
// from one test to the next. Time-driven tests move only through FakeScheduler::advance, and tests
// of stored settings read the store back through the typed key rather than asking the field under
// test.
class SettingsPaneRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three tabs shown on the first: the others are built 0.30 s and 0.45 s later, each
    // warming for 0.8 s; the warm-up is scheduled once, whatever is selected later.
    void tabsWarmUpOneByOne()
    {
        FakeScheduler scheduler;
        KeptAliveTabsController tabs;
        tabs.setScheduler(&scheduler);
        // The count has to be set before the selection, because select ignores an index that no
        // tab has.
        tabs.setCount(3);
        tabs.select(0);
        QCOMPARE(tabs.built(), bools({true, false, false}));
        // Only the selected tab is built at once. The times in these tests fit 0.15 s × (index +
        // 1): tab 1 at 0.30 s, tab 2 at 0.45 s, and tab 0 at 0.15 s where it is not the selected
        // one.
        QCOMPARE(scheduler.pendingCount(), std::size_t(3));
        tabs.select(0);
        // Selecting again must leave the three pending calls as they are; a second batch would
        // raise the count here.
        QCOMPARE(scheduler.pendingCount(), std::size_t(3));

        // The two advances of 0.29 s and 0.01 s close in on the edge at 0.30 s, so a step that
        // runs early is caught as well as one that runs late.
        scheduler.advance(0.29);
        QCOMPARE(tabs.built(), bools({true, false, false}));
        scheduler.advance(0.01);
        QCOMPARE(tabs.built(), bools({true, true, false}));
        QCOMPARE(tabs.warming(), bools({false, true, false}));
        // 0.30 + 0.15 = 0.45 s: the third tab is built while the second is still warming, so the
        // two warm-ups overlap.
        scheduler.advance(0.15);
        QCOMPARE(tabs.built(), bools({true, true, true}));
        QCOMPARE(tabs.warming(), bools({false, true, true}));
        scheduler.advance(0.65); // 1.10 s: the second tab's 0.8 s are over
        QCOMPARE(tabs.warming(), bools({false, false, true}));
        // 1.25 s = 0.45 + 0.8, the end of the third tab's warming. Building tabs in the background
        // must not have moved the selection, and with the last step done nothing may stay
        // scheduled.
        scheduler.advance(0.15);
        QCOMPARE(tabs.warming(), bools({false, false, false}));
        QCOMPARE(tabs.selected(), 0);
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }

    void selectingAWarmingTabShowsItAtOnce()
    {
        FakeScheduler scheduler;
        KeptAliveTabsController tabs;
        tabs.setScheduler(&scheduler);
        tabs.setCount(2);
        tabs.select(0);
        scheduler.advance(0.30);
        QCOMPARE(tabs.warming(), bools({false, true}));
        // The tab was built at 0.30 s and would warm until 1.10 s. Selecting it ends the warming
        // at once, without waiting for that step.
        tabs.select(1);
        QCOMPARE(tabs.warming(), bools({false, false}));
        QCOMPARE(tabs.selected(), 1);
        // The spy is created after the selection, so it counts later changes only. The advance to
        // 1.30 s passes the planned end at 1.10 s, which must not announce the same change a
        // second time.
        QSignalSpy warming(&tabs, &KeptAliveTabsController::warmingChanged);
        scheduler.advance(1.0);
        QCOMPARE(warming.count(), 0);
        QCOMPARE(tabs.built(), bools({true, true}));
    }

    // Out of a window a warm step skips its tab, which is then built when first selected;
    // a selection no tab has changes nothing and schedules nothing.
    void skippedAndUnknownTabs()
    {
        FakeScheduler scheduler;
        KeptAliveTabsController tabs;
        tabs.setScheduler(&scheduler);
        tabs.setCount(2);
        // With two tabs, index 5 is out of range: the selection stays at -1, which stands for
        // none, and the warm-up that a first valid selection starts does not begin.
        tabs.select(5);
        QCOMPARE(tabs.selected(), -1);
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
        // rowIndex gives a row that can be shown: an index outside the tabs, above or below,
        // becomes 0, and a valid one is passed through.
        QCOMPARE(tabs.rowIndex(5), 0);
        QCOMPARE(tabs.rowIndex(-1), 0);
        QCOMPARE(tabs.rowIndex(1), 1);

        tabs.select(0);
        // The property is set by name. QObject::setProperty would quietly add a dynamic property
        // if the class declared none called "live", so renaming it there needs the same change
        // here.
        tabs.setProperty("live", false);
        // Two seconds go well past the second tab's step at 0.30 s, so the tab is unbuilt because
        // it was skipped and not because its turn is still to come.
        scheduler.advance(2);
        QCOMPARE(tabs.built(), bools({true, false}));
        // A selection builds the tab even while the controller is not live, and shows it without a
        // warming phase.
        tabs.select(1);
        QCOMPARE(tabs.built(), bools({true, true}));
        QCOMPARE(tabs.warming(), bools({false, false}));
    }

    // A step whose owner went, or whose tabs were replaced, does nothing.
    void stepsAfterTheirOwnerDoNothing()
    {
        FakeScheduler scheduler;
        // Held by pointer so that it can be destroyed while its steps are still waiting in the
        // scheduler, which outlives it.
        auto tabs = std::make_unique<KeptAliveTabsController>();
        tabs->setScheduler(&scheduler);
        tabs->setCount(3);
        tabs->select(0);
        tabs.reset();
        scheduler.advance(3); // would crash on a dangling owner

        KeptAliveTabsController replaced;
        replaced.setScheduler(&scheduler);
        replaced.setCount(3);
        replaced.select(0);
        // The new count drops the state of the old tabs: even tab 0, built by the earlier
        // selection, is unbuilt again. The steps planned for three tabs still fall due in the next
        // advance and must not build either of the two new ones.
        replaced.setCount(2);
        scheduler.advance(3);
        QCOMPARE(replaced.built(), bools({false, false}));
    }

    void warmUpWaitsWhenHeldBack()
    {
        FakeScheduler scheduler;
        KeptAliveTabsController panes;
        panes.setScheduler(&scheduler);
        // Held back before the selection, because a first selection would otherwise schedule the
        // warm-up straight away.
        panes.setWarmsUp(false);
        panes.setCount(3);
        panes.select(1);
        QCOMPARE(panes.built(), bools({false, true, false}));
        scheduler.advance(2);
        QCOMPARE(panes.built(), bools({false, true, false}));
        // Releasing the hold starts the warm-up by itself, with no further selection, and its
        // delays count from this moment: tab 0 follows 0.15 s later although 2 s have already
        // passed.
        panes.setWarmsUp(true);
        scheduler.advance(0.15);
        QCOMPARE(panes.built(), bools({true, true, false}));
    }

    // The rows are judged against two tabs, so 0 and 1 are the valid requests; -1 is the answer
    // both when nothing was asked and when the index fits no tab.
    void innerTabRequestIsTakenOnce_data()
    {
        QTest::addColumn<QVariant>("request");
        QTest::addColumn<int>("taken");
        QTest::newRow("none") << QVariant() << -1;
        QTest::newRow("first") << QVariant(0) << 0;
        QTest::newRow("second") << QVariant(1) << 1;
        QTest::newRow("past the last") << QVariant(2) << -1;
        QTest::newRow("negative") << QVariant(-1) << -1;
    }
    void innerTabRequestIsTakenOnce()
    {
        QFETCH(QVariant, request);
        QFETCH(int, taken);
        SettingsInnerPath path;
        // The "none" row leaves the path as constructed, so it covers a path that never had a
        // request and not one holding some converted value.
        if (request.isValid())
            path.setTabIndex(request.toInt());
        QCOMPARE(settings_panes::takeInnerTab(path, 2), taken);
        // Taking clears the request even when its index was refused. Otherwise an index past the
        // last tab would stay behind and could be applied on a later visit.
        QVERIFY(!path.tabIndex());
        QCOMPARE(settings_panes::takeInnerTab(path, 2), -1);
    }

    // A path is split at its dots, and each part is a member name in a map or an index in a list.
    // The record holds both kinds, so both ways down are walked.
    void fieldPathsReadAndReplace()
    {
        const QVariantMap record{{"size", QVariantMap{{"width", QVariantMap{{"value", 11}}}, {"height", QVariantMap{{"value", 2}}}}},
                                 {"handleSize", QVariantList{184, 8}}};
        QCOMPARE(settings_field::at(record, "size.width.value"), QVariant(11));
        QCOMPARE(settings_field::at(record, "handleSize.1"), QVariant(8));
        // The list has two elements, so index 2 is the first one past its end; like an unknown
        // member, it reads as an invalid QVariant.
        QVERIFY(!settings_field::at(record, "handleSize.2").isValid());
        QVERIFY(!settings_field::at(record, "size.depth").isValid());

        // replaced returns a changed copy of the whole record, or nothing when the path does not
        // exist. Dereferencing is fine for this path because the record has it; the height next to
        // it must come through as 2.
        const QVariant wider = *settings_field::replaced(record, "size.width.value", 12);
        QCOMPARE(settings_field::at(wider, "size.width.value"), QVariant(12));
        QCOMPARE(settings_field::at(wider, "size.height.value"), QVariant(2));
        QCOMPARE(settings_field::at(*settings_field::replaced(record, "handleSize.0", 100), "handleSize"),
                 QVariant(QVariantList{100, 8}));
        // A path the record lacks writes nothing rather than inventing a member.
        QVERIFY(!settings_field::replaced(record, "size.depth.value", 1));
        // Lists follow the same rule as maps: an index one past the end is refused and does not
        // append.
        QVERIFY(!settings_field::replaced(record, "handleSize.2", 1));
    }

    // An invalid QVariant in the last column means that the value is refused and must not reach
    // the store.
    void storableNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("wholeNumber");
        QTest::addColumn<QVariant>("stored");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("fraction kept") << QVariant(12.6) << false << QVariant(12.6);
        // Whole numbers are cut and not rounded, so 12.6 gives 12 and not 13, and the result is
        // still held as a double.
        QTest::newRow("cells truncated") << QVariant(12.6) << true << QVariant(12.0);
        QTest::newRow("negative truncated toward zero") << QVariant(-3.7) << true << QVariant(-3.0);
        QTest::newRow("NaN refused") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false << QVariant();
        QTest::newRow("infinity refused") << QVariant(inf) << true << QVariant();
        // A flag is not a number to this function: it must come back as a bool even when whole
        // numbers are asked for.
        QTest::newRow("flag as is") << QVariant(true) << true << QVariant(true);
    }
    void storableNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, wholeNumber);
        QFETCH(QVariant, stored);
        const std::optional<QVariant> out = settings_field::storable(value, wholeNumber);
        QCOMPARE(out.has_value(), stored.isValid());
        if (out)
            QCOMPARE(*out, stored);
    }

    // A field writes the whole record with only itself changed, and resets to the value
    // the key registers for it.
    void fieldWritesOneMember()
    {
        TestServices services;
        UserDefaults& store = *services.defaults;
        GeneralSettings general;
        // demoMode and the height of 10 are bystanders: each later read checks that writing the
        // width has not put them back to other values.
        general.demoMode = true;
        general.handleSize = QSizeF(120, 10);
        generalSettingsKey().write(general, store);
        // The binding has no parent, so the unique_ptr owns it. It is declared before the field
        // that points to it and is therefore destroyed after it.
        std::unique_ptr<QObject> binding(makeSettingsBinding("generalSettings", nullptr, store));

        SettingsField width;
        width.setBinding(binding.get());
        // A size is stored as a list with the width first, so element 0 of 120 × 10 reads as 120,
        // while the default comes from the key's registered value, 184.
        width.setField("handleSize.0");
        QCOMPARE(width.value().toDouble(), 120.0);
        QCOMPARE(width.defaultValue().toDouble(), 184.0);
        // Watching starts after the binding and the path are set, so signals from the setup are
        // not counted.
        QSignalSpy changed(&width, &SettingsField::valueChanged);

        width.setValue(136);
        GeneralSettings now = generalSettingsKey().read(store);
        QCOMPARE(now.handleSize, QSizeF(136, 10));
        QVERIFY(now.demoMode);
        QCOMPARE(changed.count(), 1);

        // NaN is refused before it reaches the store: the width stays 136 and no change is
        // announced.
        width.setValue(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(generalSettingsKey().read(store).handleSize, QSizeF(136, 10));
        // The reset replaces element 0 alone: 136 becomes 184 while the height stays at the stored
        // 10.
        width.reset();
        now = generalSettingsKey().read(store);
        QCOMPARE(now.handleSize, QSizeF(184, 10));
        QVERIFY(now.demoMode);

        // A write from elsewhere to another field leaves this one quiet.
        now.transparentHandle = true;
        generalSettingsKey().write(now, store);
        // Two signals in all, one for the write of 136 and one for the reset; neither the refused
        // NaN nor the write to the other member adds one.
        QCOMPARE(changed.count(), 2);
    }

    // Dragging gives fractions, but the grid size counts cells: 12.6 is stored as 12, and the
    // reset returns to the registered 11. The height of 2 cells is untouched by both.
    void cellWidthIsStoredWhole()
    {
        TestServices services;
        std::unique_ptr<QObject> binding(makeSettingsBinding("dropAreaSettings", nullptr, *services.defaults));
        SettingsField width;
        width.setBinding(binding.get());
        width.setField("size.width.value");
        width.setProperty("wholeNumber", true);
        width.setValue(12.6);
        QCOMPARE(dropAreaSettingsKey().read(*services.defaults).size, NookGrid::Size::cells(12, 2));
        width.reset();
        QCOMPARE(dropAreaSettingsKey().read(*services.defaults).size, NookGrid::Size::cells(11, 2));
    }

    // The padding slider edits the current look's own value; its reset lets the look fall
    // back to its built-in padding; a legacy value moves into the looks' own values.
    void contentPaddingPerLook_data()
    {
        // The first four columns are what is stored beforehand, the next two what the field then
        // shows, and the rest the edit and what it leaves behind.
        QTest::addColumn<bool>("glass");
        QTest::addColumn<QVariant>("legacy");
        QTest::addColumn<QVariant>("glassOwn");
        QTest::addColumn<QVariant>("classicOwn");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("lower");
        QTest::addColumn<QVariant>("written"); // invalid: a reset
        QTest::addColumn<double>("shownAfter");
        QTest::addColumn<QVariant>("glassAfter");
        QTest::addColumn<QVariant>("classicAfter");
        const QVariant unset;
        // With nothing stored, glass shows its built-in 48 and classic its built-in 12; their
        // lower limits are 40 and 0.
        QTest::newRow("nothing stored, glass") << true << unset << unset << unset << 48.0 << 40.0 << QVariant(50) << 50.0
                                               << QVariant(50) << unset;
        QTest::newRow("classic write keeps glass unset") << false << unset << unset << unset << 12.0 << 0.0 << QVariant(20)
                                                         << 20.0 << unset << QVariant(20);
        // The old shared 30 is below the glass floor, so glass shows 40. Writing 50 stores it for
        // glass, and classic, which was not edited, inherits the 30.
        QTest::newRow("legacy 30 migrates") << true << QVariant(30) << unset << unset << 40.0 << 40.0 << QVariant(50) << 50.0
                                            << QVariant(50) << QVariant(30);
        // The same migration seen from classic: it shows 30 because its floor is 0, and after the
        // write glass holds the raw 30. The floor applies when the value is shown and not when it
        // is moved.
        QTest::newRow("legacy 30, classic") << false << QVariant(30) << unset << unset << 30.0 << 0.0 << QVariant(5) << 5.0
                                            << QVariant(30) << QVariant(5);
        // A legacy value of 12 equals the classic built-in padding and is not taken for a choice:
        // glass shows 48 and not the floor of 40, and classic stays unset after the write.
        QTest::newRow("legacy 12 counts as unset") << true << QVariant(12) << unset << unset << 48.0 << 40.0 << QVariant(44)
                                                   << 44.0 << QVariant(44) << unset;
        // Reset clears the value of the current look only: glass goes from 56 back to 48, and the
        // 20 stored for classic remains.
        QTest::newRow("reset in the glass look") << true << unset << QVariant(56) << QVariant(20) << 56.0 << 40.0 << unset
                                                 << 48.0 << unset << QVariant(20);
        QTest::newRow("glass floor") << true << unset << QVariant(10) << unset << 40.0 << 40.0 << QVariant(62) << 62.0
                                     << QVariant(62) << unset;
    }
    void contentPaddingPerLook()
    {
        QFETCH(bool, glass);
        QFETCH(QVariant, legacy);
        QFETCH(QVariant, glassOwn);
        QFETCH(QVariant, classicOwn);
        QFETCH(double, shown);
        QFETCH(double, lower);
        QFETCH(QVariant, written);
        QFETCH(double, shownAfter);
        QFETCH(QVariant, glassAfter);
        QFETCH(QVariant, classicAfter);
        // Turns a column into an optional, with an invalid QVariant as "not set", so that unset
        // and 0 remain different.
        auto optional = [](const QVariant& v) { return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt; };

        TestServices services;
        UserDefaults& store = *services.defaults;
        GeneralSettings general;
        general.transluscent = glass;
        general.contentPadding = optional(legacy);
        general.glassContentPadding = optional(glassOwn);
        general.classicContentPadding = optional(classicOwn);
        generalSettingsKey().write(general, store);
        std::unique_ptr<QObject> binding(makeSettingsBinding("generalSettings", nullptr, store));

        ContentPaddingField padding;
        padding.setBinding(binding.get());
        QCOMPARE(padding.value(), shown);
        QCOMPARE(padding.lower(), lower);
        QCOMPARE(padding.upper(), 64.0);
        if (written.isValid())
            padding.setValue(written.toDouble());
        else
            padding.resetLookValue();
        QCOMPARE(padding.value(), shownAfter);
        const GeneralSettings now = generalSettingsKey().read(store);
        QCOMPARE(now.glassContentPadding, optional(glassAfter));
        QCOMPARE(now.classicContentPadding, optional(classicAfter));
        // The first edit, be it a write or a reset, has to leave the shared value empty; if it
        // stayed, it could feed the looks again after a reset.
        QVERIFY(!now.contentPadding);
    }

    void automaticChecksEditTheUpdateActivity()
    {
        TestServices services;
        UserDefaults& store = *services.defaults;
        LiveActivitiesSettings settings;
        settings.enabledLiveActivities = {LiveActivity::media};
        // A value that the switch has no business with; it shows that the record is read, changed
        // and written back whole.
        settings.inactivityTimeoutInSecs = 25;
        liveActivitiesSettingsKey().write(settings, store);
        // The manager keeps a pointer to the updater, so the updater is declared first and
        // destroyed last.
        AvailableUpdater updater;
        WelkorManager manager(&updater);
        manager.setAutomaticallyDownloadsUpdates(true);

        // Switching checks on adds the update activity next to media and leaves the download
        // switch as it was.
        about_pane::automaticChecksChanged(true, &manager, store);
        LiveActivitiesSettings now = liveActivitiesSettingsKey().read(store);
        QCOMPARE(now.enabledLiveActivities, (std::set<LiveActivity>{LiveActivity::media, LiveActivity::updateAvailable}));
        QCOMPARE(now.inactivityTimeoutInSecs, 25.0);
        QVERIFY(manager.automaticallyDownloadsUpdates());

        QSignalSpy downloads(&manager, &WelkorManager::automaticallyDownloadsUpdatesChanged);
        // Switching checks off does two things: it removes the update activity and also turns
        // automatic downloads off.
        about_pane::automaticChecksChanged(false, &manager, store);
        now = liveActivitiesSettingsKey().read(store);
        QCOMPARE(now.enabledLiveActivities, std::set<LiveActivity>{LiveActivity::media});
        QCOMPARE(now.inactivityTimeoutInSecs, 25.0);
        QVERIFY(!manager.automaticallyDownloadsUpdates());
        about_pane::automaticChecksChanged(false, &manager, store);
        QCOMPARE(downloads.count(), 1); // told only when it was on
    }

    // The preview clock stands the calendar lead before the frozen moment; a lead out of
    // all reason is bounded instead of overflowing the date.
    void previewClockStandsTheLeadAhead_data()
    {
        QTest::addColumn<double>("minutes");
        // The seconds are signed: a negative lead puts the clock after the moment, so -5 minutes
        // gives -300.
        QTest::addColumn<qint64>("secondsBefore");
        QTest::newRow("1 minute") << 1.0 << qint64(60);
        QTest::newRow("60 minutes") << 60.0 << qint64(3600);
        QTest::newRow("negative") << -5.0 << qint64(-300);
        // The lead is capped at 366 days, which is 31,622,400 s. Without a bound, 1e300 minutes
        // would not fit the integer that date arithmetic needs. NaN counts as no lead.
        QTest::newRow("huge") << 1e300 << qint64(366LL * 24 * 3600);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void previewClockStandsTheLeadAhead()
    {
        QFETCH(double, minutes);
        QFETCH(qint64, secondsBefore);
        // A fixed moment in UTC keeps the expected seconds free of the machine's time zone and
        // clock changes.
        const QDateTime moment(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        QCOMPARE(PreviewSamples::clockAt(moment, minutes).secsTo(moment), secondsBefore);
    }

    // A new lead takes a new moment, so the sample event moves and its items read the clock.
    void previewSamplesMoveOnANewLead()
    {
        PreviewSamples samples;
        QSignalSpy moved(&samples, &PreviewSamples::fakeNowChanged);
        const QDateTime before = samples.fakeNow();
        // 15 is the lead the samples start with, so setting it is no change and must not move the
        // moment.
        samples.setMinutesAhead(15);
        QCOMPARE(moved.count(), 0);
        samples.setMinutesAhead(1);
        samples.setMinutesAhead(2);
        QCOMPARE(moved.count(), 2);
        QVERIFY(samples.fakeNow() > before);
        // The environment's clock stands the lead before the moment: 2 minutes are 120 s. The
        // sample event starts at the moment itself, so both have to follow the same fakeNow.
        QCOMPARE(samples.environment()->getNow().secsTo(samples.fakeNow()), qint64(120));
        QCOMPARE(samples.event().value("startDate").toDateTime(), samples.fakeNow());
        QCOMPARE(samples.event().value("title").toString(), QString());
    }
};

TARVIK_TEST_GUILESS_MAIN(SettingsPaneRulesTest)
#include "test_settings_pane_rules.moc"
