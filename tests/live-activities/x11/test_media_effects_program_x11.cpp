// The real program on a real X server with a real media player on a private session bus,
// once per media animation chosen in the settings: right of the closed notch the waves, the
// vibrating circle and the animated image move while the song plays and stand still soon
// after a pause. The animated image's setting names a FIFO: the program neither hangs on
// it nor shows nothing, it plays the built-in image.
#include "codec/json_codec.h"
#include "dbus_mock.h"
#include "program_home.h"
#include "settings-model/live_activity_settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// The cover's fill, which coverShown() looks for. Its green of 200 lies 98 above the desktop's 102
// and far from the black notch, so at a tolerance of 40 neither passes for the cover.
const QRgb kEffectsCoverColour = qRgb(40, 200, 60);
const char* const kEffectsMprisScript = "/usr/lib/mpv-mpris/mpris.so";

bool near(QRgb c, QRgb to, int tolerance)
{
    return std::abs(qRed(c) - qRed(to)) <= tolerance && std::abs(qGreen(c) - qGreen(to)) <= tolerance
        && std::abs(qBlue(c) - qBlue(to)) <= tolerance;
}

// Counts cover-coloured pixels in the 140 columns left of the middle; 20 are enough, so the
// cover's exact size and place don't matter. The image has to be at least 280 pixels wide, or x
// starts below zero.
bool coverShown(const QImage& top)
{
    const int m = top.width() / 2;
    int n = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = m - 140; x < m; ++x)
            n += near(top.pixel(x, y), kEffectsCoverColour, 40);
    return n >= 20;
}

// What is drawn right of the notch's middle.
QImage effectsRightHalf(const QImage& top)
{
    const int m = top.width() / 2;
    return top.copy(m + 20, 0, 140, top.height());
}

// Pixels of the right half that are neither the black notch nor the desktop.
int drawnPixels(const QImage& half)
{
    int n = 0;
    // 0xff3366aa is the colour initTestCase() gives the root window; the two have to stay equal,
    // or bare desktop counts as drawn.
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x)
            n += !near(half.pixel(x, y), qRgb(0, 0, 0), 24) && !near(half.pixel(x, y), 0xff3366aa, 24);
    return n;
}

} // namespace

