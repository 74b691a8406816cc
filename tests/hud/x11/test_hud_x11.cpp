#include "app/x11/running_panels.h"
#include "hud/volume_and_brightness_listener.h"
#include "platform/linux/private_pulse.h"
#include "platform/linux/pulse/pulse_audio_output.h"
#include "platform/linux/sysfs_backlight.h"
#include "platform/linux/x11/x11_key_tap.h"
#include "settings-model/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tarvik;
using namespace tarvik::testing;

// The real key tap, PulseAudio and the listener in the assembled panels: a volume key shows
// the notch's own indicator at the server's level, and it goes a second after the key.
class TestHudX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysShowTheIndicator()
    {
        if (!PrivatePulse::available())
            QSKIP("pulseaudio and pactl are not installed");
        PrivatePulse pulse;
        QVERIFY(pulse.start());
        QVERIFY(pulse.pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"}));
        QTemporaryDir sysfs;
        QDir().mkpath(sysfs.filePath("panel"));
        for (auto [name, text] : {std::pair{"type", "raw"}, {"brightness", "120"}, {"max_brightness", "400"}}) {
            QFile f(sysfs.filePath(QStringLiteral("panel/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }

        linux_platform::PulseAudioOutput audio(pulse.server());
        linux_platform::SysfsBacklight backlight(sysfs.path());
        x11::X11KeyTapFactory taps;
        RunningPanels panels([&](Services& s) {
            s.audioOutput = &audio;
            s.backlight = &backlight;
            s.keyTaps = &taps;
        });
        userDefaults().setObject("intro", false);
        LiveActivitiesSettings settings;
        settings.enableHUDReplacement = true;
        QVERIFY(liveActivitiesSettingsKey().write(settings, userDefaults()));
        // The window manager again, now with the HUD switched on.
        panels.manager = std::make_unique<WindowsManager>();
        VolumeAndBrightnessListener& listener = VolumeAndBrightnessListener::shared();
        QTRY_VERIFY(listener.tapRunning());
        QTRY_VERIFY(audio.isConnected());

        // pactl alone shows nothing: keys drive the indicator.
        QSignalSpy level(&audio, &AudioOutput::outputVolumeChanged);
        QVERIFY(pulse.pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"}));
        QVERIFY(pulse.pactl({"set-sink-volume", "@DEFAULT_SINK@", "31%"}));
        QTRY_VERIFY(!level.isEmpty());
        QVERIFY(!panels.state().indicator());
        QVERIFY(pulse.pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"}));

        QVERIFY(xdotool({"key", "XF86AudioLowerVolume"}));
        QTRY_VERIFY(panels.find("volumeLabel"));
        QTRY_COMPARE(panels.find("volumeLabel")->property("text").toString(), QStringLiteral("30%"));
        QCOMPARE(panels.state().indicator()->kind, Indicator::Kind::volume);
        // Repeated bars are items of the row, not QObject children.
        auto bar = [&](int i) -> QQuickItem* {
            for (QQuickItem* item : panels.find("bars")->childItems()) {
                if (item->objectName() == QStringLiteral("bar-%1").arg(i))
                    return item;
            }
            return nullptr;
        };
        QVERIFY(bar(35));
        QVERIFY(bar(10)->property("lit").toBool());
        QVERIFY(!bar(11)->property("lit").toBool());
        // Seen in a frame once the indicator has come in (its bars fade to their levels): the
        // lit bars are drawn bright, the rest dim.
        QQuickItem* lit = bar(5);
        QQuickItem* dim = bar(30);
        QImage frame;
        auto centre = [&](QQuickItem* item) {
            const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            return frame.pixelColor((p * panels.panel()->devicePixelRatio()).toPoint());
        };
        const bool drawn = QTest::qWaitFor([&] {
            frame = panels.panel()->grabWindow();
            return centre(lit).lightness() > 120 && centre(dim).lightness() < 120;
        }, 3000);
        QVERIFY2(drawn, qPrintable(centre(lit).name() + " " + centre(dim).name()));
        // Lit bars glow into the gaps beside them; unlit ones do not.
        auto gapAfter = [&](QQuickItem* item) {
            const QPointF p = item->mapToScene(QPointF(item->width() + 1.75, item->height() / 2));
            return frame.pixelColor((p * panels.panel()->devicePixelRatio()).toPoint());
        };
        QVERIFY2(gapAfter(lit).lightness() > gapAfter(dim).lightness() + 40,
                 qPrintable(gapAfter(lit).name() + " " + gapAfter(dim).name()));

        // Gone a second after the key, and the notch back at its size.
        QTRY_VERIFY_WITH_TIMEOUT(!panels.state().indicator(), 3000);
        QTRY_VERIFY(!panels.find("indicatorView"));

        // Brightness from the backlight: 120 of 400.
        QVERIFY(xdotool({"key", "XF86MonBrightnessUp"}));
        QTRY_VERIFY(panels.find("brightnessLabel"));
        QTRY_COMPARE(panels.find("brightnessLabel")->property("text").toString(), QStringLiteral("30%"));
        QTRY_VERIFY_WITH_TIMEOUT(!panels.state().indicator(), 3000);

        // HUD off: the listener stops, and a key shows nothing.
        settings.enableHUDReplacement = false;
        QVERIFY(liveActivitiesSettingsKey().write(settings, userDefaults()));
        QVERIFY(!listener.isStarted());
        x11::X11KeyTap witness;
        QAtomicInt seen = 0;
        QVERIFY(witness.start([&](MediaKey, const KeyEvent&) { seen.fetchAndAddOrdered(1); }));
        QVERIFY(xdotool({"key", "XF86AudioRaiseVolume"}));
        QTRY_COMPARE(seen.loadAcquire(), 2);
        QCoreApplication::processEvents();
        QVERIFY(!panels.state().indicator());
        witness.stop();
        panels.manager.reset();
    }
};

TARVIK_TEST_MAIN(TestHudX11)
#include "test_hud_x11.moc"
