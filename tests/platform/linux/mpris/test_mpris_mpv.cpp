/*
 * Checks that a media model follows, steers and lets go of real mpv processes over the session
 * bus. The fixture step makes two tagged tracks and a cover picture in one temporary folder, which
 * both tests play from. A test puts a scheduler and the bus service under the model, starts mpv,
 * then polls the model, since changes arrive through the event loop. One test runs on real time,
 * with playback control and two competing players; the other uses a fake clock to show what
 * happens once the last player is gone.
 */
#include "media/media_manager.h"
#include "platform/linux/mpris/mpris_now_playing.h"
#include "fake_scheduler.h"
#include "platform/scheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tarvik;

namespace {

// The limit for one wait, in milliseconds. The polling macros return as soon as the condition
// holds, so its length costs time only in a failing run.
constexpr int kMpvWaitMs = 20000;
const char* kScript = "/usr/lib/mpv-mpris/mpris.so";
const QColor kCover(200, 40, 40);

bool makeTrack(const QString& path, const QString& title, int seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            QString("sine=frequency=440:duration=%1").arg(seconds), "-metadata",
                            "title=" + title, "-metadata", "artist=Tester", "-metadata", "album=Fixtures", "--",
                            path});
    // waitForFinished is also false when ffmpeg could not start or needs more than 30 s, so the
    // exit code is read only after a finished run.
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0;
}

// A second client's view of a player, independent of the one under test.
QString statusSeenByAnotherClient(const QString& busName)
{
    // A connection name of its own gives a link separate from sessionBus(); later calls find the
    // open one again by that name.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "observer");
    auto msg = QDBusMessage::createMethodCall(busName, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                                              "Get");
    msg << QString("org.mpris.MediaPlayer2.Player") << QString("PlaybackStatus");
    const QDBusMessage reply = other.call(msg, QDBus::Block, 2000);
    // An error reply holds no variant and ends as an empty string, so a polling caller simply asks
    // again.
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
}

struct Mpv {
    explicit Mpv(const QStringList& files)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // No user settings, sound device or window are involved, and with --idle=no mpv quits when
        // its list ends. The -- keeps file names from being read as options.
        process.start("mpv", QStringList{"--no-config", QString("--script=%1").arg(kScript), "--ao=null", "--vo=null",
                                         "--no-terminal", "--idle=no", "--"} + files);
    }
    ~Mpv()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // SIGKILL cannot be caught, so mpv gets no chance to say goodbye on the bus. Call this while
    // the process runs: processId() is 0 afterwards, and kill() with 0 signals the caller's own
    // process group. The wait lets the destructor find it NotRunning.
    void kill9()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(5000);
    }
    QProcess process;
};

} // namespace