// One bus, one player and one song serve all rows, while each row writes its own settings and
// starts the program anew. The player's state therefore carries over from row to row.
class MediaEffectsProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    PrivateDbus bus_;
    QProcess player_;
    QString song_;

    // True only when the player sends a reply. An error, such as its name not being on the bus
    // yet, gives false, so a caller can poll with it; one call may block for up to 5 s. Later
    // calls get the same connection back, as it is kept under its name.
    bool callPlayer(const QString& method)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("effects-check"));
        auto msg = QDBusMessage::createMethodCall("org.mpris.MediaPlayer2.mpv", "/org/mpris/MediaPlayer2",
                                                  "org.mpris.MediaPlayer2.Player", method);
        return bus.call(msg, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    QImage shot(const QString& name, int wait)
    {
        QTest::qWait(wait);
        QImage image = screenTop(40);
        image.save(QDir::current().filePath(QStringLiteral("media-effect-%1.png").arg(name)));
        return image;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || QStandardPaths::findExecutable("mpv").isEmpty()
            || QStandardPaths::findExecutable("ffmpeg").isEmpty() || !QFile::exists(kEffectsMprisScript))
            QSKIP("needs dbus-daemon, mpv with its MPRIS script and ffmpeg");
        QVERIFY(home_.isValid());
        QProcess::execute(QStringLiteral("xsetroot"), {"-solid", "#3366aa"});
        QVERIFY(bus_.start());
        QDir().mkpath(home_.path("music"));
        song_ = home_.path("music/song.mp3");
        QCOMPARE(QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                              "sine=frequency=440:duration=300", "-metadata", "title=Green Song",
                                              "-metadata", "artist=Tester", "--", song_}),
                 0);
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(kEffectsCoverColour);
        QVERIFY(cover.save(home_.path("music/cover.png")));
        // Opening a FIFO for reading normally blocks until a writer comes, and the test never
        // opens one, so a program that simply opened the image would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(home_.path("pipe.gif")).constData(), 0600), 0);

        auto pe = QProcessEnvironment::systemEnvironment();
        pe.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        player_.setProcessEnvironment(pe);
        player_.start("mpv", {"--no-config", QStringLiteral("--script=") + kEffectsMprisScript, "--ao=null", "--vo=null",
                              "--no-terminal", "--loop=inf", "--", song_});
        QVERIFY(player_.waitForStarted());
    }

    void cleanupTestCase()
    {
        // Without a running process the id is 0, and kill() with 0 would signal the test's own
        // process group.
        if (player_.state() == QProcess::Running) {
            ::kill(pid_t(player_.processId()), SIGTERM);
            player_.waitForFinished(15000);
        }
    }

    void effectMovesWhilePlayingAndRestsAfterAPause_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::newRow("waves") << "waves";
        QTest::newRow("vibrating circle") << "vibratingCircle";
        QTest::newRow("animated image, the setting naming a FIFO") << "gif";
    }
    void effectMovesWhilePlayingAndRestsAfterAPause()
    {
        QFETCH(QString, effect);
        MediaLiveActivitySettings media;
        // A row's string has to be one of the enum's raw values, since the result is dereferenced
        // at once.
        media.effect = *json::fromRawValue<MediaLiveActivityEffectEnum>(effect);
        media.selectedGIF = PredefinedGIF::builtinOne;
        if (effect == "gif") {
            media.customGifURL = QUrl::fromLocalFile(home_.path("pipe.gif"));
            media.gifHorizontalOffset = -24; // inside the right half
        }
        QFile settings(home_.settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The media settings go in as a string that itself holds JSON, not as a nested object.
        settings.write(QJsonDocument(QJsonObject{{"intro", false},
                                                 {"lastVersionNumber", TARVIK_VERSION},
                                                 {"mediaLiveActivitySettings", QString::fromUtf8(*json::encodeText(media))}})
                           .toJson());
        // Writes the buffered text out before the program is started below.
        settings.close();
        // The player may still be coming onto the bus.
        QVERIFY(QTest::qWaitFor([&] { return callPlayer("Play"); }, 15000));

        QProcess program;
        auto e = home_.environment();
        e.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        program.setProcessEnvironment(e);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program.waitForStarted());
        QProcess::execute("xdotool", {"mousemove", "200", "700"});
        // Runs on each way out, also when a QVERIFY below returns early. Declared after the
        // program object, it runs before that object is destroyed, and it removes the socket
        // before the next row starts.
        const auto stop = qScopeGuard([&] {
            ::kill(pid_t(program.processId()), SIGTERM);
            program.waitForFinished(15000);
            QFile::remove(home_.socketPath());
        });
        QVERIFY2(QTest::qWaitFor([&] { return coverShown(screenTop(40)); }, 20000), "no cover left of the notch");

        // The two pictures, taken about 0.25 s apart, have to differ in the right half. The pixel
        // count comes first, so an empty strip is reported as such.
        const QImage a = shot(effect + "-playing", 1200);
        const QImage b = shot(effect + "-playing-later", 250);
        QVERIFY2(drawnPixels(effectsRightHalf(a)) > 15, "nothing drawn right of the notch");
        QVERIFY2(effectsRightHalf(a) != effectsRightHalf(b), "the effect stands still while the song plays");

        // Leaves the player paused; the next row's Play call sets it going again.
        QVERIFY(callPlayer("Pause"));
        // The waves finish the change under way (0.9 s); the others stop at once.
        const QImage rest = shot(effect + "-paused", 1500);
        const QImage still = shot(effect + "-paused-later", 500);
        // Compared without tolerance: a single changed pixel means something still moves. The
        // count after it makes sure the effect rests in view instead of vanishing.
        QCOMPARE(effectsRightHalf(rest), effectsRightHalf(still));
        QVERIFY(drawnPixels(effectsRightHalf(still)) > 15);
    }
};

TARVIK_TEST_MAIN(MediaEffectsProgramTest)
#include "test_media_effects_program_x11.moc"
