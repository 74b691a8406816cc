/*
 * Checks how a MediaManager turns now-playing reports into a track, a position, a cover colour, a
 * list of sources and a live activity, and how it runs its adapter. Each test builds its own
 * Fixture, sends reports through the fake service's current controller and moves a virtual clock.
 * It then compares the model's state, the service's log and the armed timers. Track changes are
 * throttled to one a second, so tests advance the clock between reports that should both count.
 * Colour answers wait in a queue until a test runs them.
 */
#include "fake_now_playing.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// A report with every text field filled in but no cover, position or length, so a test adds just
// what it is about. The application name matches the one the Fixture lists as running, which keeps
// the player check from stopping the adapter.
NowPlayingReport playingReport(const QString& title, bool playing = true)
{
    NowPlayingReport r;
    r.title = title;
    r.artist = QStringLiteral("Artist");
    r.album = QStringLiteral("Album");
    r.playing = playing;
    r.appName = QStringLiteral("Player");
    r.appBundleIdentifier = QStringLiteral("player");
    return r;
}

// With a single colour the average is that colour itself, so the expected value needs no
// calculation. The side length lets two covers differ in size as well.
QImage solidImage(QColor color, int side = 4)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A model on virtual time with a fake adapter; the cover colour is computed when the test
// says so, in the order it chooses.
struct Fixture {
    // Builds the model with every collaborator replaced, then lets its first deferred work run, so
    // a test starts with controller 2 made and started.
    explicit Fixture(MediaSource source = MediaSource::systemWide, double timeout = 10.0)
        : service(scheduler), timeout(timeout)
    {
        service.runningApps = {QStringLiteral("Player")};
        MediaManager::Collaborators c;
        c.scheduler = &scheduler;
        c.service = &service;
        c.preferredMediaSource = source;
        // The parameter hides the member of the same name here, so the member is reached through
        // this. It is read at each call, long after the parameter is gone.
        c.inactivityTimeoutInSecs = [this] { return this->timeout; };
        // Arming a name that is already armed replaces the earlier timer, so at most one timer per
        // name can fire.
        c.scheduleNamedTimer = [this](const QString& name, double seconds, std::function<void()> fn) {
            cancelNamed(name);
            // The entry is removed before fn runs. If fn armed the same name again, removing it
            // afterwards would lose the new handle, and cancelNamed() could no longer stop that
            // timer.
            named[name] = scheduler.after(seconds, nullptr, [this, name, fn] {
                named.remove(name);
                fn();
            });
            // Kept after the timer fires or is cancelled, so it tells the last delay asked for and
            // not whether anything is armed; that is what named is for.
            namedDelays[name] = seconds;
        };
        c.cancelNamedTimer = [this](const QString& name) { cancelNamed(name); };
        c.liveActivities = &activities;
        c.fallbackColor = QColor(236, 236, 240);
        // Nothing is computed here. The request is queued with its image, and the answer comes
        // only when the test calls the entry, which lets a test answer in the wrong order.
        c.averageColor = [this](QImage image, QObject*, std::function<void(std::optional<QColor>)> answer) {
            pendingColors.push_back([image, answer] { answer(media_rules::averageColor(image)); });
        };
        model = std::make_unique<MediaManager>(std::move(c));
        // Creation leaves the restart of the adapter for a later turn. Without this call the
        // second controller would not be there yet to send reports.
        scheduler.runPending();
    }
    // Does nothing for a name that is not armed. take() removes the entry as it hands over the
    // handle, so no handle is cancelled twice.
    void cancelNamed(const QString& name)
    {
        if (named.contains(name))
            scheduler.cancel(named.take(name));
    }
    // Looks up the current controller at each call, because a restart replaces it. A reference
    // kept across a restart would point to the old one, and there must be a current one when this
    // is called.
    FakeNowPlayingController& controller() { return *service.current(); }
    void send(const NowPlayingReport& r) { controller().send(r); }

    // The order of these members matters: the model is declared last and so destroyed first, while
    // the scheduler, the service and the timer tables it may still use through the callbacks
    // exist.
    FakeScheduler scheduler;
    FakeNowPlayingService service;
    FakeLiveActivities activities;
    double timeout;
    QHash<QString, Scheduler::Handle> named;
    QHash<QString, double> namedDelays;
    // Requests in the order they were made. Entries stay after they are run, so an index keeps
    // naming the same request and the size counts all requests so far.
    std::vector<std::function<void()>> pendingColors;
    std::unique_ptr<MediaManager> model;
};

} // namespace

