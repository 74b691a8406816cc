// The named sound through a private sound server, recorded from its null sink: heard when
// the server runs, silent (said once) before it does, and heard once it has started.
#include "private_pulse.h"
#include "platform/linux/qt_sound_player.h"

#include <QProcess>
#include <QTest>

using tarvik::linux_platform::QtSoundPlayer;
using tarvik::testing::PrivatePulse;

namespace {

// Records the null sink's monitor while the callback runs and returns the largest absolute sample,
// 0 to 32768. It gives -1 when parec does not start, which can never pass for a sound.
int recordedPeak(PrivatePulse& pulse, const std::function<void()>& during)
{
    QProcess rec;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", pulse.server());
    rec.setProcessEnvironment(env);
    rec.start("parec", {"-d", "one.monitor", "--raw", "--format=s16le", "--channels=1", "--rate=44100"});
    if (!rec.waitForStarted())
        return -1;
    // Gives parec time to connect; a sound played before that would be missing from the recording.
    QTest::qWait(300);
    during();
    QTest::qWait(2000);
    rec.terminate();
    rec.waitForFinished(5000);
    const QByteArray pcm = rec.readAllStandardOutput();
    int peak = 0;
    // Joins two bytes, low one first, into a signed sample: 0x18 0xFC is 0xFC18, or -1000, and
    // counts as 1000. An odd byte at the end is left out.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qint16(quint8(pcm[i]) | (quint8(pcm[i + 1]) << 8)))));
    return peak;
}

} // namespace

class QtSoundPlayerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverStartedLaterIsHeard()
    {
        if (!PrivatePulse::available())
            QSKIP("no pulseaudio here");
        PrivatePulse pulse;
        qputenv("PULSE_SERVER", pulse.server().toUtf8());
        bool up = false;
        QtSoundPlayer player([&] { return up; });

        // The test fails if this warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no sound server yet"));
        player.play("Glass");
        player.play("Glass"); // said once
        player.play("NoSuchSound");

        QVERIFY(pulse.start());
        up = true;
        // Near silence for an unknown name, which also shows that the "Glass" asked for earlier is
        // not played late.
        QVERIFY(recordedPeak(pulse, [&] { player.play("NoSuchSound"); }) < 100);
        const int peak = recordedPeak(pulse, [&] { player.play("Glass"); });
        qInfo("recorded peak %d", peak);
        QVERIFY(peak > 1000);
    }
};

TARVIK_TEST_MAIN(QtSoundPlayerTest)
#include "test_qt_sound_player.moc"
