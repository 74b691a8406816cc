/*
 * Drives the key path of the HUD with fakes, from a key the backend reports, through the tap's
 * filter and the listener's side effects, to the level read and shown. A key enters through
 * `shared.sink`, which works once a tap has started, and its effect arrives through the event
 * loop, so those checks wait with QTRY. Overlay calls are read after `waitForOverlayWork()`.
 * Delays run on the fake scheduler's clock, which moves by `advance()` in seconds, so a level's
 * re-read or time-out happens exactly where a test puts it.
 */
#include "fake_scheduler.h"
#include "hud/hud_side_effects.h"
#include "hud/indicator_key_path.h"
#include "hud/volume_and_brightness_listener.h"
#include "hud_fakes.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

// Lets the mode be a column of test data, which QTest stores and fetches by its metatype.
Q_DECLARE_METATYPE(tarvik::KeyPressMode)

namespace {

// The backend keeps working on `shared`, so `shared` has to outlive the tap. An empty `keys` means
// that the tap watches all media keys, not none.
std::unique_ptr<Tapvane> makeTap(FakeKeyBackend::Shared& shared, KeyPressMode mode, QList<MediaKey> keys = {})
{
    return std::make_unique<Tapvane>(std::make_unique<FakeKeyBackend>(shared), mode, std::move(keys));
}

// The first two fields are fixed, so two events built from the same flags compare equal and a test
// can check that the tap passes an event on unchanged.
KeyEvent keyEvent(bool pressed, bool repeat = false)
{
    return KeyEvent{121, 0, pressed, repeat};
}

// A recording overlay that says it can be suppressed.
class RecordingHud final : public SystemHud {
public:
    bool isSupported() const override { return true; }
    void suppress() override { append("suppress"); }
    void restore() override { append("restore"); }
    bool isRunning() const override { return true; }
    // Returns a copy made under the lock, so the caller can compare it while another thread
    // appends. The order of the entries is the order of the calls.
    QStringList calls() const
    {
        std::lock_guard l(m);
        return log;
    }

private:
    void append(const char* s)
    {
        std::lock_guard l(m);
        log << QString::fromLatin1(s);
    }
    // Mutable because the const `calls()` has to lock it too.
    mutable std::mutex m;
    QStringList log;
};

} // namespace

// Each test makes its own fakes before the object that refers to them. Locals are destroyed in
// reverse order, so that object goes first, while its references still hold.
class TestKeyListener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tapFiltersByMode_data();
    void tapFiltersByMode();
    void tapWatchesListedKeys();
    void tapDropsKeyQueuedAtStop();
    void tapThatCannotStart();

    void listenerStartsAndStopsOnce();
    void listenerWithoutSuppressibleOverlayArmsNothing();
    void listenerWithoutTapLeavesOverlayAlone();
    void listenerResuppressesAndAfterWake();
    void sideEffectsEndWithTheirContext();

    void keyPathShowsAndRereads_data();
    void keyPathShowsAndRereads();
    void keyPathShowsNothingForMediaKeysOrFailedReads();
    void keyPathTimesOutStalledReader();
    void keyPathCorrectionReplacesWhatIsShown();

    void hudDutyFollowsSetting();
};

void TestKeyListener::tapFiltersByMode_data()
{
    QTest::addColumn<KeyPressMode>("mode");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("down: press") << KeyPressMode::keyDown << true << false << true;
    QTest::newRow("down: repeat") << KeyPressMode::keyDown << true << true << true;
    // A release is dropped in `keyDown` mode, while a repeat counts as a press and gets through.
    QTest::newRow("down: release") << KeyPressMode::keyDown << false << false << false;
    QTest::newRow("up: press") << KeyPressMode::keyUp << true << false << false;
    QTest::newRow("up: release") << KeyPressMode::keyUp << false << false << true;
    QTest::newRow("both: release") << KeyPressMode::keyDownAndUp << false << false << true;
}

// Sends the key under test and then a marker key, since a dropped key gives no signal to wait for.
// Once the marker has come out, the first key has either been delivered or been dropped for good.
void TestKeyListener::tapFiltersByMode()
{
    QFETCH(KeyPressMode, mode);
    QFETCH(bool, pressed);
    QFETCH(bool, repeat);
    QFETCH(bool, delivered);
    FakeKeyBackend::Shared shared;
    auto tap = makeTap(shared, mode);
    QSignalSpy spy(tap.get(), &Tapvane::mediaKeyPressed);
    QVERIFY(tap->start());
    shared.sink(MediaKey::volumeUp, keyEvent(pressed, repeat));
    // A second, always-delivered key marks that the first one has been handled.
    shared.sink(MediaKey::mute, keyEvent(mode != KeyPressMode::keyUp));
    QTRY_VERIFY(!spy.isEmpty() && spy.last().at(0).value<MediaKey>() == MediaKey::mute);
    // For "up: press" the volume press is dropped and only the mute release arrives, giving 1; for
    // "up: release" both arrive, giving 2.
    QCOMPARE(spy.size(), delivered ? 2 : 1);
    if (delivered)
        QCOMPARE(spy.first().at(1).value<KeyEvent>(), keyEvent(pressed, repeat));
}