// Qt Test finds the rows of a test by its name with _data added, and runs the test once for each
// row. The class holds no state: each run makes a Fixture of its own.
class TestMediaManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void throttleAppliesFirstAtOnceAndLatestPerSecond_data();
    void throttleAppliesFirstAtOnceAndLatestPerSecond();
    void timingIsNotThrottled();
    void sourceFilter_data();
    void sourceFilter();
    void trackReplacementRules_data();
    void trackReplacementRules();
    void missingReportOrPlayingFlagResets();
    void pauseArmsDismissalAndPlayCancelsIt_data();
    void pauseArmsDismissalAndPlayCancelsIt();
    void staleColourIsDropped();
    void sourcesAndPinning();
    void equalSourceListsDoNotNotify();
    void liveElapsedTime_data();
    void liveElapsedTime();
    void assigningSameElapsedTimeReanchors();
    void playerCheck_data();
    void playerCheck();
    void playerCheckTooSoonDoesNothing();
    void restartOrder();
    void endedStreamResetsAndStops();
    void commandsFollowPreferredSource_data();
    void commandsFollowPreferredSource();
    void nudgeAsksForOnePlay();
};

void TestMediaManager::throttleAppliesFirstAtOnceAndLatestPerSecond_data()
{
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<QStringList>("applied"); // "title@time", in order

    // r0 is applied at once and starts the interval. r1 arrives at 0.2 and waits for 1.0, r2 takes
    // its place at 0.4, and at 1.0 r2 is applied.
    QTest::newRow("three 0.2 s apart: first now, third at 1.0, second never")
        << QList<double>{0.0, 0.2, 0.4} << QStringList{"r0@0", "r2@1"};
    // A gap of exactly one interval counts as long enough, so nothing is delayed.
    QTest::newRow("apart by the interval: each at once")
        << QList<double>{0.0, 1.0, 2.0} << QStringList{"r0@0", "r1@1", "r2@2"};
    // r1 arrives at 0.5 and is applied at 1.0. That delayed run starts a new interval, which is
    // over by 2.0, so r2 is applied as soon as it arrives at 2.5.
    QTest::newRow("burst then quiet: the delayed run, then the next at once")
        << QList<double>{0.0, 0.5, 2.5} << QStringList{"r0@0", "r1@1", "r2@2.5"};
}

void TestMediaManager::throttleAppliesFirstAtOnceAndLatestPerSecond()
{
    QFETCH(QList<double>, times);
    QFETCH(QStringList, applied);
    Fixture f;
    // Puts the first report well clear of anything the model did when it was created.
    f.scheduler.advance(100.0); // a quiet period
    const double origin = f.scheduler.now();
    QStringList seen;
    QObject::connect(f.model.get(), &MediaManager::trackChanged, [&] {
        // The number is written with at most six significant digits, so tiny rounding errors of
        // the clock vanish and one second reads "1".
        seen << QStringLiteral("%1@%2").arg(f.model->track().title).arg(f.scheduler.now() - origin);
    });
    for (int i = 0; i < times.size(); ++i) {
        // Steps to an absolute time instead of adding up gaps, so rounding does not build up from
        // one report to the next.
        f.scheduler.advance(origin + times[i] - f.scheduler.now());
        f.send(playingReport(QStringLiteral("r%1").arg(i)));
    }
    // Long enough for a delayed report to be applied, and for an unwanted extra one to show up in
    // the list.
    f.scheduler.advance(5.0);
    QCOMPARE(seen, applied);
}

void TestMediaManager::timingIsNotThrottled()
{
    Fixture f;
    auto r = playingReport("a");
    // Lengths are reported in microseconds and published in seconds: 200e6 becomes 200.
    r.durationMicroseconds = 200e6;
    r.position = 10.0;
    r.positionAnchor = f.scheduler.now();
    f.send(r);
    // 0.3 s is still inside the throttle's one second, so the second track has to wait.
    f.scheduler.advance(0.3);
    r.title = "b";
    r.position = 50.0;
    r.positionAnchor = f.scheduler.now();
    f.send(r);
    QCOMPARE(f.model->track().title, QString("a")); // the track waits for the throttle...
    QCOMPARE(f.model->elapsedTime(), 50.0);          // ...the position does not
    QCOMPARE(f.model->duration(), std::optional<double>(200.0));
}

