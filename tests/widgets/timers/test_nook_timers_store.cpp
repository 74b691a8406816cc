// The countdown store on virtual time: the stored form and what a damaged one loads as,
// the tick and the expiry path, suspends and wall-clock jumps.
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/sound_player.h"
#include "platform/system_clock_events.h"
#include "platform/user_defaults.h"
#include "widgets/timers/nook_timers_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Keeps each requested name in call order, so a test can check how many sounds were asked for and
// which came first without playing audio.
class CountingSound final : public SoundPlayer {
public:
    void play(const QString& name) override { played << name; }
    QStringList played;
};

// Everything the store leans on, held by value. The store comes last because members are destroyed
// in reverse order: it goes first, while the scheduler, defaults, activities, sound and clock it
// points to are still alive. The callbacks capture this, so a rig must stay where it was built.
struct StoreRig {
    FakeScheduler scheduler;
    UserDefaults defaults;
    ActiveLiveActivitiesManager activities;
    CountingSound sound;
    SystemClockEvents clock;
    // Read through a callback rather than copied into the store, so a test can flip it on the rig.
    bool playSound = true;
    QStringList registered;
    std::unique_ptr<NookTimersStore> store;

    // A fixed start in UTC gives every run the same dates, with no daylight-saving shift inside a
    // test.
    StoreRig() { scheduler.setWallOrigin(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)); }

    // Builds the store on request instead of in the constructor, because the saved list is loaded
    // while the store is being built. Anything a test wants loaded has to be in the defaults
    // before this call.
    NookTimersStore& make()
    {
        NookTimersStore::Collaborators c;
        c.scheduler = &scheduler;
        c.defaults = &defaults;
        c.activities = &activities;
        c.sound = &sound;
        c.clockEvents = &clock;
        c.playSound = [this] { return playSound; };
        // Only the name is recorded; the handle is dropped, so the rig can't cancel what the store
        // scheduled.
        c.registerNamedTimer = [this](const QString& name, Scheduler::Handle) { registered << name; };
        store = std::make_unique<NookTimersStore>(std::move(c));
        return *store;
    }
    // Virtual wall time in the unit of the stored expiresAt, so a test can write an end as
    // refNow() plus or minus some seconds.
    double refNow() const { return TimerEntry::referenceSeconds(scheduler.wallNow()); }
    QJsonArray stored() const
    {
        // A value that is absent or isn't a JSON array also reads as an empty array here, so a
        // size of 0 means "nothing stored that can be listed".
        return QJsonDocument::fromJson(defaults.object(NookTimersStore::kPersistenceKey).toByteArray()).array();
    }
    // Goes past the store's own encoding to plant any value, even one of the wrong type. It has an
    // effect on loading only when called before make().
    void storeRaw(const QVariant& value) { defaults.setObject(NookTimersStore::kPersistenceKey, value); }
    // Wraps the given members in an object with a fresh id and an empty label. The body is the
    // bare member list without braces; new ids on each call keep elements from counting as repeats
    // of each other.
    static QByteArray element(const QString& body)
    {
        // The two-argument arg() fills both places in one pass, so a percent sign followed by a
        // digit inside the body isn't taken for another placeholder.
        return QStringLiteral(R"({"id":"%1","label":"",%2})").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), body).toUtf8();
    }
};

} // namespace

class NookTimersStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryAnnouncesOnlyRealChanges()
    {
        // A new entry starts paused and without an end, which is why the setters below that repeat
        // these values must stay silent.
        TimerEntry e(QUuid::createUuid(), "Tea", 60);
        QSignalSpy label(&e, &TimerEntry::labelChanged), remaining(&e, &TimerEntry::remainingSecondsChanged),
            state(&e, &TimerEntry::stateChanged), expires(&e, &TimerEntry::expiresAtChanged);
        e.setLabel("Tea");
        e.setRemainingSeconds(60);
        e.setState(TimerEntry::State::paused);
        e.setExpiresAt(std::nullopt);
        // The counts can't be negative, so a sum of 0 proves that none of the four signals fired.
        QCOMPARE(label.count() + remaining.count() + state.count() + expires.count(), 0);
        e.setRemainingSeconds(59);
        e.setState(TimerEntry::State::running);
        // The real clock will do here: only the step from no end to some end matters, not the time
        // itself.
        e.setExpiresAt(QDateTime::currentDateTimeUtc());
        e.setExpiresAt(std::nullopt);
        QCOMPARE(remaining.count(), 1);
        QCOMPARE(state.count(), 1);
        // Setting an end and clearing it are two changes, so this count is 2 where the others are
        // 1.
        QCOMPARE(expires.count(), 2);
    }

    // Each body holds the members that follow id and label. The total is compared only for rows
    // that decode; in the rejected rows the 0 is a filler.
    void recordCodec_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<qint64>("total");
        QTest::newRow("no dates") << R"("totalSeconds":60,"remainingSeconds":30,"state":"paused")" << true << qint64(60);
        // State names are matched with their case: the stored form is "running", and "RUNNING"
        // rejects the whole record instead of falling back to some state.
        QTest::newRow("unknown state") << R"("totalSeconds":60,"remainingSeconds":30,"state":"RUNNING")" << false << qint64(0);
        QTest::newRow("no remaining") << R"("totalSeconds":60,"state":"paused")" << false << qint64(0);
        // A fraction isn't rounded to whole seconds; it costs the record.
        QTest::newRow("fraction") << R"("totalSeconds":1.5,"remainingSeconds":1,"state":"paused")" << false << qint64(0);
        // Numbers in quotes aren't converted, and neither is null in the next row.
        QTest::newRow("text number") << R"("totalSeconds":"60","remainingSeconds":1,"state":"paused")" << false << qint64(0);
        QTest::newRow("null") << R"("totalSeconds":null,"remainingSeconds":1,"state":"paused")" << false << qint64(0);
        // Out-of-range numbers are clamped where malformed ones are rejected. Since 1e300 doesn't
        // fit a qint64, the limit has to be applied before converting to an integer.
        QTest::newRow("huge is held to ten years")
            << R"("totalSeconds":9.2e18,"remainingSeconds":1e300,"state":"paused")" << true << TimerEntry::kMaxSeconds;
        QTest::newRow("negative is held to 0") << R"("totalSeconds":-5,"remainingSeconds":0,"state":"paused")" << true << qint64(0);
        // The dates may be left out, as the first row shows, but one that is present has to be a
        // number.
        QTest::newRow("date not a number")
            << R"("totalSeconds":6,"remainingSeconds":6,"state":"running","expiresAt":"soon")" << false << qint64(0);
    }
    void recordCodec()
    {
        QFETCH(QString, body);
        QFETCH(bool, decodes);
        QFETCH(qint64, total);
        const auto r = TimerEntry::decode(QJsonDocument::fromJson(StoreRig::element(body)).object());
        QCOMPARE(r.has_value(), decodes);
        // Rejected rows end here, as there is no record to look into.
        if (!r)
            return;
        QCOMPARE(r->totalSeconds, total);
        // None of the decoding rows carries a date, so both must come back empty and not as time
        // zero.
        QVERIFY(!r->startedAt && !r->expiresAt);
        // What decodes encodes back to the same record.
        const auto again = TimerEntry::decode(TimerEntry::encode(*r));
        QVERIFY(again && again->id == r->id && again->totalSeconds == r->totalSeconds && again->state == r->state);
    }

    void badIdIsRejected()
    {
        // All members but the id are well formed, so the id alone must cause the rejection.
        const QByteArray text = R"({"id":"not-a-uuid","label":"","totalSeconds":6,"remainingSeconds":6,"state":"paused"})";
        QVERIFY(!TimerEntry::decode(QJsonDocument::fromJson(text).object()));
    }

    // Adding, ticking and ending: the remaining time rounds up, the tick stops with the last
    // running countdown, and two ends in one tick give two sounds and two texts in order,
    // one raise of the live activity, advances at 4 s and 8 s and then its removal.
    void tickLifecycleAndTwoEndsInOneTick()
    {
        StoreRig rig;
        NookTimersStore& store = rig.make();
        QVERIFY(!store.isTicking());
        // With no countdowns the store keeps nothing scheduled, not even an idle tick.
        QCOMPARE(rig.scheduler.pendingCount(), std::size_t(0));
        // Equal lengths added at the same virtual moment make both countdowns end in the same
        // tick.
        store.add("Tea", 3);
        store.add("", 3);
        QVERIFY(store.isTicking());
        QCOMPARE(rig.stored().size(), 2);
        QCOMPARE(rig.stored()[0].toObject()["state"].toString(), "running");
        rig.scheduler.advance(0.5);
        // 2.5 s are left, shown as 3.
        QCOMPARE(store.timers()[0]->remainingSeconds(), 3);
        rig.scheduler.advance(0.6);
        // After 1.1 s in all, 1.9 s are left, shown as 2.
        QCOMPARE(store.timers()[0]->remainingSeconds(), 2);
        // Attached only now, so it counts just the changes that the expiry brings.
        QSignalSpy activity(&rig.activities, &ActiveLiveActivitiesManager::activeLiveActivitiesChanged);
        // Brings the clock to 3.1 s, just past both ends at 3.0 s.
        rig.scheduler.advance(2.0);
        QCOMPARE(rig.sound.played, (QStringList{"Glass", "Glass"}));
        QCOMPARE(store.expiredLabelQueue(), (QStringList{"\"Tea\" ended", "Timer ended"}));
        // The second end joins the queue of an activity that is already up, so it doesn't announce
        // it again.
        QCOMPARE(activity.count(), 1);
        QVERIFY(rig.activities.contains(LiveActivity::timerExpired));
        QVERIFY(!store.isTicking());
        QCOMPARE(rig.stored()[1].toObject()["state"].toString(), "expired");
        // An ended countdown drops its end from the saved record, while the state alone tells that
        // it has expired.
        QVERIFY(!rig.stored()[1].toObject().contains("expiresAt"));
        // One dismissal timer serves the whole queue; the second end doesn't register another.
        QCOMPARE(rig.registered, QStringList{"TimerExpiredLADismiss"});
        // The first text is due to go at 3.0 + 4 = 7.0 s. This stops at 6.9 s, and the 0.2 s step
        // after it reaches 7.1 s.
        rig.scheduler.advance(3.8);
        QCOMPARE(store.expiredLabelQueue().size(), 2);
        rig.scheduler.advance(0.2);
        QCOMPARE(store.expiredLabelQueue(), QStringList{"Timer ended"});
        rig.scheduler.advance(4.0);
        QVERIFY(store.expiredLabelQueue().isEmpty());
        QVERIFY(!rig.activities.contains(LiveActivity::timerExpired));
        // Once the queue is empty, neither the tick nor the dismissal may be left behind in the
        // scheduler.
        QCOMPARE(rig.scheduler.pendingCount(), std::size_t(0));
    }

    void pauseResumeAndCancel()
    {
        StoreRig rig;
        NookTimersStore& store = rig.make();
        store.add("", 10);
        TimerEntry* e = store.timers()[0];
        // 10 - 3.2 leaves 6.8 s, which rounds up to 7.
        rig.scheduler.advance(3.2);
        QCOMPARE(e->remainingSeconds(), 7);
        store.pause(e);
        QCOMPARE(e->stateText(), "paused");
        // While paused, only the remaining seconds are kept; with no end there is nothing for
        // passing time to reach.
        QVERIFY(!e->expiresAt());
        QVERIFY(!store.isTicking());
        rig.scheduler.advance(100);
        QCOMPARE(e->remainingSeconds(), 7);
        store.start(e);
        // Resuming counts from the rounded 7 s and not from the exact 6.8 s, so a pause can
        // lengthen a countdown by part of a second.
        QCOMPARE(*e->expiresAt(), rig.scheduler.wallNow().addSecs(7));
        // The entry came from the store's list, which is empty after this, so e must not be used
        // below.
        store.cancel(e->idText());
        QVERIFY(store.timers().isEmpty());
        QVERIFY(!store.isTicking());
        QCOMPARE(rig.stored().size(), 0);
        // Cancelling isn't an end: no sound is asked for.
        QVERIFY(rig.sound.played.isEmpty());
    }

    void playSoundOffIsSilentButStillQueues()
    {
        StoreRig rig;
        rig.playSound = false;
        NookTimersStore& store = rig.make();
        store.add("", 1);
        // Reaching the end exactly is enough to expire; the clock needn't go past it.
        rig.scheduler.advance(1.0);
        QVERIFY(rig.sound.played.isEmpty());
        QCOMPARE(store.expiredLabelQueue(), QStringList{"Timer ended"});
    }

    // Loading: a passed end loads silently as ended, 90.5 s left gives 91 and ticks, one bad
    // or repeated element costs only itself and the raw value is kept aside before any save.
    void loadRestoresAndSkipsBadElements()
    {
        StoreRig rig;
        // Virtual time stands still until advanced, so the ends written relative to this value are
        // still exact when the store loads them.
        const double now = rig.refNow();
        const QUuid dup = QUuid::createUuid();
        const QString dupText = dup.toString(QUuid::WithoutBraces);
        // Six elements: an end 5 s ago, one 90.5 s ahead, one lacking its remaining time, one
        // running without an end, and two sharing an id. The format 'f' with 3 decimals matters,
        // because the default of six significant digits would round such large second counts and
        // lose the offsets.
        const QByteArray raw = "[" + StoreRig::element(QStringLiteral(R"("totalSeconds":60,"remainingSeconds":60,"state":"running","expiresAt":%1)").arg(now - 5, 0, 'f', 3))
            + "," + StoreRig::element(QStringLiteral(R"("totalSeconds":120,"remainingSeconds":100,"state":"running","expiresAt":%1)").arg(now + 90.5, 0, 'f', 3))
            + "," + StoreRig::element(R"("totalSeconds":1,"state":"paused")")
            + "," + StoreRig::element(R"("totalSeconds":30,"remainingSeconds":30,"state":"running")")
            + QStringLiteral(R"(,{"id":"%1","label":"a","totalSeconds":5,"remainingSeconds":5,"state":"paused"})").arg(dupText).toUtf8()
            + QStringLiteral(R"(,{"id":"%1","label":"b","totalSeconds":5,"remainingSeconds":5,"state":"paused"})").arg(dupText).toUtf8()
            + "]";
        rig.storeRaw(raw);
        NookTimersStore& store = rig.make();
        // Six less the element without a remaining time and the second use of the shared id.
        QCOMPARE(store.timers().size(), 4);
        QCOMPARE(store.timers()[0]->stateText(), "expired");
        QCOMPARE(store.timers()[0]->remainingSeconds(), 0);
        // The stored remaining time of 100 gives way to what the stored end implies: 90.5 s,
        // rounded up.
        QCOMPARE(store.timers()[1]->remainingSeconds(), 91);
        QCOMPARE(store.timers()[2]->stateText(), "paused"); // running without an end
        // Of two elements with one id, the first in the list is kept.
        QCOMPARE(store.timers()[3]->label(), "a");
        QVERIFY(store.isTicking());
        // Countdowns that ended before the load must not ring or queue a text at start-up.
        QVERIFY(rig.sound.played.isEmpty());
        QVERIFY(store.expiredLabelQueue().isEmpty());
        // The copy is the complete original value, byte for byte, and not only the elements that
        // were skipped.
        QCOMPARE(rig.defaults.object(NookTimersStore::kUnreadableKey).toByteArray(), raw);
    }

    void unreadableValuesLoadEmptyAndAreKept_data()
    {
        QTest::addColumn<QVariant>("raw");
        // The text would parse as an empty list, but it is stored as a string where bytes are
        // expected, so the type alone makes it unreadable.
        QTest::newRow("text for bytes") << QVariant(QStringLiteral("[]"));
        QTest::newRow("not JSON") << QVariant(QByteArray("{{{"));
        QTest::newRow("an object") << QVariant(QByteArray("{}"));
    }
    void unreadableValuesLoadEmptyAndAreKept()
    {
        QFETCH(QVariant, raw);
        StoreRig rig;
        rig.storeRaw(raw);
        NookTimersStore& store = rig.make();
        QVERIFY(store.timers().isEmpty());
        // Compared as QVariant, so the kept copy must have the original type as well as the
        // original content.
        QCOMPARE(rig.defaults.object(NookTimersStore::kUnreadableKey), raw);
        // Adding a countdown saves a new list, and that save must leave the kept copy alone.
        store.add("", 5);
        QCOMPARE(rig.defaults.object(NookTimersStore::kUnreadableKey), raw);
    }

    // A 30 s countdown over a 60 s suspend rings once, at the wake.
    void endsDuringSuspendRingOnWake()
    {
        StoreRig rig;
        NookTimersStore& store = rig.make();
        store.add("", 30);
        rig.scheduler.advance(10);
        // 20 s were left, so the end falls inside the 60 s suspend.
        rig.scheduler.suspend(60);
        QVERIFY(rig.sound.played.isEmpty());
        // The suspend by itself rings nothing; this signal is what makes the store compare its
        // countdowns with the time again.
        Q_EMIT rig.clock.resumed();
        QCOMPARE(rig.sound.played, QStringList{"Glass"});
        QCOMPARE(store.timers()[0]->stateText(), "expired");
        // More running time must not ring the same end twice.
        rig.scheduler.advance(10);
        QCOMPARE(rig.sound.played.size(), 1);
    }

    // Setting the clock an hour either way neither ends nor stretches a 10 minute countdown;
    // its stored end follows the clock.
    void wallClockJumpsReanchor_data()
    {
        QTest::addColumn<double>("jump");
        QTest::newRow("ahead") << 3600.0;
        QTest::newRow("back") << -3600.0;
    }
    void wallClockJumpsReanchor()
    {
        QFETCH(double, jump);
        StoreRig rig;
        NookTimersStore& store = rig.make();
        store.add("", 600);
        // Leaves 600 - 100 = 500 s, the figure both ends are measured by after the jump.
        rig.scheduler.advance(100);
        // Moves the wall clock alone. The store learns of it through the signal on the next line,
        // so the two belong together.
        rig.scheduler.jumpWall(jump);
        Q_EMIT rig.clock.clockJumped();
        TimerEntry* e = store.timers()[0];
        QCOMPARE(*e->expiresAt(), rig.scheduler.wallNow().addSecs(500));
        // The saved end has to be rewritten too, or a restart after the jump would load an end
        // that is an hour off.
        QCOMPARE(rig.stored()[0].toObject()["expiresAt"].toDouble(), rig.refNow() + 500);
        // Stops one second short: an end still tied to the old wall time would by now be long past
        // or an hour away.
        rig.scheduler.advance(499);
        QCOMPARE(e->stateText(), "running");
        QCOMPARE(e->remainingSeconds(), 1);
        rig.scheduler.advance(1.0);
        QCOMPARE(e->stateText(), "expired");
    }

    void storedAsBytesInTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        {
            // The inner scope destroys this instance before the file is read and opened again, so
            // what follows can come only from disk.
            UserDefaults defaults(path);
            // The length 5 is needed because the bytes include a zero, where a plain C string
            // would stop. 0xff isn't valid UTF-8, so the value can't be written as JSON text
            // directly and goes out as base64 under "$data".
            defaults.setObject("blob", QByteArray("[1]\x00\xff", 5));
            QVERIFY(defaults.flush());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(o["blob"].toObject()["$data"].toString(), QString::fromLatin1(QByteArray("[1]\x00\xff", 5).toBase64()));
        UserDefaults again(path);
        QCOMPARE(again.object("blob").toByteArray(), QByteArray("[1]\x00\xff", 5));
    }

    void endedTextsAndLabels()
    {
        QCOMPARE(NookTimersStore::endedText(""), "Timer ended");
        QCOMPARE(NookTimersStore::endedText("Tea"), "\"Tea\" ended");
        // Over a million letters put the line break, tag and control character far past the cut,
        // so this case tests the length limit alone.
        const QString hostile = QString(1 << 20, QLatin1Char('x')) + "\n<b>\u202Eevil";
        QCOMPARE(TimerEntry::plainLine(hostile).size(), 256);
        // The line break turns into a space, the right-to-left override U+202E is removed, and the
        // tag stays as literal characters.
        QCOMPARE(TimerEntry::plainLine("a\nb\u202Ec<i>"), "a bc<i>");
    }
};

TARVIK_TEST_GUILESS_MAIN(NookTimersStoreTest)
#include "test_nook_timers_store.moc"
