/*
 * Runs the MPRIS service against players that send wrong, extreme or missing values and checks the
 * reports that come out. A test sets up a HostilePlayer, publishes it, starts a Client on a second
 * connection, and waits until the client's last report or the player's call log shows the expected
 * result. Both ends live in this process, so the waits also run the event loop that delivers their
 * messages. A shared round counter keeps connection and bus names from colliding between tests.
 */
#include "hostile_player.h"
#include "fake_scheduler.h"
#include "platform/linux/mpris/mpris_now_playing.h"
#include "platform/linux/mpris/mpris_player_directory.h"

#include <QTest>

#include <limits>

using namespace tarvik;
using namespace tarvik::linux_platform::mpris;

namespace {

using Mutation = std::function<void(HostilePlayer&)>;

// The reference is to a single static map that is refilled on each call, so copy the result before
// calling again. Edits to it do not reach the player's table.
QVariantMap& metadataOf(HostilePlayer& p)
{
    static QVariantMap m;
    m = p.player.value("Metadata").toMap();
    return m;
}

// An invalid value removes the key, which is how a test asks for a missing entry. The map is read
// out as a copy, so it has to be inserted again for the change to count.
Mutation withMeta(const QString& key, QVariant value)
{
    return [key, value](HostilePlayer& p) {
        QVariantMap m = p.player.value("Metadata").toMap();
        if (value.isValid())
            m.insert(key, value);
        else
            m.remove(key);
        p.player.insert("Metadata", m);
    };
}

// Replaces a whole property with a value of whatever type, so Metadata itself can become a string
// or a list.
Mutation withPlayer(const QString& key, QVariant value)
{
    return [key, value](HostilePlayer& p) { p.player.insert(key, value); };
}

// A client on its own connection to the private bus, with one running controller.
struct Client {
    // The scheduler is declared before the service because the service is constructed with it, and
    // the controller comes after both so that it is destroyed before them. The callback is set
    // before start, so no report is missed, and it captures this, so a Client has to stay where it
    // was built.
    explicit Client(const QString& name)
        : service(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name), scheduler)
    {
        controller = service.makeController(QString());
        controller->setOnReport([this](std::optional<NowPlayingReport> r) {
            last = std::move(r);
            ++reports;
        });
        controller->start();
    }
    testing::FakeScheduler scheduler;
    MprisNowPlayingService service;
    std::unique_ptr<NowPlayingController> controller;
    // Empty until the first report, and again whenever a report carries nothing, so tests check it
    // before reading through it.
    std::optional<NowPlayingReport> last;
    int reports = 0;
};

// Raised once per round, data rows included: round 3 uses server3, client3 and a bus name ending
// in 3. Reusing a number could hand a test the connection of an earlier one.
int g_round = 0;
// An upper bound only; a wait ends as soon as its condition holds.
constexpr int kWaitMs = 15000;

} // namespace

// Lets a test table store the function in a column and QFETCH read it back. The macro has to stand
// at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Mutation)

class TestMprisHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips the whole test class, not just this function.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run inside dbus-run-session");
    }

    // Each row: the player's answers, and what the report must say. No row may crash.
    void wrongValues_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QString>("title");    // "-": absent
        QTest::addColumn<QString>("artist");   // "-": absent
        QTest::addColumn<double>("duration");  // microseconds; -1: absent
        QTest::addColumn<double>("position");  // seconds; -1: absent
        QTest::addColumn<int>("playing");      // -1 absent, 0, 1

        const QString big(1024 * 1024, QChar('t'));
        // The empty function leaves the player as constructed, which gives the baseline the other
        // rows depart from. The two artists arrive as a list and are reported joined with a comma.
        QTest::newRow("well formed") << Mutation() << "Title" << "One, Two" << 2e8 << 1.0 << 1;
        // Unusable metadata costs only the title, artist and duration; position and playing state
        // come from other properties and must survive.
        QTest::newRow("metadata a{iv}") << withPlayer("Metadata", HostilePlayer::intKeyedMap())
                                        << "-" << "-" << -1.0 << 1.0 << 1;
        QTest::newRow("metadata as") << withPlayer("Metadata", QStringList{"a", "b"}) << "-" << "-" << -1.0 << 1.0 << 1;
        QTest::newRow("metadata a string") << withPlayer("Metadata", QString("x")) << "-" << "-" << -1.0 << 1.0 << 1;
        // A bare string is accepted as a single artist, though the usual form is a list.
        QTest::newRow("artist a string") << withMeta("xesam:artist", QString("Solo")) << "Title" << "Solo" << 2e8
                                         << 1.0 << 1;
        // Text is not parsed as a number, so the duration is absent rather than 200.
        QTest::newRow("length a string") << withMeta("mpris:length", QString("200")) << "Title" << "One, Two"
                                         << -1.0 << 1.0 << 1;
        // A negative length is dropped, whereas a negative position further down is raised to 0.
        QTest::newRow("length negative") << withMeta("mpris:length", QVariant::fromValue(qint64(-5))) << "Title"
                                         << "One, Two" << -1.0 << 1.0 << 1;
        QTest::newRow("length INT64_MAX")
            << withMeta("mpris:length", QVariant::fromValue(std::numeric_limits<qint64>::max())) << "Title"
            << "One, Two" << double(kMaxMicroseconds) << 1.0 << 1;
        QTest::newRow("position a string") << withPlayer("Position", QString("5")) << "Title" << "One, Two" << 2e8
                                           << -1.0 << 1;
        QTest::newRow("position negative") << withPlayer("Position", QVariant::fromValue(qint64(-9000000)))
                                           << "Title" << "One, Two" << 2e8 << 0.0 << 1;
        // The position is capped at the track length: 200000000 microseconds gives 200 seconds.
        QTest::newRow("position INT64_MAX")
            << withPlayer("Position", QVariant::fromValue(std::numeric_limits<qint64>::max())) << "Title"
            << "One, Two" << 2e8 << 200.0 << 1;
        // NaN stays NaN even when multiplied by zero, so the expected 1.0 would not match if the
        // rate leaked into the elapsed time.
        QTest::newRow("rate NaN") << withPlayer("Rate", std::numeric_limits<double>::quiet_NaN()) << "Title"
                                  << "One, Two" << 2e8 << 1.0 << 1;
        // An unknown status leaves the playing state absent, which is distinct from the 0 expected
        // for a paused player.
        QTest::newRow("status Dancing") << withPlayer("PlaybackStatus", QString("Dancing")) << "Title" << "One, Two"
                                        << 2e8 << 1.0 << -1;
        QTest::newRow("status paused") << withPlayer("PlaybackStatus", QString("Paused")) << "Title" << "One, Two"
                                       << 2e8 << 1.0 << 0;
        QTest::newRow("1 MiB title") << withMeta("xesam:title", big) << QString(kMaxTextLength, QChar('t'))
                                     << "One, Two" << 2e8 << 1.0 << 1;
        // The newline and the right-to-left override are removed, not replaced by spaces, so three
        // letters remain.
        QTest::newRow("newlines and bidi") << withMeta("xesam:title", QString("a\nb\u202Ec")) << "abc" << "One, Two"
                                           << 2e8 << 1.0 << 1;
        // The URL names a device, which must not be loaded; the check that the artwork is null
        // runs for every row.
        QTest::newRow("art not a regular file") << withMeta("mpris:artUrl", QString("file:///dev/stdin")) << "Title"
                                    << "One, Two" << 2e8 << 1.0 << 1;
    }
    void wrongValues()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(double, duration);
        QFETCH(double, position);
        QFETCH(int, playing);
        const int n = ++g_round;
        HostilePlayer player(QString("server%1").arg(n), QString("org.mpris.MediaPlayer2.hostile%1").arg(n));
        // Applied before publishing, so the first answers the client gets already hold the wrong
        // value.
        if (mutate)
            mutate(player);
        QVERIFY(player.publish());
        Client client(QString("client%1").arg(n));
        // Identity comes with the first of the two answers; wait for both and the position.
        QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->appName == QString("Hostile") && client.last->title.has_value() == (title != "-")
                    && player.calls.contains("Get"), kWaitMs);
        // A logged Get shows only that the request reached the player; the client may not have its
        // reply yet, so the position gets a wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(client.last->position.has_value(), position >= 0, kWaitMs);
        // Refers into the client's last report, which the next one would overwrite. That holds
        // here because nothing below runs the event loop.
        const NowPlayingReport& r = *client.last;
        QCOMPARE(r.title.value_or("-"), title);
        QCOMPARE(r.artist.value_or("-"), artist);
        QCOMPARE(r.durationMicroseconds.value_or(-1.0), duration);
        // Asking for the time at the report's own anchor leaves out whatever has passed since, so
        // an exact comparison works.
        if (position >= 0)
            QCOMPARE(*r.currentElapsedTime(r.positionAnchor), position);
        QCOMPARE(r.playing ? int(*r.playing) : -1, playing);
        // The id comes from DesktopEntry, not from the numbered bus name.
        QCOMPARE(r.appBundleIdentifier, std::optional<QString>("hostile"));
        QVERIFY(r.artworkImage.isNull());
    }

    // Seeking goes by track id; without one, relative to where the player is.
    void seekWithoutTrackId()
    {
        for (bool withTrackId : {true, false}) {
            const int n = ++g_round;
            HostilePlayer player(QString("server%1").arg(n), QString("org.mpris.MediaPlayer2.hostile%1").arg(n));
            // The invalid value takes the track id out of the metadata before the player is
            // published.
            if (!withTrackId)
                withMeta("mpris:trackid", QVariant())(player);
            QVERIFY(player.publish());
            Client client(QString("client%1").arg(n));
            // The title shows that the metadata has arrived, and with it the track id if there is
            // one; seeking earlier could take the wrong branch.
            QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->title && client.last->appName, kWaitMs);
            client.controller->seek(30.0);
            QTRY_VERIFY_WITH_TIMEOUT(player.calls.contains(withTrackId ? "SetPosition" : "Seek"), kWaitMs);
        }
    }

    // A flood of changes ends on the last one.
    void flood()
    {
        const int n = ++g_round;
        HostilePlayer player(QString("server%1").arg(n), QString("org.mpris.MediaPlayer2.hostile%1").arg(n));
        QVERIFY(player.publish());
        Client client(QString("client%1").arg(n));
        QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->title && client.last->appName, kWaitMs);
        // The signals go out without returning to the event loop in this function. The player's
        // own table keeps "Title", so t999 can reach the report only through the last signal.
        for (int i = 0; i < 1000; ++i) {
            QVariantMap meta = metadataOf(player);
            meta.insert("xesam:title", QString("t%1").arg(i));
            player.emitChanged({{"Metadata", meta}});
        }
        QTRY_COMPARE_WITH_TIMEOUT(client.last->title.value_or(QString()), QString("t999"), kWaitMs);
    }

    // A player that never answers holds nothing up: the next one is reported.
    void silentPlayer()
    {
        const int n = ++g_round;
        HostilePlayer mute(QString("server%1").arg(n), QString("org.mpris.MediaPlayer2.mute%1").arg(n));
        mute.silent = true;
        QVERIFY(mute.publish());
        Client client(QString("client%1").arg(n));
        // Makes sure the mute player already has a request pending before the second player
        // appears.
        QTRY_VERIFY_WITH_TIMEOUT(mute.calls.contains("GetAll"), kWaitMs);
        // The "b" gives this player a separate connection; with the same name it would share the
        // mute player's.
        HostilePlayer player(QString("server%1b").arg(n), QString("org.mpris.MediaPlayer2.hostile%1").arg(n));
        QVERIFY(player.publish());
        QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->appName == QString("Hostile") && client.last->playing.value_or(false), kWaitMs);
    }
    // A running player comes forward by its own Raise when it offers one (a true boolean),
    // else by its process's window; an id no player has raises nothing.
    void raisePlayer_data()
    {
        QTest::addColumn<QVariant>("canRaise"); // invalid: not offered
        QTest::addColumn<bool>("byRaise");
        QTest::newRow("offers Raise") << QVariant(true) << true;
        QTest::newRow("declines") << QVariant(false) << false;
        QTest::newRow("not offered") << QVariant() << false;
        // Qt converts the string "yes" to true, so this row fails if the value is converted
        // without first checking its type.
        QTest::newRow("wrong type") << QVariant(QString("yes")) << false;
    }
    void raisePlayer()
    {
        QFETCH(QVariant, canRaise);
        QFETCH(bool, byRaise);
        const int n = ++g_round;
        HostilePlayer player(QString("server%1").arg(n), QString("org.mpris.MediaPlayer2.hostile%1").arg(n));
        // An id unique to the round lets the wait below recognise this player's report.
        player.root.insert("DesktopEntry", QString("raised%1").arg(n));
        if (canRaise.isValid())
            player.root.insert("CanRaise", canRaise);
        QVERIFY(player.publish());
        Client client(QString("client%1").arg(n));
        QList<qint32> activated;
        // Stands in for real window activation: it records the process id and reports success.
        client.service.setWindowActivator([&](qint32 pid) {
            activated << pid;
            return true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->appBundleIdentifier == QString("raised%1").arg(n), kWaitMs);
        // Neither an unknown id nor an empty one may fall back to the player that is running.
        QVERIFY(!client.service.raisePlayer("nobody"));
        QVERIFY(!client.service.raisePlayer(QString()));
        // The process id arrives apart from the properties.
        QTRY_VERIFY_WITH_TIMEOUT(client.service.directory().players().front()->pid > 0, kWaitMs);
        QVERIFY(client.service.raisePlayer(QString("raised%1").arg(n)));
        if (byRaise) {
            QTRY_VERIFY_WITH_TIMEOUT(player.calls.contains("Raise"), kWaitMs);
            QVERIFY(activated.isEmpty());
        } else {
            // The player's connection belongs to this test process, so the bus gives the test's
            // own process id. The list is compared without a wait, so the activator has to be
            // called before raisePlayer returns.
            QCOMPARE(activated, QList<qint32>{qint32(QCoreApplication::applicationPid())});
            QVERIFY(!player.calls.contains("Raise"));
        }
    }

    // Two instances of one application are two sources under ids of their own: the report
    // of the playing second one names its source, not the first's, and each id raises its
    // own instance only.
    void twoInstancesOfOneApplication()
    {
        const int n = ++g_round;
        const QString app = QString("twin%1").arg(n);
        HostilePlayer first(QString("server%1").arg(n), "org.mpris.MediaPlayer2." + app);
        // Same application name with an instance suffix on the bus name; both players also share a
        // DesktopEntry, so only the suffix tells them apart.
        HostilePlayer second(QString("server%1b").arg(n), "org.mpris.MediaPlayer2." + app + ".instance77");
        for (HostilePlayer* p : {&first, &second}) {
            p->root.insert("DesktopEntry", app);
            p->root.insert("CanRaise", true);
        }
        // With the first one paused, the playing second one should take over the report once it
        // appears.
        first.player.insert("PlaybackStatus", QString("Paused"));
        withMeta("xesam:title", QString("first"))(first);
        withMeta("xesam:title", QString("second"))(second);
        QVERIFY(first.publish());
        Client client(QString("client%1").arg(n));
        QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->title == QString("first"), kWaitMs);
        QCOMPARE(client.last->appBundleIdentifier, std::optional<QString>(app));
        QVERIFY(second.publish());
        QTRY_VERIFY_WITH_TIMEOUT(client.last && client.last->title == QString("second"), kWaitMs);
        // The plain id is already held by the first player, so the second is reported with its
        // suffix.
        QCOMPARE(client.last->appBundleIdentifier, std::optional<QString>(app + ".instance77"));

        QStringList ids;
        bool answered = false;
        // The answer comes through a callback, so a flag marks its arrival; an empty optional
        // would leave the list empty and fail the comparison below.
        client.service.nowPlayingClients(this, [&](std::optional<QList<NowPlayingClient>> clients) {
            answered = true;
            for (const NowPlayingClient& c : clients.value_or(QList<NowPlayingClient>()))
                ids << c.bundleIdentifier;
        });
        QTRY_VERIFY(answered);
        QCOMPARE(ids, (QStringList{app, app + ".instance77"}));

        // The second instance is raised first, while the first must show no Raise. Raising the
        // first then has to leave the second's count at 1, which proves that neither id reaches
        // both.
        QVERIFY(client.service.raisePlayer(app + ".instance77"));
        QTRY_VERIFY_WITH_TIMEOUT(second.calls.contains("Raise"), kWaitMs);
        QVERIFY(!first.calls.contains("Raise"));
        QVERIFY(client.service.raisePlayer(app));
        QTRY_VERIFY_WITH_TIMEOUT(first.calls.contains("Raise"), kWaitMs);
        QCOMPARE(second.calls.count("Raise"), 1);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestMprisHostile)
#include "test_mpris_hostile.moc"