// The rows cover a source's two identifiers, a foreign one and a report that names no application,
// which a particular source accepts as well.
void TestMediaManager::sourceFilter_data()
{
    QTest::addColumn<MediaSource>("preferred");
    QTest::addColumn<QString>("bundleId"); // "-" for none
    QTest::addColumn<bool>("accepted");

    QTest::newRow("spotify rejects another player") << MediaSource::spotify << "com.apple.Music" << false;
    QTest::newRow("spotify accepts its own") << MediaSource::spotify << "com.spotify.client" << true;
    QTest::newRow("spotify accepts its desktop entry") << MediaSource::spotify << "spotify" << true;
    QTest::newRow("spotify accepts a report without id") << MediaSource::spotify << "-" << true;
    QTest::newRow("music rejects spotify") << MediaSource::appleMusic << "com.spotify.client" << false;
    QTest::newRow("system-wide accepts all") << MediaSource::systemWide << "org.example.player" << true;
}

void TestMediaManager::sourceFilter()
{
    QFETCH(MediaSource, preferred);
    QFETCH(QString, bundleId);
    QFETCH(bool, accepted);
    Fixture f(preferred);
    // Gives the service one client to list, so that a refresh of the sources can be seen by the
    // list no longer being empty.
    f.service.clients = QList<NowPlayingClient>{{"x", "X", 1}};
    auto r = playingReport("song");
    r.appBundleIdentifier = bundleId == "-" ? std::nullopt : std::optional<QString>(bundleId);
    r.durationMicroseconds = 5e6;
    f.send(r);
    // The list of sources is refreshed in a later turn, so it is checked only after the pending
    // work has run.
    f.scheduler.runPending();
    QCOMPARE(f.model->track().title == "song", accepted);
    QCOMPARE(f.model->duration().has_value(), accepted);        // no timing either
    QCOMPARE(f.model->nowPlayingSources().isEmpty(), !accepted); // nor a source refresh
}

// A track is replaced when its title changes or when it gets its first cover. Another cover,
// another application or another playing flag alone leaves it as it is.
void TestMediaManager::trackReplacementRules_data()
{
    QTest::addColumn<bool>("firstHasCover");
    QTest::addColumn<QString>("secondTitle");
    QTest::addColumn<QString>("secondApp");
    QTest::addColumn<bool>("secondHasCover");
    QTest::addColumn<bool>("secondPlaying");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("new cover over a valid one") << true << "song" << "Player" << true << true << false;
    QTest::newRow("first cover arrives") << false << "song" << "Player" << true << true << true;
    QTest::newRow("another application only") << true << "song" << "Other" << true << true << false;
    QTest::newRow("new title") << true << "other song" << "Player" << false << true << true;
    QTest::newRow("playing flag only") << true << "song" << "Player" << true << false << false;
}

void TestMediaManager::trackReplacementRules()
{
    QFETCH(bool, firstHasCover);
    QFETCH(QString, secondTitle);
    QFETCH(QString, secondApp);
    QFETCH(bool, secondHasCover);
    QFETCH(bool, secondPlaying);
    QFETCH(bool, replaced);
    Fixture f;
    auto first = playingReport("song");
    if (firstHasCover)
        first.artworkImage = solidImage(Qt::red);
    f.send(first);
    // Beyond the one-second throttle, so whether the second report replaces the track depends on
    // the rules alone.
    f.scheduler.advance(3.0);
    const auto checkBefore = f.model->isPlayerCheckRunning();
    QVERIFY(checkBefore);
    // One colour is asked for per track, with or without a cover, so the count is 1 in every row.
    QCOMPARE(f.pendingColors.size(), size_t(1));

    auto second = playingReport(secondTitle, secondPlaying);
    second.appName = secondApp;
    // A different colour and a different size, so this cover cannot pass for the first one.
    if (secondHasCover)
        second.artworkImage = solidImage(Qt::blue, 8);
    QSignalSpy trackSpy(f.model.get(), &MediaManager::trackChanged);
    f.send(second);
    f.scheduler.advance(3.0);
    QCOMPARE(trackSpy.size(), replaced ? 1 : 0);
    // When the track is kept, its application name is kept too, even though the report named
    // another one.
    QCOMPARE(f.model->track().appName, replaced ? secondApp : QString("Player"));
    QCOMPARE(f.pendingColors.size(), size_t(replaced ? 2 : 1));
    // The playing flag follows each report, also when the track itself is not replaced.
    QCOMPARE(f.model->isPlaying(), secondPlaying);
    // A pause lowers nothing at once; the dismissal timer does.
    QCOMPARE(f.activities.active.count(LiveActivity::media), size_t(1));
}