// A list of keys narrows what the tap reports, even though the backend hands it every key; an
// empty list widens to all ten, in the order of `kAllMediaKeys`.
void TestKeyListener::tapWatchesListedKeys()
{
    FakeKeyBackend::Shared shared;
    auto one = makeTap(shared, KeyPressMode::keyDown, {MediaKey::volumeUp});
    QSignalSpy spy(one.get(), &Tapvane::mediaKeyPressed);
    QVERIFY(one->start());
    for (MediaKey key : kAllMediaKeys)
        shared.sink(key, keyEvent(true));
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).value<MediaKey>(), MediaKey::volumeUp);
    // The first tap goes before the second one starts, as both would use the same `shared` and its
    // one sink.
    one.reset();

    auto all = makeTap(shared, KeyPressMode::keyDown, {});
    QCOMPARE(all->keysToWatch(), QList<MediaKey>(kAllMediaKeys.begin(), kAllMediaKeys.end()));
    QSignalSpy allSpy(all.get(), &Tapvane::mediaKeyPressed);
    QVERIFY(all->start());
    for (MediaKey key : kAllMediaKeys)
        shared.sink(key, keyEvent(true));
    QTRY_COMPARE(allSpy.size(), 10);
}

// A key accepted before `stop()` but still waiting in the event queue must not come out
// afterwards, or a listener that has been switched off would still act on it.
void TestKeyListener::tapDropsKeyQueuedAtStop()
{
    FakeKeyBackend::Shared shared;
    auto tap = makeTap(shared, KeyPressMode::keyDown);
    QSignalSpy spy(tap.get(), &Tapvane::mediaKeyPressed);
    QVERIFY(tap->start());
    shared.sink(MediaKey::volumeUp, keyEvent(true));
    tap->stop();
    QCOMPARE(shared.stops, 1);
    bool marker = false;
    // Queued behind the key on the same thread, so when the marker has run, the key's turn has
    // passed and an empty spy proves that it was dropped.
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(spy.size(), 0);
}

void TestKeyListener::tapThatCannotStart()
{
    FakeKeyBackend::Shared shared;
    shared.fail = true;
    auto tap = makeTap(shared, KeyPressMode::keyDown);
    QVERIFY(!tap->start());
    // Intercepting fails in the same way as starting, and the error text stays readable on the
    // tap.
    QVERIFY(!tap->interceptMediaKeys());
    QCOMPARE(tap->errorText(), QStringLiteral("Event tap creation failed: is your application sandboxed?"));
}

// Start and stop are idempotent: a second call in the same state reaches neither the backend nor
// the overlay.
void TestKeyListener::listenerStartsAndStopsOnce()
{
    FakeScheduler scheduler;
    FakeKeyBackend::Shared shared;
    RecordingHud hud;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, &hud, scheduler);
    QSignalSpy started(&listener, &VolumeAndBrightnessListener::startedChanged);
    listener.start();
    listener.start();
    // The overlay calls need not be finished when `start()` returns, so the log is read only after
    // this wait.
    listener.waitForOverlayWork();
    QCOMPARE(shared.starts, 1);
    QCOMPARE(hud.calls(), QStringList{"suppress"});
    QVERIFY(listener.tapRunning());
    listener.stop();
    listener.stop();
    listener.waitForOverlayWork();
    QCOMPARE(shared.stops, 1);
    QCOMPARE(hud.calls(), (QStringList{"suppress", "restore"}));
    // One signal for the start and one for the stop; the repeated calls add none.
    QCOMPARE(started.size(), 2);
    QVERIFY(!listener.resuppressionArmed());
}

// With no overlay to suppress, the keys are still tapped, but neither the start nor a wake leaves
// a timer on the scheduler.
void TestKeyListener::listenerWithoutSuppressibleOverlayArmsNothing()
{
    FakeScheduler scheduler;
    FakeKeyBackend::Shared shared;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, nullptr, scheduler);
    listener.start();
    listener.systemDidWake();
    QVERIFY(listener.isStarted());
    QVERIFY(listener.tapRunning());
    QVERIFY(!listener.systemOverlaySupported());
    QCOMPARE(scheduler.pendingCount(), std::size_t(0));
}