class TestMprisMpv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run inside dbus-run-session");
        if (QStandardPaths::findExecutable("mpv").isEmpty() || !QFile::exists(kScript)
            || QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("mpv, its MPRIS script or ffmpeg missing (scripts/install-deps.sh installs them)");
        QVERIFY(dir_.isValid());
        QVERIFY(makeTrack(dir_.filePath("1-first.mp3"), "First Song", 30));
        QVERIFY(makeTrack(dir_.filePath("2-second.mp3"), "Second Song", 30));
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(kCover);
        // The tracks hold no picture; the cover lies beside them, and the model's art has to come
        // from there through mpv.
        QVERIFY(cover.save(dir_.filePath("cover.png")));
    }

    void followsARealPlayer()
    {
        QtScheduler scheduler;
        // Scheduler and service are declared before the model and so outlive it, as it is given
        // plain pointers to both.
        linux_platform::mpris::MprisNowPlayingService service(QDBusConnection::sessionBus(), scheduler);
        MediaManager::Collaborators c;
        c.scheduler = &scheduler;
        c.service = &service;
        // Far from the cover's red of 200, so the colour check below cannot pass on the fallback:
        // 236 is 36 off and the limit is 2.
        c.fallbackColor = QColor(236, 236, 240);
        MediaManager model(std::move(c));

        Mpv first({dir_.filePath("1-first.mp3"), dir_.filePath("2-second.mp3")});
        QTRY_COMPARE_WITH_TIMEOUT(model.track().title, QString("First Song"), kMpvWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(model.track().artist, QString("Tester"), kMpvWaitMs);
        QCOMPARE(model.track().album, QString("Fixtures"));
        QTRY_VERIFY_WITH_TIMEOUT(model.isPlaying(), kMpvWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(model.duration() && std::abs(*model.duration() - 30.0) < 0.5, kMpvWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!model.track().albumArt.isNull(), kMpvWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(model.albumArtAverageColor().red() - kCover.red()) <= 2
                                     && std::abs(model.albumArtAverageColor().green() - kCover.green()) <= 2,
                                 kMpvWaitMs);
        QVERIFY(model.track().appName.contains("mpv"));
        const double start = model.liveElapsedTime();
        QTRY_VERIFY_WITH_TIMEOUT(model.liveElapsedTime() > start + 0.5, kMpvWaitMs);

        // Seeking moves the player, and the model reads where it went.
        model.seek(20.0);
        QTRY_VERIFY_WITH_TIMEOUT(model.elapsedTime() >= 19.5 && model.elapsedTime() < 25.0, kMpvWaitMs);

        // Pausing reaches the player (another client sees it) and the model follows.
        const QString busName = "org.mpris.MediaPlayer2.mpv";
        model.playPause();
        QTRY_COMPARE_WITH_TIMEOUT(statusSeenByAnotherClient(busName), QString("Paused"), kMpvWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPlaying(), kMpvWaitMs);
        const double paused = model.liveElapsedTime();
        QTRY_COMPARE_WITH_TIMEOUT(statusSeenByAnotherClient(busName), QString("Paused"), kMpvWaitMs);
        // A position still counting would have moved during the bus call in between.
        QCOMPARE(model.liveElapsedTime(), paused);
        model.playPause();
        QTRY_VERIFY_WITH_TIMEOUT(model.isPlaying(), kMpvWaitMs);

        model.nextTrack();
        QTRY_COMPARE_WITH_TIMEOUT(model.track().title, QString("Second Song"), kMpvWaitMs);
        model.previousTrack();
        QTRY_COMPARE_WITH_TIMEOUT(model.track().title, QString("First Song"), kMpvWaitMs);

        // A second player is a second source, with its process id.
        Mpv second({dir_.filePath("2-second.mp3")});
        QTRY_COMPARE_WITH_TIMEOUT(model.nowPlayingSources().size(), 2, kMpvWaitMs);
        QList<qint32> pids;
        for (const NowPlayingSource& s : model.nowPlayingSources())
            pids << s.pid;
        QTRY_VERIFY_WITH_TIMEOUT(!model.nowPlayingSources().isEmpty(), kMpvWaitMs);
        // Polled as a call so that each try reads the source list afresh, and a process id that
        // arrives after its source is still seen.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            QList<qint32> now;
            for (const NowPlayingSource& s : model.nowPlayingSources())
                now << s.pid;
            return now.contains(qint32(first.process.processId())) && now.contains(qint32(second.process.processId()));
        }(), kMpvWaitMs);
        // The newest to play is followed.
        QTRY_COMPARE_WITH_TIMEOUT(model.track().title, QString("Second Song"), kMpvWaitMs);

        // Killed without a word: the model falls back to the other player, then resets.
        second.kill9();
        QTRY_COMPARE_WITH_TIMEOUT(model.track().title, QString("First Song"), kMpvWaitMs);
        first.kill9();
        QTRY_COMPARE_WITH_TIMEOUT(model.track(), Track::unknown(), kMpvWaitMs);
        QVERIFY(!model.isPlaying());
    }

    // The player check stops the adapter once the followed player has quit; a player
    // started later is followed all the same, announced by the bus, with nothing polling.
    void followsAPlayerStartedAfterTheLastQuit()
    {
        testing::FakeScheduler scheduler;
        linux_platform::mpris::MprisNowPlayingService service(QDBusConnection::sessionBus(), scheduler);
        MediaManager::Collaborators c;
        c.scheduler = &scheduler;
        c.service = &service;
        c.fallbackColor = QColor(236, 236, 240);
        MediaManager model(std::move(c));
        // Virtual time runs only while the test waits for the bus.
        const auto waitFor = [&](const std::function<bool()>& done) {
            // qWaitFor runs the event loop between tries, which lets bus messages in, while each
            // try moves the fake clock on by 0.05.
            return QTest::qWaitFor([&] {
                scheduler.advance(0.05);
                return done();
            }, kMpvWaitMs);
        };

        {
            Mpv first({dir_.filePath("1-first.mp3")});
            QVERIFY(waitFor([&] { return model.track().title == QString("First Song"); }));
            first.kill9();
            QVERIFY(waitFor([&] { return model.track() == Track::unknown(); }));
        }
        // One step past the interval makes the player check due.
        scheduler.advance(MediaManager::appCheckInterval + 1);
        QVERIFY(!model.isAdapterRunning());
        // With nothing left pending, the second player can be noticed only through a bus signal.
        QCOMPARE(scheduler.pendingCount(), size_t(0));

        Mpv second({dir_.filePath("2-second.mp3")});
        QVERIFY(waitFor([&] { return model.track().title == QString("Second Song"); }));
        QVERIFY(model.isAdapterRunning());
        QVERIFY(waitFor([&] { return model.isPlaying(); }));
    }

private:
    QTemporaryDir dir_;
};

TARVIK_TEST_GUILESS_MAIN(TestMprisMpv)
#include "test_mpris_mpv.moc"