// Two ways to lose the player: a report that is absent, and one without a playing flag. Both clear
// the track and take the live activity down at once, without waiting for the dismissal timer that
// a pause arms.
void TestMediaManager::missingReportOrPlayingFlagResets()
{
    for (bool noReport : {true, false}) {
        Fixture f;
        f.send(playingReport("song"));
        QVERIFY(f.activities.active.count(LiveActivity::media));
        f.scheduler.advance(2.0);
        if (noReport) {
            f.controller().send(std::nullopt);
        } else {
            auto r = playingReport("song");
            // No flag at all is not the same as false, which would be a pause and keep the track.
            r.playing.reset();
            f.send(r);
        }
        f.scheduler.advance(2.0);
        QCOMPARE(f.model->track(), Track::unknown());
        QVERIFY(!f.model->isPlaying());
        QVERIFY(!f.activities.active.count(LiveActivity::media));
    }
}

void TestMediaManager::pauseArmsDismissalAndPlayCancelsIt_data()
{
    QTest::addColumn<double>("configured");
    QTest::addColumn<double>("used");

    QTest::newRow("as configured") << 4.0 << 4.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    // A negative or non-finite setting is replaced by 10 s, whereas zero is taken as it stands and
    // means to dismiss without delay.
    QTest::newRow("negative: default") << -5.0 << 10.0;
    QTest::newRow("not finite: default") << std::numeric_limits<double>::quiet_NaN() << 10.0;
    QTest::newRow("infinite: default") << std::numeric_limits<double>::infinity() << 10.0;
    // The delay is limited to 24 * 3600 = 86400 s.
    QTest::newRow("huge: one day") << 1e12 << 86400.0;
}

void TestMediaManager::pauseArmsDismissalAndPlayCancelsIt()
{
    QFETCH(double, configured);
    QFETCH(double, used);
    Fixture f(MediaSource::systemWide, configured);
    f.send(playingReport("song"));
    f.scheduler.advance(2.0);
    f.send(playingReport("song", false));
    QCOMPARE(f.namedDelays.value(MediaManager::kDismissTimer), used);
    // value() gives 0.0 for a name it does not know, so in the zero row only this check shows that
    // a timer was armed.
    QVERIFY(f.named.contains(MediaManager::kDismissTimer));

    // Playing again before it fires cancels it.
    f.scheduler.advance(std::min(used, 1.0) / 2);
    // With the 4 s setting the clock is now 0.5 + 1.0 = 1.5 s past the pause, and the timer is
    // still waiting. In the zero row it has already fired, so there the next report has to bring
    // the activity back.
    f.scheduler.advance(1.0);
    f.send(playingReport("song"));
    QVERIFY(!f.named.contains(MediaManager::kDismissTimer));
    // Goes past the moment when the cancelled timer would have fired; the activity must still be
    // there.
    f.scheduler.advance(used + 1.0);
    QVERIFY(f.activities.active.count(LiveActivity::media));

    f.scheduler.advance(2.0);
    f.send(playingReport("song", false));
    // This time nothing cancels the timer, so half a second after its delay the activity is gone.
    f.scheduler.advance(used + 0.5);
    QVERIFY(!f.activities.active.count(LiveActivity::media));
}

void TestMediaManager::staleColourIsDropped()
{
    Fixture f;
    auto a = playingReport("a");
    a.artworkImage = solidImage(Qt::red);
    f.send(a);
    f.scheduler.advance(2.0);
    auto b = playingReport("b");
    b.artworkImage = solidImage(Qt::blue);
    f.send(b);
    // The colour is asked for as soon as the track is replaced, while the answer for the first
    // track is still open.
    QCOMPARE(f.pendingColors.size(), size_t(2));
    QSignalSpy spy(f.model.get(), &MediaManager::albumArtAverageColorChanged);
    f.pendingColors[1](); // b's colour first
    f.pendingColors[0](); // a's colour arrives late
    // One signal for two answers: the late one belongs to a track that is no longer shown and must
    // not overwrite the colour of b.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(f.model->albumArtAverageColor(), QColor(Qt::blue));

    // A cover without a colour gives the fallback.
    f.scheduler.advance(2.0);
    f.send(playingReport("c"));
    f.pendingColors[2]();
    QCOMPARE(f.model->albumArtAverageColor(), QColor(236, 236, 240));
}

