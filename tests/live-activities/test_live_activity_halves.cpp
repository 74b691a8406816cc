// What each half beside the closed notch draws: the item of each side per case, the
// calendar halves, the expired-timer text, the transition and the tray item's symbol.
#include "fake_live_activity_calendar.h"
#include "live-activities/live_activity_halves.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live_activity_names.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using namespace tarvik::testing;

Q_DECLARE_METATYPE(LiveActivityItem)

namespace {

LiveActivityHalf half(const LiveActivitySelectionManager& selection, LiveActivityHalfInputs in)
{
    return liveActivityHalf(in, selection);
}

} // namespace

class TestLiveActivityHalves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsBySideAndCase_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<LiveActivityItem>("left");
        QTest::addColumn<LiveActivityItem>("right");
        QTest::addColumn<QString>("symbol"); // of the left icon
        using I = LiveActivityItem;
        QTest::newRow("nothing") << "" << I::none << I::none << "";
        QTest::newRow("media") << "media" << I::miniAlbumCover << I::audioAnimation << "";
        QTest::newRow("tray") << "tray,media" << I::icon << I::trayFilesCount << "tray.fill";
        QTest::newRow("calendar") << "calendar" << I::eventIcon << I::eventTime << "";
        QTest::newRow("update") << "updateAvailable" << I::updateAppIcon << I::updateButtonIcon << "";
        QTest::newRow("device") << "bluetoothDevice" << I::bluetoothDeviceIcon << I::bluetoothConnectDisconnect << "";
        QTest::newRow("battery") << "batteryVisualizer" << I::batteryIcon << I::timeLeft << "";
        QTest::newRow("expired timer") << "timerExpired,tray" << I::icon << I::expiredLabel << "timer";
    }
    void itemsBySideAndCase()
    {
        QFETCH(QString, active);
        QFETCH(LiveActivityItem, left);
        QFETCH(LiveActivityItem, right);
        QFETCH(QString, symbol);
        FakeLiveActivityCalendar cal;
        cal.candidate = eventIn(cal, 5);
        LiveActivitySelectionManager selection(&cal);
        LiveActivityHalfInputs in;
        in.active = activities(active);
        in.batteryStatus = PowerMonitor::BatteryStatus{80, true, std::nullopt, 30};
        const auto l = half(selection, in);
        in.side = LiveActivitySide::right;
        const auto r = half(selection, in);
        QCOMPARE(l.item, left);
        QCOMPARE(r.item, right);
        QCOMPARE(l.symbol, symbol);
        QCOMPARE(l.chosen, r.chosen);
    }

    // started: minutes since the event began (negative: not yet); lapsed: showEventTimeLapsed.
    void calendarHalves_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("lapsed");
        QTest::addColumn<bool>("peekSetting");
        QTest::addColumn<LiveActivityItem>("right");
        QTest::addColumn<bool>("timePeek");
        using I = LiveActivityItem;
        QTest::newRow("upcoming, alone: no time peeks") << "calendar" << 5 << false << true << I::eventTime << false;
        QTest::newRow("upcoming, with media: peeks") << "calendar,media" << 5 << false << true << I::eventTime << true;
        QTest::newRow("peeks switched off") << "calendar,media" << 5 << false << false << I::eventTime << false;
        QTest::newRow("started, lapse hidden: spacer") << "calendar,media" << -3 << false << true << I::spacer << false;
        QTest::newRow("started, lapse shown: time") << "calendar,media" << -3 << true << true << I::eventTime << true;
    }
    void calendarHalves()
    {
        QFETCH(QString, active);
        QFETCH(int, start);
        QFETCH(bool, lapsed);
        QFETCH(bool, peekSetting);
        QFETCH(LiveActivityItem, right);
        QFETCH(bool, timePeek);
        FakeLiveActivityCalendar cal;
        cal.candidate = eventIn(cal, start);
        LiveActivitySelectionManager selection(&cal);
        LiveActivityHalfInputs in;
        in.active = activities(active);
        in.calendarSettings.showEventTimeLapsed = lapsed;
        in.enableQuickPeek = peekSetting;
        const auto l = half(selection, in);
        QCOMPARE(l.item, LiveActivityItem::eventIcon);
        QCOMPARE(l.itemQuickPeek, peekSetting);
        QCOMPARE(l.event, cal.candidate);
        in.side = LiveActivitySide::right;
        const auto r = half(selection, in);
        QCOMPARE(r.item, right);
        QCOMPARE(r.itemQuickPeek, timePeek);
    }

    void expiredTimerText_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty queue") << QStringList{} << "Timer ended";
        QTest::newRow("empty first label") << QStringList{"", "\"Tea\" ended"} << "Timer ended";
        QTest::newRow("first of several") << QStringList{"\"Tea\" ended", "\"Eggs\" ended"} << "\"Tea\" ended";
        QTest::newRow("line breaks become spaces")
            << QStringList{QString("\"a\nb\rc") + QChar::LineSeparator + "d" + QChar::ParagraphSeparator + "\" ended"}
            << "\"a b c d \" ended";
        QTest::newRow("right to left kept") << QStringList{"\u05d0\u05d1 ended"} << "\u05d0\u05d1 ended";
        QTest::newRow("markup kept as text") << QStringList{"<img src=x> ended"} << "<img src=x> ended";
    }
    void expiredTimerText()
    {
        QFETCH(QStringList, queue);
        QFETCH(QString, text);
        QCOMPARE(expiredTimerLabel(queue), text);
    }

    void leftMediaStaysPutOnlyWhileTheCoverCanFly()
    {
        LiveActivitySelectionManager selection;
        LiveActivityHalfInputs in;
        in.active = activities("media");
        using T = LiveActivityTransition;
        in.canFly = true;
        QCOMPARE(half(selection, in).transition, T::identity);
        in.side = LiveActivitySide::right;
        QCOMPARE(half(selection, in).transition, T::scaleAndBlur);
        in.side = LiveActivitySide::left;
        in.canFly = false;
        QCOMPARE(half(selection, in).transition, T::scaleAndBlur);
        in.canFly = true;
        in.active = activities("media,tray");
        QCOMPARE(half(selection, in).transition, T::scaleAndBlur);
    }

    void hiddenInFullscreenOnlyWhileFullscreen()
    {
        const auto filtered = activities("media,tray,timerExpired");
        QCOMPARE(names(shownOnScreen(filtered, activities("media,timerExpired"), true)), "tray");
        QCOMPARE(names(shownOnScreen(filtered, activities("media,timerExpired"), false)), names(filtered));
    }

    void countdown_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("untilChange");
        const double never = std::numeric_limits<double>::infinity();
        QTest::newRow("passed") << -5.0 << "0s" << never;
        QTest::newRow("zero") << 0.0 << "0s" << never;
        QTest::newRow("not a number") << std::nan("") << "0s" << never;
        QTest::newRow("under a second") << 0.4 << "0s" << 0.4;
        QTest::newRow("just under a minute") << 59.9 << "59s" << 0.9;
        QTest::newRow("a minute and a half") << 90.0 << "1m" << 30.0;
        QTest::newRow("just under an hour") << 3599.0 << "59m" << 59.0;
        QTest::newRow("an hour exactly") << 3600.0 << "1h" << 0.0;
        QTest::newRow("an hour and a half") << 5400.0 << "1h" << 1800.0;
        QTest::newRow("two and a half hours") << 9000.0 << "2h" << 1800.0;
        QTest::newRow("infinite") << never << "277777777777h" << never;
    }
    void countdown()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QFETCH(double, untilChange);
        QCOMPARE(countdownText(seconds), text);
        const double wait = secondsUntilCountdownChanges(seconds);
        if (std::isinf(untilChange))
            QVERIFY(std::isinf(wait));
        else
            QVERIFY2(std::abs(wait - untilChange) < 1e-6, qPrintable(QString::number(wait)));
        // Just after the wait the text is another one (or the start has come).
        if (std::isfinite(wait) && seconds - wait - 0.001 > 0)
            QVERIFY(countdownText(seconds - wait - 0.001) != text);
    }

    void traySymbolByShownCount()
    {
        QCOMPARE(trayCountSymbol(0), "doc.fill");
        QCOMPARE(trayCountSymbol(1), "doc.fill");
        QCOMPARE(trayCountSymbol(2), "tray.fill");
        QCOMPARE(trayCountSymbol(7), "tray.fill");
    }
};

TARVIK_TEST_GUILESS_MAIN(TestLiveActivityHalves)
#include "test_live_activity_halves.moc"
