// The real program on a real X server with a real media player on a private session bus:
// a playing song shows its cover's colour left of the closed notch and moving bars right;
// a click on the bars pauses the player and the bars come to rest; with the player gone
// and an event ten minutes ahead, the calendar's countdown takes the halves, and the open
// tile's empty face opens the video site in the default browser.
#include "../../platform/linux/private_pulse.h"
#include "codec/json_codec.h"
#include "dbus_mock.h"
#include "program_home.h"
#include "settings-model/live_activity_settings.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <optional>
#include <vector>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

const QRgb kCoverColour = qRgb(230, 40, 40);
const char* const kMprisScript = "/usr/lib/mpv-mpris/mpris.so";

bool xdotoolCall(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool nearColour(QRgb c, QRgb to, int tolerance)
{
    return std::abs(qRed(c) - qRed(to)) <= tolerance && std::abs(qGreen(c) - qGreen(to)) <= tolerance
        && std::abs(qBlue(c) - qBlue(to)) <= tolerance;
}

// The bounds of the cover's colour left of the screen's middle, if drawn.
std::optional<QRect> coverLeft(const QImage& top)
{
    const int m = top.width() / 2;
    QRect found;
    int n = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = m - 140; x < m; ++x)
            if (nearColour(top.pixel(x, y), kCoverColour, 40)) {
                found |= QRect(x, y, 1, 1);
                ++n;
            }
    return n >= 20 ? std::optional<QRect>(found) : std::nullopt;
}

// The bounds of `colour` in the open notch below its top bar, if at least `least` pixels.
std::optional<QRect> colourBelowTopBar(const QImage& open, QRgb colour, int tolerance, int least)
{
    QRect found;
    int n = 0;
    for (int y = 45; y < open.height(); ++y)
        for (int x = 0; x < open.width(); ++x)
            if (nearColour(open.pixel(x, y), colour, tolerance)) {
                found |= QRect(x, y, 1, 1);
                ++n;
            }
    return n > least ? std::optional<QRect>(found) : std::nullopt;
}

// The middle of `colour` in the open notch below its top bar (a median, so that stray
// pixels of that colour at a glyph's edge leave it where most of them are), if at least
// `least` pixels.
std::optional<QPoint> colourCentreBelowTopBar(const QImage& open, QRgb colour, int tolerance, int least)
{
    std::vector<int> xs;
    std::vector<int> ys;
    for (int y = 45; y < open.height(); ++y)
        for (int x = 0; x < open.width(); ++x)
            if (nearColour(open.pixel(x, y), colour, tolerance)) {
                xs.push_back(x);
                ys.push_back(y);
            }
    if (int(xs.size()) <= least)
        return std::nullopt;
    const auto middle = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return QPoint(middle(xs), middle(ys));
}

// The right half's drawing: everything neither black nor the desktop, right of the middle.
QImage rightHalf(const QImage& top)
{
    const int m = top.width() / 2;
    return top.copy(m + 20, 0, 120, top.height());
}

} // namespace

class MediaActivityProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    PrivateDbus bus_;
    PrivatePulse pulse_; // the output volume the bars scale by
    QProcess player_;
    QProcess program_;
    QByteArray log_;

    bool waitForLine(const QString& text, int ms = 15000)
    {
        return QTest::qWaitFor(
            [&] {
                log_ += program_.readAllStandardError();
                return log_.contains(text.toUtf8());
            },
            ms);
    }
    QImage shot(const QString& name, int wait = 300)
    {
        QTest::qWait(wait);
        QImage image = screenTop(40);
        image.save(QDir::current().filePath(QStringLiteral("media-activity-%1.png").arg(name)));
        return image;
    }
    QVariant playerProperty(const QString& name)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("media-activity-check"));
        QDBusInterface props(QStringLiteral("org.mpris.MediaPlayer2.mpv"), QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("org.freedesktop.DBus.Properties"), bus);
        QDBusReply<QVariant> reply = props.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                name);
        return reply.isValid() ? reply.value() : QVariant();
    }
    QString playbackStatus()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("media-activity-check"));
        QDBusInterface props(QStringLiteral("org.mpris.MediaPlayer2.mpv"), QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("org.freedesktop.DBus.Properties"), bus);
        QDBusReply<QVariant> reply = props.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                QStringLiteral("PlaybackStatus"));
        return reply.isValid() ? reply.value().toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || QStandardPaths::findExecutable("mpv").isEmpty()
            || QStandardPaths::findExecutable("ffmpeg").isEmpty() || !QFile::exists(kMprisScript))
            QSKIP("needs dbus-daemon, mpv with its MPRIS script and ffmpeg");
        QVERIFY(home_.isValid());
        QProcess::execute(QStringLiteral("xsetroot"), {"-solid", "#3366aa"});
        QVERIFY(bus_.start());
        const bool pulse = PrivatePulse::available() && pulse_.start();

        // A tagged song with a one-colour cover beside it.
        QDir().mkpath(home_.path("music"));
        const QString song = home_.path("music/song.mp3");
        QCOMPARE(QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                              "sine=frequency=440:duration=300", "-metadata", "title=Red Song",
                                              "-metadata", "artist=Tester", "-metadata", "album=Fixtures", "--", song}),
                 0);
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(kCoverColour);
        QVERIFY(cover.save(home_.path("music/cover.png")));

        LiveActivitiesSettings live;
        live.enabledLiveActivities.insert(LiveActivity::calendar);
        QFile settings(home_.settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{"intro", false},
                                                 {"lastVersionNumber", TARVIK_VERSION},
                                                 {"liveActivitiesSettings", QString::fromUtf8(*json::encodeText(live))}})
                           .toJson());
        settings.close();
        QDir().mkpath(home_.path("data/calendars/work"));
        QDir().mkpath(home_.path("data/applications"));
        // The default browser records the link it was given.
        QFile recorder(home_.path("web-recorder"));
        QVERIFY(recorder.open(QIODevice::WriteOnly));
        recorder.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + home_.path("opened.part").toUtf8() + "\"\nmv \""
                       + home_.path("opened.part").toUtf8() + "\" \"" + home_.path("opened").toUtf8() + "\"\n");
        recorder.close();
        recorder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile browser(home_.path("data/applications/web-recorder.desktop"));
        QVERIFY(browser.open(QIODevice::WriteOnly));
        browser.write("[Desktop Entry]\nType=Application\nName=Web Recorder\nExec=" + home_.path("web-recorder").toUtf8()
                      + " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        browser.close();
        QFile mimeApps(home_.path("config/mimeapps.list"));
        QVERIFY(mimeApps.open(QIODevice::WriteOnly));
        mimeApps.write("[Default Applications]\nx-scheme-handler/http=web-recorder.desktop\n"
                       "x-scheme-handler/https=web-recorder.desktop\n");
        mimeApps.close();

        auto pe = QProcessEnvironment::systemEnvironment();
        pe.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        player_.setProcessEnvironment(pe);
        player_.start("mpv", {"--no-config", QStringLiteral("--script=") + kMprisScript, "--ao=null", "--vo=null",
                              "--no-terminal", "--loop=inf", "--", song});
        QVERIFY(player_.waitForStarted());

        auto e = home_.environment();
        e.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        e.insert("QT_LOGGING_RULES", "tarvik.live-activities.debug=true\ntarvik.calendar.debug=true");
        if (pulse)
            e.insert("PULSE_SERVER", pulse_.server());
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), 15000);
        QVERIFY(xdotoolCall({"mousemove", "200", "700"}));
    }

    void cleanupTestCase()
    {
        log_ += program_.readAllStandardError();
        qInfo().noquote() << log_.right(4000);
        for (QProcess* p : {&program_, &player_})
            if (p->state() == QProcess::Running) {
                ::kill(pid_t(p->processId()), SIGTERM);
                p->waitForFinished(15000);
            }
    }

    void playingSongShowsCoverAndMovingBars()
    {
        std::optional<QRect> cover;
        QVERIFY(QTest::qWaitFor([&] { return (cover = coverLeft(screenTop(40))).has_value(); }, 15000));
        const QImage a = shot("playing");
        const QImage b = shot("playing-later", 150);
        QVERIFY(coverLeft(b).has_value());
        QVERIFY2(rightHalf(a) != rightHalf(b), "the bars stand still while the song plays");
    }

    // The open Nook's player shows the same cover; a click on its scrubber moves the player.
    void openNookShowsThePlayerAndItsScrubberSeeks()
    {
        const int m = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotoolCall({"mousemove", QString::number(m), "3", "click", "1"}));
        std::optional<QRect> cover;
        // The player's cover, not the wing's smaller one still drawn while the notch grows.
        const auto openCover = [&] {
            cover = colourBelowTopBar(screenTop(300), kCoverColour, 40, 2000);
            return cover.has_value();
        };
        QVERIFY2(QTest::qWaitFor(openCover, 10000), "no cover in the open Nook");
        QTest::qWait(600);
        screenTop(300).save(QDir::current().filePath(QStringLiteral("media-activity-nook.png")));
        QVERIFY(openCover());
        const double before = playerProperty(QStringLiteral("Position")).toLongLong() / 1e6;
        // The scrubber runs under the cover's row; its middle is about half the song.
        const QPoint middle(cover->left() + 118, cover->bottom() + 28);
        QVERIFY(xdotoolCall({"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(playerProperty(QStringLiteral("Position")).toLongLong() / 1e6 > before + 60, 5000);
        QVERIFY(xdotoolCall({"mousemove", "200", "700"}));
        QTRY_VERIFY_WITH_TIMEOUT(coverLeft(screenTop(40)).has_value(), 10000); // closed again
    }

    // Hovering the cover grows it under its peeks; a click then opens a Nook that comes to
    // rest with its player shown, the flying cover landing on the player's. Closed again,
    // the cover is back in the wing.
    void hoveredCoverThenClickOpensASettledNook()
    {
        std::optional<QRect> cover;
        QVERIFY(QTest::qWaitFor([&] { return (cover = coverLeft(screenTop(40))).has_value(); }, 10000));
        const int m = QGuiApplication::primaryScreen()->geometry().center().x();
        for (int round = 0; round < 3; ++round) {
            QVERIFY(xdotoolCall({"mousemove", QString::number(cover->center().x()),
                                 QString::number(cover->center().y())}));
            QTest::qWait(900);
            QVERIFY(xdotoolCall({"mousemove", QString::number(m), "3", "click", "1"}));
            std::optional<QRect> open;
            // The title's white text right of the open cover: the Nook's content was revealed.
            const auto settled = [&] {
                const QImage top = screenTop(300);
                open = colourBelowTopBar(top, kCoverColour, 40, 400);
                if (!open)
                    return false;
                int text = 0;
                for (int y = open->top(); y < open->top() + 20; ++y)
                    for (int x = open->right() + 10; x < open->right() + 90 && x < top.width(); ++x)
                        text += nearColour(top.pixel(x, y), qRgb(255, 255, 255), 60) ? 1 : 0;
                return text > 20;
            };
            QVERIFY2(QTest::qWaitFor(settled, 4000), "the Nook did not come to rest with its player shown");
            screenTop(300).save(QDir::current().filePath(QStringLiteral("media-activity-hover-open-%1.png").arg(round)));
            // Square and whole where the player's cover is, once the bubble's pull has settled
            // (the text shows while the content still slides in under the bubble's edge): the
            // flight landed.
            const auto square = [&] {
                static_cast<void>(settled());
                return open && std::abs(open->width() - open->height()) <= 3;
            };
            QVERIFY2(QTest::qWaitFor(square, 3000), "the open cover is not where the player's is");
            QVERIFY(xdotoolCall({"mousemove", "200", "700"}));
            QTRY_VERIFY_WITH_TIMEOUT((cover = coverLeft(screenTop(40))).has_value(), 10000);
            QTest::qWait(500);
        }
    }

    void clickOnTheBarsPausesAndTheyRest()
    {
        QCOMPARE(playbackStatus(), QStringLiteral("Playing"));
        const int m = QGuiApplication::primaryScreen()->geometry().center().x();
        // The bars, in the cover's lightened tint, clicked in their middle as a user would (an
        // edge of the notch still settling after the Nook closed is no bar, and a click there
        // would open the Nook again; at their very edge the hovered wing may slide away from
        // under the pointer before the button comes up).
        const QRgb barTint = qRgb(255, 47, 48);
        std::optional<QPoint> bar;
        const auto findBar = [&] {
            const QImage top = screenTop(60);
            std::vector<int> xs;
            std::vector<int> ys;
            // Hovered, the notch grows and carries the bars out and down.
            for (int x = m + 20; x < m + 300; ++x)
                for (int y = 0; y < 56; ++y)
                    if (nearColour(top.pixel(x, y), barTint, 60)) {
                        xs.push_back(x);
                        ys.push_back(y);
                    }
            if (xs.size() < 6)
                return false;
            bar = QPoint((xs.front() + xs.back()) / 2, (*std::min_element(ys.begin(), ys.end())
                                                         + *std::max_element(ys.begin(), ys.end())) / 2);
            return true;
        };
        QVERIFY2(QTest::qWaitFor(findBar, 5000), "no bars drawn right of the notch");
        // Pointed at first, then found again and clicked once the hovered notch has settled,
        // as a user follows them: a click sent with the move can land as the hover slides the
        // bars away from under the pointer.
        QVERIFY(xdotoolCall({"mousemove", QString::number(bar->x()), QString::number(bar->y())}));
        QTest::qWait(800);
        QVERIFY2(QTest::qWaitFor(findBar, 5000), "no bars drawn right of the hovered notch");
        QVERIFY(xdotoolCall({"mousemove", QString::number(bar->x()), QString::number(bar->y())}));
        QTest::qWait(300);
        QVERIFY(xdotoolCall({"click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(playbackStatus(), QStringLiteral("Paused"), 5000);
        QVERIFY(xdotoolCall({"mousemove", "200", "700"}));
        // Half a second for the pause, then the frames have stopped.
        const QImage rest = shot("paused", 900);
        const QImage still = shot("paused-later", 400);
        QCOMPARE(rightHalf(rest), rightHalf(still));
        QVERIFY(coverLeft(still).has_value());
    }

    void eventAheadShowsItsCountdownOncePlayerIsGone()
    {
        ::kill(pid_t(player_.processId()), SIGTERM);
        QVERIFY(player_.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!coverLeft(screenTop(40)).has_value(), 20000);

        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(600 + 30);
        QFile file(home_.path("data/calendars/work/standup.ics"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:standup-media\r\nSUMMARY:Standup\r\nDTSTART:"
                   + start.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDTEND:"
                   + start.addSecs(1800).toString("yyyyMMdd'T'HHmmss'Z'").toLatin1()
                   + "\r\nLOCATION:https://zoom.us/j/123456\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();
        QVERIFY(waitForLine("insert calendar", 20000));
        QVERIFY(waitForLine("countdown ahead 10m", 10000));
        shot("event-ahead", 800);
    }

    // Nothing plays: the open tile offers the video site, which opens in the browser.
    void emptyFaceOpensTheVideoSite()
    {
        const int m = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotoolCall({"mousemove", QString::number(m), "3", "click", "1"}));
        const QRgb logo = qRgb(209, 179, 71);
        std::optional<QPoint> button;
        const auto findButton = [&] {
            button = colourCentreBelowTopBar(screenTop(300), logo, 30, 300);
            return button.has_value();
        };
        QVERIFY2(QTest::qWaitFor(findButton, 10000), "no video site button in the open tile");
        QTest::qWait(600);
        QVERIFY(findButton());
        screenTop(300).save(QDir::current().filePath(QStringLiteral("media-activity-empty-face.png")));
        // A loaded machine may still be settling the tile under the first click: find it again.
        for (int attempt = 0; attempt < 2 && !QFile::exists(home_.path("opened")); ++attempt) {
            QVERIFY(findButton());
            QVERIFY(xdotoolCall({"mousemove", QString::number(button->x()), QString::number(button->y()), "click", "1"}));
            static_cast<void>(QTest::qWaitFor([&] { return QFile::exists(home_.path("opened")); }, 5000));
        }
        // The opener may be slow to start the browser on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.path("opened")), 30000);
        QFile opened(home_.path("opened"));
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QVERIFY2(opened.readAll().startsWith("https://"), "the browser got no web link");
        QVERIFY(xdotoolCall({"mousemove", "200", "700"}));
    }
};

TARVIK_TEST_MAIN(MediaActivityProgramTest)
#include "test_media_activity_program_x11.moc"