void TestMediaManager::sourcesAndPinning()
{
    Fixture f;
    // Each entry is an identifier, a name and a process number. The second has no name and is
    // shown by its identifier; the third has no identifier to pin or match it by.
    const QList<NowPlayingClient> two{{"a.player", "A", 10}, {"b.player", "", 20}, {"", "nameless", 30}};
    f.service.clients = two;
    auto r = playingReport("song");
    r.appBundleIdentifier = "b.player";
    // Every accepted report also has the sources looked up again, which is how the later steps get
    // a changed list into the model with the same report.
    f.send(r);
    f.scheduler.runPending();
    QCOMPARE(f.model->nowPlayingSources().size(), 2); // the client without an id is left out
    QCOMPARE(f.model->nowPlayingSources().at(1).displayName, QString("b.player"));
    QCOMPARE(f.model->activeSource()->bundleIdentifier, QString("b.player")); // the track's app

    f.model->pinSource("a.player");
    // A pin goes before the track's own application, which is still b.player.
    QCOMPARE(f.model->activeSource()->bundleIdentifier, QString("a.player"));

    // An empty list keeps the pin; nothing is active then.
    f.service.clients = QList<NowPlayingClient>{};
    // The empty list may be only a gap, so the user's choice outlives it, although there is
    // nothing it could point to for now.
    f.send(r);
    f.scheduler.runPending();
    QCOMPARE(f.model->userPinnedClientID(), std::optional<QString>("a.player"));
    QVERIFY(!f.model->activeSource());

    // A list without the pinned source unpins it; the track's app no longer listed: first.
    f.service.clients = QList<NowPlayingClient>{{"c.player", "C", 5}, {"d.player", "D", 6}};
    f.send(r);
    f.scheduler.runPending();
    QVERIFY(!f.model->userPinnedClientID());
    QCOMPARE(f.model->activeSource()->bundleIdentifier, QString("c.player"));

    // With the pin removed the choice falls back to the rule for unpinned sources, and b.player is
    // not listed, so the first entry is active again.
    f.model->pinSource("d.player");
    f.model->unpinSource();
    QCOMPARE(f.model->activeSource()->bundleIdentifier, QString("c.player"));
}

// Two lists count as equal when their identifiers match. A new name or process number is stored
// without a signal, so a view is not rebuilt for it.
void TestMediaManager::equalSourceListsDoNotNotify()
{
    Fixture f;
    f.service.clients = QList<NowPlayingClient>{{"a", "A", 1}};
    f.send(playingReport("song"));
    f.scheduler.runPending();
    // Made after the first list has arrived, so only the second refresh could be counted.
    QSignalSpy spy(f.model.get(), &MediaManager::nowPlayingSourcesChanged);
    f.service.clients = QList<NowPlayingClient>{{"a", "Renamed", 2}};
    f.send(playingReport("song"));
    f.scheduler.runPending();
    QCOMPARE(spy.size(), 0);
    QCOMPARE(f.model->nowPlayingSources().first().pid, 2); // stored all the same
}

void TestMediaManager::liveElapsedTime_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<double>("ago");
    QTest::addColumn<double>("duration"); // negative: none
    QTest::addColumn<double>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 190 + 15 = 205 is past the end, so the result is the length, 200.
    QTest::newRow("playing, capped at the length") << true << 190.0 << 15.0 << 200.0 << 200.0;
    QTest::newRow("playing, moves on") << true << 100.0 << 15.0 << 200.0 << 115.0;
    QTest::newRow("paused, stands") << false << 100.0 << 15.0 << 200.0 << 100.0;
    QTest::newRow("no length, no cap") << true << 500.0 << 10.0 << -1.0 << 510.0;
    // -3600 + 1 is still below zero, and the result is raised to 0.
    QTest::newRow("negative position") << true << -3600.0 << 1.0 << 200.0 << 0.0;
    // A position that is not a number counts as 0, to which the one second since the anchor is
    // added.
    QTest::newRow("not finite position") << true << nan << 1.0 << 200.0 << 1.0;
    // The cap applies while paused as well; it does not depend on the time that has passed.
    QTest::newRow("position far past the length") << false << 1e300 << 0.0 << 200.0 << 200.0;
}