// The system's overlay is suppressed only when the tap runs. Otherwise a key would show neither
// that overlay nor the notch's own indicator.
void TestKeyListener::listenerWithoutTapLeavesOverlayAlone()
{
    FakeScheduler scheduler;
    FakeKeyBackend::Shared shared;
    shared.fail = true;
    RecordingHud hud;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, &hud, scheduler);
    QSignalSpy status(&listener, &VolumeAndBrightnessListener::tapStatusChanged);
    listener.start();
    listener.waitForOverlayWork();
    // Started says that the listener was asked to run, not that it has a tap; `tapRunning()` and
    // `tapError()` tell the rest.
    QVERIFY(listener.isStarted());
    QVERIFY(!listener.tapRunning());
    QCOMPARE(listener.tapError(), eventTapCreationFailureText());
    QCOMPARE(status.size(), 1);
    QVERIFY(hud.calls().isEmpty());
    QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    listener.stop();
    listener.waitForOverlayWork();
    // Nothing was suppressed, so stopping must not restore anything either.
    QVERIFY(hud.calls().isEmpty());
}

// Suppression is repeated while the listener runs: once within the first 2100 s, and again one
// second after a wake.
void TestKeyListener::listenerResuppressesAndAfterWake()
{
    FakeScheduler scheduler;
    FakeKeyBackend::Shared shared;
    RecordingHud hud;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, &hud, scheduler);
    listener.start();
    scheduler.advance(2100.0);
    listener.waitForOverlayWork();
    QCOMPARE(hud.calls().size(), 2);
    QVERIFY(listener.resuppressionArmed());
    listener.systemDidWake();
    // At 0.99 s after the wake the count is still 2; the last 0.01 s completes the second and
    // brings the third call.
    scheduler.advance(0.99);
    listener.waitForOverlayWork();
    QCOMPARE(hud.calls().size(), 2);
    scheduler.advance(0.01);
    listener.waitForOverlayWork();
    QCOMPARE(hud.calls(), (QStringList{"suppress", "suppress", "suppress"}));
}

void TestKeyListener::sideEffectsEndWithTheirContext()
{
    FakeScheduler scheduler;
    FakeKeyBackend::Shared shared;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, nullptr, scheduler);
    QList<MediaKey> kept;
    auto owner = std::make_unique<QObject>();
    int freed = 0;
    listener.setSideEffect("gone", owner.get(), [&freed](MediaKey) { ++freed; });
    listener.setSideEffect("kept", &listener, [&kept](MediaKey k) { kept << k; });
    // Destroying the context removes its side effect at once, before any key arrives, so the
    // callback cannot run on behalf of an object that is gone.
    owner.reset();
    QVERIFY(!listener.hasSideEffect("gone"));
    listener.start();
    shared.sink(MediaKey::playPause, keyEvent(true));
    QTRY_COMPARE(kept.size(), 1);
    QCOMPARE(kept.first(), MediaKey::playPause);
    // Checked after the kept effect has run, which shows that the key did reach the listener.
    QCOMPARE(freed, 0);
}

// The first read answers 0.5 in each row. A second answer of 0.5009 is too close to be shown
// again, while 0.5625 and 0.25 are far enough, in either direction.
void TestKeyListener::keyPathShowsAndRereads_data()
{
    QTest::addColumn<double>("second");
    QTest::addColumn<int>("shows");
    QTest::newRow("unchanged") << 0.5 << 1;
    QTest::newRow("moved within the threshold") << 0.5009 << 1;
    QTest::newRow("moved beyond") << 0.5625 << 2;
    QTest::newRow("moved down") << 0.25 << 2;
}

// A key reads the level at once and again 0.05 s later, because the level may still be moving when
// the first answer comes. The second answer is shown only if it differs enough from the first.
void TestKeyListener::keyPathShowsAndRereads()
{
    QFETCH(double, second);
    QFETCH(int, shows);
    FakeScheduler scheduler;
    FakeLevelReader volume, brightness;
    QList<std::pair<IndicatorKeyPath::Kind, double>> shown;
    IndicatorKeyPath path(volume, brightness, scheduler, [&](auto kind, double v) { shown.append({kind, v}); });
    path.handle(MediaKey::volumeDown);
    QCOMPARE(volume.reads, 1);
    QVERIFY(volume.answer(0.5));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first, IndicatorKeyPath::Kind::volume);
    // One millisecond short of the re-read, so the count stays at 1 until the next step.
    scheduler.advance(0.049);
    QCOMPARE(volume.reads, 1);
    scheduler.advance(0.001);
    QCOMPARE(volume.reads, 2);
    QVERIFY(volume.answer(second));
    QCOMPARE(shown.size(), shows);
    QCOMPARE(shown.last().second, shows == 2 ? second : 0.5);
    QCOMPARE(brightness.reads, 0);
}

