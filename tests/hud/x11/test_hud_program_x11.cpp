// The real program with a private PulseAudio on a real X server: a volume key shows the
// notch's own indicator, laid out as a user sees it: the bar row centred under the notch,
// speaker and waves centred in their frame at the indicator's leading edge.
#include "codec/json_codec.h"
#include "platform/linux/private_pulse.h"
#include "program_home.h"
#include "settings-model/live_activity_settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <optional>

using namespace tarvik;
using tarvik::testing::PrivatePulse;
using tarvik::testing::ProgramHome;
using tarvik::testing::screenTop;

namespace {

bool hudXdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The columns in `area` holding a pixel that `match`es: first and last, or none.
std::optional<std::pair<int, int>> columns(const QImage& image, QRect area, bool (*match)(QRgb))
{
    std::optional<std::pair<int, int>> span;
    area &= image.rect();
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (match(image.pixel(x, y))) {
                span = std::pair{span ? span->first : x, x};
                break;
            }
        }
    }
    return span;
}

// The speaker and its waves: near-white, unlike the desktop's blue, the bars' glow and the
// glass's grey rim beside them.
bool glyph(QRgb c)
{
    return std::min({qRed(c), qGreen(c), qBlue(c)}) >= 200 && std::abs(qRed(c) - qBlue(c)) <= 30;
}

// The lit bars' own pixels, grey, warm or red; their glow, and the red haze beside the red
// bars, are dimmer.
bool barCore(QRgb c)
{
    return std::max({qRed(c), qGreen(c), qBlue(c)}) >= 200 && qBlue(c) <= std::max(qRed(c), qGreen(c));
}

} // namespace

class HudProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    QProcess program_;
    PrivatePulse pulse_;

private Q_SLOTS:
    void initTestCase()
    {
        if (!PrivatePulse::available())
            QSKIP("pulseaudio and pactl are not installed");
        QVERIFY(home_.isValid());
        QVERIFY(pulse_.start());
        QVERIFY(pulse_.pactl({"set-sink-volume", "@DEFAULT_SINK@", "100%"}));

        LiveActivitiesSettings live;
        live.enableHUDReplacement = true;
        QFile settings(home_.settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{"intro", false},
                                                 {"lastVersionNumber", TARVIK_VERSION},
                                                 {"liveActivitiesSettings", QString::fromUtf8(*json::encodeText(live))}})
                           .toJson());
        settings.close();

        auto e = home_.environment();
        e.insert("PULSE_SERVER", pulse_.server());
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), 15000);
    }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    void volumeIndicatorIsCentred()
    {
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x() + 1;
        // The indicator is 270 pt wide about the notch's centre; speaker and waves stand
        // in a 25 x 22 frame 10 pt in, above the row of 36 bars.
        const int left = centre - 135;
        // Both inside the glass's rim, which the lit bars can make as bright as their ink. The
        // bars are read on their top rows: below them their glow reaches the rim, which the
        // spotlight's flicker tints now and then.
        const QRect speakerArea(left + 4, 0, 56, 45);
        const QRect barArea(left + 12, 56, 246, 3);
        using Span = std::pair<int, int>;
        auto spans = [&](const QImage& image) -> std::optional<std::pair<Span, Span>> {
            const auto bars = columns(image, barArea, barCore);
            const auto speaker = columns(image, speakerArea, glyph);
            if (!bars || !speaker)
                return std::nullopt;
            return std::pair{*bars, *speaker};
        };
        QVERIFY(hudXdotool({"mousemove", QString::number(centre), "900"}));
        // Each key makes a new indicator, which the notch springs open around, scaling what
        // it shows, and clears a second later; pixels keep changing slightly while it shows.
        // So the layout is read once three looks 100 ms apart find the same columns. A loaded
        // program can take its keys late and several at once (and the first key can be spent
        // on xdotool giving the key's symbol a key code): a key is pressed again until then.
        std::optional<std::pair<Span, Span>> seen;
        QElapsedTimer clock;
        clock.start();
        while (!seen && clock.elapsed() < 20000) {
            QVERIFY(hudXdotool({"key", "XF86AudioLowerVolume"}));
            QTest::qWaitFor(
                [&] {
                    const auto first = spans(screenTop(120));
                    QTest::qWait(100);
                    const auto second = spans(screenTop(120));
                    QTest::qWait(100);
                    const auto now = spans(screenTop(120));
                    if (!now || now != first || now != second)
                        return false;
                    seen = now;
                    return true;
                },
                1500);
        }
        QVERIFY2(seen, "no key showed the indicator at rest within 20 s");

        const auto& [bars, speaker] = *seen;
        const double barsCentre = (bars.first + bars.second + 1) / 2.0;
        const double speakerCentre = (speaker.first + speaker.second + 1) / 2.0;
        QVERIFY2(std::abs(barsCentre - centre) <= 1.5,
                 qPrintable(QStringLiteral("bars %1..%2").arg(bars.first).arg(bars.second)));
        // The ink, not the layout box: the waves' strokes overhang the group's right edge.
        QVERIFY2(std::abs(speakerCentre - (left + 10 + 12.5)) <= 2.5,
                 qPrintable(QStringLiteral("speaker %1..%2").arg(speaker.first).arg(speaker.second)));
    }
};

TARVIK_TEST_MAIN(HudProgramTest)
#include "test_hud_program_x11.moc"