void TestMediaManager::liveElapsedTime()
{
    QFETCH(bool, playing);
    QFETCH(double, elapsed);
    QFETCH(double, ago);
    QFETCH(double, duration);
    QFETCH(double, expected);
    const std::optional<double> d = duration < 0 ? std::nullopt : std::optional<double>(duration);
    const double now = 1000.0;
    // A pure function of its arguments, so a fixed "now" is enough and no Fixture is needed. The
    // anchor is the moment at which the position was true.
    const double live = media_rules::liveElapsedTime(playing, elapsed, now - ago, now, d);
    QVERIFY(std::isfinite(live));
    QCOMPARE(live, expected);
}

void TestMediaManager::assigningSameElapsedTimeReanchors()
{
    Fixture f;
    auto r = playingReport("song");
    r.position = 30.0;
    r.positionAnchor = f.scheduler.now();
    f.send(r);
    f.scheduler.advance(5.0);
    // 30 plus the 5 s since the anchor. The position moves on without a new report.
    QCOMPARE(f.model->liveElapsedTime(), 35.0);
    r.positionAnchor = f.scheduler.now(); // the player says 30 again
    // The position equals the stored one and only its anchor is new. If an equal value were
    // skipped as no change, the result would stay at 35.
    f.send(r);
    QCOMPARE(f.model->liveElapsedTime(), 30.0);
}

void TestMediaManager::playerCheck_data()
{
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<bool>("resets");

    // The name needs only to be part of a running application's name: "Player" is found in "Media
    // Player". The last row shows that case matters.
    QTest::newRow("player still running") << "Player" << QStringList{"Media Player"} << false << false;
    QTest::newRow("player gone") << "Player" << QStringList{"Other"} << true << true;
    // Without a name there is nothing to look for: the adapter is stopped, but the track is left
    // alone.
    QTest::newRow("no application name") << "" << QStringList{"Player"} << true << false;
    QTest::newRow("case differs: gone") << "player" << QStringList{"Player"} << true << true;
}

void TestMediaManager::playerCheck()
{
    QFETCH(QString, appName);
    QFETCH(QStringList, running);
    QFETCH(bool, stops);
    QFETCH(bool, resets);
    Fixture f;
    f.service.runningApps = running;
    auto r = playingReport("song");
    r.appName = appName;
    f.send(r);
    // Taken before the check, because the log names a controller by its number and a stopped one
    // may no longer be current.
    const int controller = f.controller().number;
    // The check comes 10 s after the report. The two steps, to 9.9 and to 10.1, put it between
    // them.
    f.scheduler.advance(9.9);
    QVERIFY(f.model->isAdapterRunning());
    f.scheduler.advance(0.2);
    QCOMPARE(f.model->isAdapterRunning(), !stops);
    QCOMPARE(f.service.log.contains(QStringLiteral("stop %1").arg(controller)), stops);
    QCOMPARE(f.model->isPlayerCheckRunning(), !stops);
    QCOMPARE(f.model->track() == Track::unknown(), resets);

    // Stopped, it stays stopped (and nothing is armed to look again) until a player
    // appears on the bus; a running adapter is left alone by one.
    f.scheduler.advance(60.0);
    QCOMPARE(f.model->isAdapterRunning(), !stops);
    if (stops)
        QCOMPARE(f.scheduler.pendingCount(), size_t(0));
    // The number of controllers made so far shows whether the announcement led to a new one.
    const int made = f.service.made;
    f.service.announcePlayer();
    f.scheduler.runPending();
    QVERIFY(f.model->isAdapterRunning());
    QCOMPARE(f.service.made, stops ? made + 1 : made);
}

// Two checks in quick succession count as one: a call right after the last check is ignored, even
// though the player has since gone.
void TestMediaManager::playerCheckTooSoonDoesNothing()
{
    Fixture f;
    f.send(playingReport("song"));
    f.scheduler.advance(10.0); // first check: still running
    f.service.runningApps.clear();
    f.model->checkPlayerStillRunning(); // 0 s later
    QVERIFY(f.model->isAdapterRunning());
    // Reaches the next regular check, 10 s after the first, which does see the empty list and
    // stops the adapter.
    f.scheduler.advance(10.0);
    QVERIFY(!f.model->isAdapterRunning());
}

