// The real program on a real X server with private HOME and XDG folders and a private
// sound server with a null sink, tried as a new user would with xdotool: the Nook opens
// into the timer creator, a few seconds are set on the seconds wheel and started; at the
// end the chime is recorded from the sink, the closed notch shows the ended text for its
// 4 s, and the stored countdown reads "expired". On the way the glass pill, with its lens
// in the track, follows the pointer over the wheels.
#include "platform/linux/private_pulse.h"
#include "platform/user_defaults.h"
#include "program_home.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <optional>

using namespace tarvik;
using tarvik::testing::PrivatePulse;
using tarvik::testing::ProgramHome;

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool moveTo(QPoint p)
{
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

bool clickAt(QPoint p, const QString& button = QStringLiteral("1"))
{
    return moveTo(p) && xdotool({"click", button});
}

// The loudest sample of signed 16-bit little-endian audio.
int peakOf(const QByteArray& pcm)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qint16(quint8(pcm[i]) | (quint8(pcm[i + 1]) << 8)))));
    return peak;
}

// Pixels of `area` whose grey level differs by more than 24 between two screenshots.
int changedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.valid(x, y) && b.valid(x, y) && std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24)
                ++n;
    return n;
}

} // namespace

class TimerProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    PrivatePulse pulse_;
    QProcess program_;
    QProcess recorder_;
    QByteArray log_;

    // The creator's control rectangle `name` (global) as the program last logged it.
    std::optional<QRect> control(const QString& name) const
    {
        const QRegularExpression re(QStringLiteral(R"(%1=(-?\d+),(-?\d+),(\d+)x(\d+))").arg(name));
        std::optional<QRect> found;
        auto it = re.globalMatch(QString::fromUtf8(log_));
        while (it.hasNext()) {
            const auto m = it.next();
            found = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        }
        return found;
    }

    // A loaded machine can still be opening the panel when the pointer first comes in: hover
    // out and in again until the creator logs the same place twice in a row.
    bool settle(int middle)
    {
        for (int i = 0; i < 10; ++i) {
            const std::optional<QRect> before = control("seconds");
            const qsizetype logged = log_.count("creator controls");
            QTest::qWait(400);
            if (!moveTo({middle, 4}))
                return false;
            QTest::qWait(200);
            if (!moveTo({middle, 110}))
                return false;
            QTest::qWaitFor([&] { return log_.count("creator controls") > logged; }, 1000);
            if (log_.count("creator controls") > logged && control("seconds") == before)
                return true;
        }
        return false;
    }

    bool openNookIntoCreator()
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!moveTo({middle, 4}))
                return false;
            QTest::qWait(300);
            if (!clickAt({middle + 1, 6}))
                return false;
            // The creator logs where its controls stand when the pointer comes in.
            QTest::qWait(1200);
            if (!moveTo({middle, 110}))
                return false;
            if (QTest::qWaitFor([&] { return control("seconds") && control("seconds")->top() > 0; }, 3000))
                return settle(middle);
            moveTo({middle, 600});
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        if (!PrivatePulse::available())
            QSKIP("no pulseaudio here");
        QVERIFY(pulse_.start());
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });

        UserDefaults store(home_.settingsPath());
        store.setObject("intro", false);
        NookSettings nook;
        nook.enabledWidgets = {NookWidget::timer};
        QVERIFY(nookSettingsKey().write(nook, store));
        GeneralSettings general = generalSettingsKey().read(store);
        general.transluscent = true; // the open notch stays open while the pointer is in it
        QVERIFY(generalSettingsKey().write(general, store));
        // A selectors zoom below 1 cuts the pill's lens into the wheels' track.
        LiquidGlassSettings selectors = selectorsGlassSettingsKey().read(store);
        selectors.backdropZoom = 0.8;
        QVERIFY(selectorsGlassSettingsKey().write(selectors, store));
        QVERIFY(store.flush());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            tarvik::testing::screenTop(320).save(QDir::temp().filePath("timer-program-failed.png"));
            qInfo().noquote() << "program's log:\n" << log_;
        }
        if (recorder_.state() == QProcess::Running) {
            recorder_.kill();
            recorder_.waitForFinished(5000);
        }
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    void countdownSetWithTheWheelRingsAndShowsItsEnd()
    {
        auto e = home_.environment();
        e.insert("PULSE_SERVER", pulse_.server());
        e.insert("QT_LOGGING_RULES", "tarvik.timers.debug=true");
        e.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home_.path("no-bus"));
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), 20000);

        // An empty widget opens straight into the creator.
        QVERIFY(openNookIntoCreator());
        QTest::qWait(300);
        const QRect seconds = *control("seconds");
        const QRect start = *control("start");
        const QRect minutes = *control("minutes");

        // The glass pill follows the pointer over the wheels: its rim and dark face, 48 pt
        // tall, cover the column the pointer is on and leave the one it came from.
        // A loaded machine can hold a frame for a while: the pill is taken once it stands still
        // on the minutes, and looked for on the seconds until it shows.
        const auto pillArea = [](const QRect& wheel) { return QRect(wheel.center().x() - 30, wheel.center().y() - 26, 61, 53); };
        QVERIFY(moveTo(minutes.center()));
        QTest::qWait(900);
        QImage onMinutes = tarvik::testing::screenTop(320);
        for (QDeadlineTimer still(5000); !still.hasExpired();) {
            QTest::qWait(300);
            const QImage now = tarvik::testing::screenTop(320);
            const bool moved = changedPixels(onMinutes, now, pillArea(minutes)) > 0;
            onMinutes = now;
            if (!moved)
                break;
        }
        QVERIFY(moveTo(seconds.center()));
        int seenOnSeconds = 0, seenOnMinutes = 0, awayBelow = 0;
        QImage onSeconds;
        QDeadlineTimer patience(8000);
        do {
            QTest::qWait(300);
            onSeconds = tarvik::testing::screenTop(320);
            seenOnSeconds = changedPixels(onMinutes, onSeconds, pillArea(seconds));
            seenOnMinutes = changedPixels(onMinutes, onSeconds, pillArea(minutes));
            awayBelow = changedPixels(onMinutes, onSeconds, pillArea(seconds).translated(0, 200));
        } while ((seenOnSeconds <= 40 || seenOnMinutes <= 40) && !patience.hasExpired());
        onSeconds.save(QDir::temp().filePath("timer-pill-seconds.png"));
        qInfo("pill edges changed: %d px at seconds, %d px at minutes, %d px far below", seenOnSeconds, seenOnMinutes,
              awayBelow);
        QVERIFY2(seenOnSeconds > 40 && seenOnMinutes > 40 && awayBelow == 0, "the creator's pill did not show");
        // A broken binding of the pill's glass shows up as a warning naming its file.
        for (const char* file : {"TimerCreatorView.qml", "PillFace.qml", "UserLiquidGlass.qml", "LiquidGlassBackdrop.qml"})
            QVERIFY2(!log_.contains(file), qPrintable(QString::fromUtf8(log_)));
        // Three wheel clicks toward the user on the seconds wheel: 3 s.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(clickAt(seconds.center(), QStringLiteral("5")));
            QTest::qWait(120);
        }
        QTest::qWait(500);
        tarvik::testing::screenTop(320).save(QDir::temp().filePath("timer-creator.png"));

        // Record the sink from before the start until after the end.
        auto recEnv = QProcessEnvironment::systemEnvironment();
        recEnv.insert("PULSE_SERVER", pulse_.server());
        recorder_.setProcessEnvironment(recEnv);
        recorder_.start("parec", {"-d", "one.monitor", "--raw", "--format=s16le", "--channels=1", "--rate=44100"});
        QVERIFY(recorder_.waitForStarted());

        // The start button's latest place: the row can still be settling on a loaded machine.
        QVERIFY(clickAt(control("start").value_or(start).center()));
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("add ") && log_.contains(" 3 s"), 5000);
        // Away from the panel the notch closes, where the end is shown.
        QVERIFY(moveTo({QGuiApplication::primaryScreen()->geometry().center().x(), 700}));
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("expired "), 8000);
        // The next line of the log: it can reach the pipe after the check has read this one.
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("sound requested: Glass"), 2000);
        QTest::qWait(1200); // the wings grow out of the notch
        const QImage during = tarvik::testing::screenTop(40);
        during.save(QDir::temp().filePath("timer-ended.png"));
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("queue QList()"), 7000);
        QTest::qWait(1500);
        const QImage after = tarvik::testing::screenTop(40);
        QVERIFY2(during != after, "the closed notch showed nothing for the ended countdown");
        recorder_.terminate();
        QVERIFY(recorder_.waitForFinished(5000));
        const int peak = peakOf(recorder_.readAllStandardOutput());
        qInfo("recorded peak %d", peak);
        QVERIFY2(peak > 1000, "the chime was not heard on the sink");

        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(15000));
        QFile file(home_.settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
        const QByteArray bytes = QByteArray::fromBase64(settings["nookTimerEntries"].toObject()["$data"].toString().toLatin1());
        const QJsonArray timers = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers[0].toObject()["state"].toString(), "expired");
        QCOMPARE(timers[0].toObject()["totalSeconds"].toInt(), 3);
    }
};

TARVIK_TEST_MAIN(TimerProgramTest)
#include "test_timer_program_x11.moc"