// Play and seek keys have no level, so they start no read. A read that gives no value or NaN shows
// nothing and ends there: two presses make two reads, with no re-read even a second later.
void TestKeyListener::keyPathShowsNothingForMediaKeysOrFailedReads()
{
    FakeScheduler scheduler;
    FakeLevelReader volume, brightness;
    int shows = 0;
    IndicatorKeyPath path(volume, brightness, scheduler, [&](auto, double) { ++shows; });
    for (MediaKey key : {MediaKey::playPause, MediaKey::next, MediaKey::previous, MediaKey::rewind, MediaKey::fastForward})
        path.handle(key);
    QCOMPARE(volume.reads + brightness.reads, 0);
    path.handle(MediaKey::brightnessUp);
    QVERIFY(brightness.answer(std::nullopt));
    path.handle(MediaKey::brightnessUp);
    QVERIFY(brightness.answer(qQNaN()));
    scheduler.advance(1.0);
    QCOMPARE(brightness.reads, 2);
    QCOMPARE(shows, 0);
}

void TestKeyListener::keyPathTimesOutStalledReader()
{
    FakeScheduler scheduler;
    FakeLevelReader volume, brightness;
    int shows = 0;
    IndicatorKeyPath path(volume, brightness, scheduler, [&](auto, double) { ++shows; });
    path.handle(MediaKey::volumeUp);
    // Reaches the time-out exactly, with the read still unanswered.
    scheduler.advance(0.25);
    // The answer after the time-out is not taken, and no re-read follows.
    QVERIFY(volume.answer(0.4));
    scheduler.advance(1.0);
    QCOMPARE(shows, 0);
    QCOMPARE(volume.reads, 1);
}

// All of this happens at 0.05 s on the fake clock, apart from the first 0.5. So 0.3 is shown,
// 0.625 replaces it as a correction, and 0.9 is dropped as a first level that comes in the same
// instant as the one before it.
void TestKeyListener::keyPathCorrectionReplacesWhatIsShown()
{
    FakeScheduler scheduler;
    FakeLevelReader volume, brightness;
    QList<double> shown;
    IndicatorKeyPath path(volume, brightness, scheduler, [&](auto, double v) { shown.append(v); });
    path.handle(MediaKey::volumeUp);
    QVERIFY(volume.answer(0.5));
    scheduler.advance(0.05);
    // Another key's first level is shown the moment before the volume's correction lands:
    // the correction still replaces it, and a first level within the guard does not.
    path.handle(MediaKey::brightnessUp);
    QVERIFY(brightness.answer(0.3));
    QVERIFY(volume.answer(0.625));
    path.handle(MediaKey::brightnessUp);
    QVERIFY(brightness.answer(0.9));
    QCOMPARE(shown, (QList<double>{0.5, 0.3, 0.625}));
}

// Writing the setting is enough to start and stop the listener after one `configure()`; the test
// never calls `start()` or `stop()` itself.
void TestKeyListener::hudDutyFollowsSetting()
{
    FakeScheduler scheduler;
    UserDefaults store;
    FakeKeyBackend::Shared shared;
    FakeLevelReader volume, brightness;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, nullptr, scheduler);
    QList<bool> routed;
    HudSideEffects duty(listener, volume, brightness, scheduler, store,
                        [&](auto, double, bool allScreens) { routed << allScreens; });
    duty.configure();
    QVERIFY(!listener.isStarted());

    LiveActivitiesSettings settings;
    settings.enableHUDReplacement = true;
    QVERIFY(liveActivitiesSettingsKey().write(settings, store));
    QVERIFY(listener.isStarted());
    QVERIFY(listener.hasSideEffect(HudSideEffects::kName));
    shared.sink(MediaKey::volumeUp, keyEvent(true));
    QTRY_COMPARE(volume.reads, 1);
    QVERIFY(volume.answer(0.3));
    settings.HUDReplacementShouldShowInAllScreens = true;
    QVERIFY(liveActivitiesSettingsKey().write(settings, store));
    // Changing which screens show the indicator keeps the running tap; only the flag handed on
    // with later levels changes, from false to true.
    QCOMPARE(shared.starts, 1);
    shared.sink(MediaKey::volumeUp, keyEvent(true));
    QTRY_COMPARE(volume.reads, 2);
    // Moves the clock past the guard that follows the first level, or 0.35 would not be shown. It
    // stays short of the 0.05 s re-read, so the second read belongs to the second key.
    scheduler.advance(0.01);
    QVERIFY(volume.answer(0.35));
    QCOMPARE(routed, (QList<bool>{false, true}));

    settings.enableHUDReplacement = false;
    QVERIFY(liveActivitiesSettingsKey().write(settings, store));
    QVERIFY(!listener.isStarted());
}

TARVIK_TEST_GUILESS_MAIN(TestKeyListener)
#include "test_key_listener.moc"