void TestMediaManager::restartOrder()
{
    Fixture f;
    // At creation: the first controller is stopped, the second made and started.
    QCOMPARE(f.service.log, (QStringList{"make 1", "stop 1", "make 2", "start 2"}));
    // Gives the model a track, so that the reset during the restart is a real change and can be
    // counted.
    f.send(playingReport("song"));
    QSignalSpy reset(f.model.get(), &MediaManager::trackChanged);
    f.service.log.clear();
    f.model->restartAdapter();
    QCOMPARE(reset.size(), 1); // reset at once, before the old controller stops
    QCOMPARE(f.model->track(), Track::unknown());
    f.model->restartAdapter(); // a second restart before the first one's turn
    f.scheduler.runPending();
    // Both calls stop controller 2 at once, but the new controller is made in a later turn that
    // they share, so there is one "make" and not two.
    QCOMPARE(f.service.log, (QStringList{"stop 2", "stop 2", "make 3", "start 3"}));
    // The new controller's reports reach the model; the old one is gone.
    QCOMPARE(f.service.live.size(), size_t(1));
    // The test has not advanced the clock since the first track, yet this title must show at once:
    // a restart may not leave the new track waiting for the old one's interval.
    f.send(playingReport("next"));
    QCOMPARE(f.model->track().title, QString("next"));
}

// When the controller reports the end of its stream, the model clears itself within that call. The
// checks follow directly, with no pending work run in between.
void TestMediaManager::endedStreamResetsAndStops()
{
    Fixture f;
    f.send(playingReport("song"));
    f.controller().end();
    QCOMPARE(f.model->track(), Track::unknown());
    QVERIFY(!f.model->isAdapterRunning());
    QVERIFY(!f.activities.active.count(LiveActivity::media));
}

void TestMediaManager::commandsFollowPreferredSource_data()
{
    QTest::addColumn<MediaSource>("source");
    QTest::addColumn<QStringList>("expected");

    // The number after each command is that of the controller, 2 after creation. The fourth entry
    // is the second play/pause.
    QTest::newRow("system-wide: the controller")
        << MediaSource::systemWide << QStringList{"toggle 2", "next 2", "previous 2", "toggle 2", "seek 2 42"};
    // Here play/pause, next and previous go to the player itself as the numbers 0, 2 and 3, while
    // seeking still goes through the controller.
    QTest::newRow("spotify: its player, every tap")
        << MediaSource::spotify
        << QStringList{"command spotify 0", "command spotify 2", "command spotify 3", "command spotify 0", "seek 2 42"};
    QTest::newRow("music: no player here") << MediaSource::appleMusic << QStringList{"seek 2 42"};
}

void TestMediaManager::commandsFollowPreferredSource()
{
    QFETCH(MediaSource, source);
    QFETCH(QStringList, expected);
    Fixture f(source);
    // Drops the entries written during creation, so the log holds the commands alone.
    f.service.log.clear();
    f.model->playPause();
    f.model->nextTrack();
    f.model->previousTrack();
    f.model->playPause(); // at once again: no cooldown
    f.model->seek(42);
    QCOMPARE(f.service.log, expected);
    // The controller is limited to one player only when that player is the preferred source;
    // otherwise the name stays empty.
    QCOMPARE(f.controller().onlyPlayer, source == MediaSource::spotify ? QString("spotify") : QString());
}

void TestMediaManager::nudgeAsksForOnePlay()
{
    Fixture f(MediaSource::spotify);
    f.service.log.clear();
    // Without a name the preferred source decides which player is asked. The adapter is restarted
    // first, and the request to play comes after the new controller has started.
    f.model->nudgePlayer(std::nullopt);
    f.scheduler.advance(5.0);
    QCOMPARE(f.service.log, (QStringList{"stop 2", "make 3", "start 3", "play when available spotify"}));
    f.service.log.clear();
    f.model->nudgePlayer(QString("Rhythm"));
    f.scheduler.advance(5.0);
    // filter() matches any entry containing "play", so a repeated request within the 5 s would
    // raise the count above 1.
    QCOMPARE(f.service.log.filter("play").size(), 1);
    QVERIFY(f.service.log.contains("play when available Rhythm"));
}

// QImage and QColor work without a GUI application, so this test can run without one.
TARVIK_TEST_GUILESS_MAIN(TestMediaManager)
#include "test_media_manager.moc"
