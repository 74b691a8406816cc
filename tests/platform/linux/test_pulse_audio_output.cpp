/*
 * Checks volume arithmetic, socket lookup, reads and change tracking of the PulseAudio output. The
 * table-driven tests of levels and sockets call static functions and need no server of their own.
 * The others start a private server, drive it with pactl and look at what arrives through the
 * output object or through a volume monitor built on it. Answers and signals come through the
 * event loop, so the tests wait with QTRY macros, and a read is made once the connection is up
 * unless its failure is the point.
 */
#include "hud/volume_monitor.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_manager.h"
#include "platform/linux/pulse/pulse_audio_output.h"
#include "private_pulse.h"

#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace tarvik;
using namespace tarvik::linux_platform;
using namespace tarvik::testing;

namespace {

// One read, waited for.
std::optional<double> readOnce(PulseAudioOutput& output, QObject* context)
{
    // Kept apart from the level because an empty level is a valid answer: it means the read
    // failed, not that it is still pending.
    bool answered = false;
    std::optional<double> level;
    output.read(context, [&](std::optional<double> v) {
        level = v;
        answered = true;
    });
    // The callback writes to locals of this function, so returning without an answer would leave
    // it with dangling references. qFatal ends the process instead.
    if (!QTest::qWaitFor([&] { return answered; }, 5000))
        qFatal("no answer from the volume reader");
    return level;
}

} // namespace

// The output volume against a real, private PulseAudio server.
class TestPulseAudioOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A skip here skips the whole class, including the table tests that talk to no server.
    void initTestCase()
    {
        if (!PrivatePulse::available())
            QSKIP("pulseaudio and pactl are not installed");
    }

    void levelOfChannels_data()
    {
        QTest::addColumn<QList<quint32>>("channels");
        QTest::addColumn<double>("level");
        // The level is the loudest channel divided by the normal volume 65536, held to 0..1. So
        // 32768 among quieter channels gives 32768 / 65536 = 0.5, and 98304 would be 1.5 but gives
        // 1.0. No channels at all gives 0.
        QTest::newRow("none") << QList<quint32>{} << 0.0;
        QTest::newRow("loudest channel") << QList<quint32>{16384, 32768, 0, 0, 0, 0, 0, 0} << 0.5;
        QTest::newRow("above normal") << QList<quint32>{98304} << 1.0;
        QTest::newRow("maximum") << QList<quint32>{0x7fffffffU} << 1.0;
    }
    void levelOfChannels()
    {
        QFETCH(QList<quint32>, channels);
        QFETCH(double, level);
        QCOMPARE(PulseAudioOutput::level(channels.constData(), int(channels.size()), 65536), level);
        // The delay grows with the number of the attempt: 1 for the first and 8 for the fourth,
        // which fits a doubling each time (2^3 = 8). By attempt 40 it is held at 60, so neither an
        // overflow nor an endless wait comes of a long outage.
        QCOMPARE(PulseAudioOutput::reconnectDelay(1), 1.0);
        QCOMPARE(PulseAudioOutput::reconnectDelay(4), 8.0);
        QCOMPARE(PulseAudioOutput::reconnectDelay(40), 60.0);
    }

    void serverSocket_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("socket");
        const QStringList xdg{"XDG_RUNTIME_DIR=/run/user/7"};
        // Where the socket comes from, strongest first: the given server, PULSE_SERVER,
        // PULSE_RUNTIME_PATH, then XDG_RUNTIME_DIR. Only the last gets a "pulse" folder added:
        // /run/user/7 becomes /run/user/7/pulse/native, while /tmp/p becomes /tmp/p/native.
        QTest::newRow("default") << QString() << xdg << "/run/user/7/pulse/native";
        QTest::newRow("runtime path set") << QString() << (xdg + QStringList{"PULSE_RUNTIME_PATH=/tmp/p"}) << "/tmp/p/native";
        QTest::newRow("server in the environment") << QString() << (xdg + QStringList{"PULSE_SERVER=unix:/s/native"}) << "/s/native";
        QTest::newRow("given server wins") << "/given" << (xdg + QStringList{"PULSE_SERVER=unix:/s/native"}) << "/given";
        // An empty result means that there is no single local socket to name: the server is
        // remote, several are listed, or the runtime folder is unset or not absolute.
        QTest::newRow("remote server") << "tcp:host:4713" << xdg << QString();
        QTest::newRow("list of servers") << "unix:/a tcp:host" << xdg << QString();
        QTest::newRow("no runtime folder") << QString() << QStringList() << QString();
        QTest::newRow("relative runtime folder") << QString() << QStringList{"XDG_RUNTIME_DIR=run"} << QString();
    }
    void serverSocket()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, environment);
        QFETCH(QString, socket);
        // Holds just the row's variables, so the settings of the machine running the test cannot
        // change a result.
        QProcessEnvironment env(QProcessEnvironment::InheritFromParent);
        env.clear();
        // Splits at the first equals sign only; a value that contains another one stays whole.
        for (const QString& e : environment)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        QCOMPARE(PulseAudioOutput::serverSocket(server, env), socket);
    }

    void readsTheDefaultSink_data()
    {
        QTest::addColumn<QList<QStringList>>("commands");
        QTest::addColumn<double>("level"); // < 0: a failed read
        // The server keeps whole volume steps, so the expected value is the truncated one: 30 % of
        // 65536 is 19660.8, stored as 19660. The other rows follow the same sum, such as 45 %
        // giving 29491.
        QTest::newRow("30 %") << QList<QStringList>{{"set-sink-volume", "@DEFAULT_SINK@", "30%"}} << 19660 / 65536.0;
        QTest::newRow("150 % holds at 1")
            << QList<QStringList>{{"set-sink-volume", "@DEFAULT_SINK@", "150%"}} << 1.0;
        // Mute is separate from the volume in PulseAudio: the sink still stands at 80 %, yet the
        // read gives 0.
        QTest::newRow("muted")
            << QList<QStringList>{{"set-sink-volume", "@DEFAULT_SINK@", "80%"}, {"set-sink-mute", "@DEFAULT_SINK@", "1"}}
            << 0.0;
        QTest::newRow("loudest channel") << QList<QStringList>{{"set-sink-volume", "one", "20%", "45%"}}
                                         << 29491 / 65536.0;
        // Sink "two" gets its volume before it becomes the default, and the read must give that
        // volume rather than the one of "one".
        QTest::newRow("follows a new default")
            << QList<QStringList>{{"set-sink-volume", "two", "60%"}, {"set-default-sink", "two"}} << 39321 / 65536.0;
        // Unloading by module name removes every null sink, so the server stays up with no default
        // sink of that kind to read.
        QTest::newRow("no default sink")
            << QList<QStringList>{{"unload-module", "module-null-sink"}} << -1.0;
    }
    void readsTheDefaultSink()
    {
        QFETCH(QList<QStringList>, commands);
        QFETCH(double, level);
        PrivatePulse pulse;
        QVERIFY(pulse.start());
        for (const QStringList& c : commands)
            QVERIFY2(pulse.pactl(c), qPrintable(c.join(' ')));
        PulseAudioOutput output(pulse.server());
        // A read without a connection fails at once, so reading earlier would give an empty level
        // for a reason the row does not mean.
        QTRY_VERIFY(output.isConnected());
        const auto read = readOnce(output, this);
        if (level < 0) {
            QCOMPARE(read, std::nullopt);
        } else {
            QVERIFY(read.has_value());
            QCOMPARE(*read, level);
        }
    }

    void monitorFollowsTheDefaultSink()
    {
        PrivatePulse pulse;
        QVERIFY(pulse.start());
        QVERIFY(pulse.pactl({"set-sink-volume", "one", "40%"}));
        PulseAudioOutput output(pulse.server());
        QList<std::pair<QString, QVariantMap>> devices;
        VolumeMonitor monitor(&output, [&](const QString& name, const QVariantMap& props) { devices.append({name, props}); });
        QList<double> seen;
        // Connected before the event loop runs, so the first volume is recorded along with the
        // later ones.
        connect(&monitor, &VolumeMonitor::volumeChanged, this, [&] { seen << monitor.volume(); });
        QTRY_COMPARE(monitor.volume(), 26214 / 65536.0);
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first().first, QStringLiteral("one"));

        // Set while "one" is still the default. Done after the switch, it could add a value
        // between 40 % and 70 % to the recorded list.
        QVERIFY(pulse.pactl({"set-sink-volume", "two", "70%"}));
        QVERIFY(pulse.pactl({"set-default-sink", "two"}));
        QTRY_COMPARE(devices.size(), 2);
        QCOMPARE(devices.last().first, QStringLiteral("two"));
        QCOMPARE(devices.last().second.value("device.description").toString(), QStringLiteral("Kitchen"));
        QTRY_COMPARE(monitor.volume(), 45875 / 65536.0);

        // The old sink is left; mute and an equal value change nothing.
        QVERIFY(pulse.pactl({"set-sink-volume", "one", "10%"}));
        QVERIFY(pulse.pactl({"set-sink-mute", "two", "1"}));
        QVERIFY(pulse.pactl({"set-sink-volume", "two", "70%"}));
        // Doubles as the end marker: once 50 % has arrived, the commands before it have been dealt
        // with, and the exact list below shows that they added nothing. The sink is still muted
        // here, so the monitor follows the volume itself, unlike a direct read, which gives 0 when
        // muted.
        QVERIFY(pulse.pactl({"set-sink-volume", "two", "50%"}));
        QTRY_COMPARE(monitor.volume(), 32768 / 65536.0);
        QCOMPARE(seen, (QList<double>{26214 / 65536.0, 45875 / 65536.0, 32768 / 65536.0}));
    }

    // An AirPlay speaker made the default output is announced by the device monitor.
    void airPlaySinkMadeDefaultShowsTheHomePod()
    {
        PrivatePulse pulse;
        QVERIFY(pulse.start());
        QVERIFY(pulse.pactl({"load-module", "module-null-sink", "sink_name=airplay",
                             "sink_properties=\"raop.ip=192.0.2.7 device.model=AudioAccessory5,1 "
                             "device.description=Kitchen\""}));
        PulseAudioOutput output(pulse.server());
        // The order of these objects matters: the manager points to the activities and the
        // monitor's callback refers to the manager. They are destroyed in reverse, so the monitor
        // goes first.
        ActiveLiveActivitiesManager activities;
        BluetoothManager bluetooth({nullptr, nullptr, nullptr, &activities});
        VolumeMonitor monitor(&output, [&](const QString& name, const QVariantMap& props) {
            bluetooth.handleOutputDeviceChange(name, props);
        });
        QTRY_VERIFY(output.isConnected());
        // Nothing signals that an event did not happen, so a short wait gives a wrong announcement
        // time to show. The AirPlay sink already exists here but is not the default yet.
        QTest::qWait(100);
        QVERIFY(!activities.contains(LiveActivity::bluetoothDevice));
        QVERIFY(pulse.pactl({"set-default-sink", "airplay"}));
        QTRY_VERIFY(activities.contains(LiveActivity::bluetoothDevice));
        QCOMPARE(bluetooth.currentProductId(), QStringLiteral("homepod-mini-white"));
        QCOMPARE(bluetooth.currentDeviceIcon(), QStringLiteral("homepod.fill"));
    }

    void survivesTheServerGoingAndComingBack()
    {
        auto pulse = std::make_unique<PrivatePulse>();
        QVERIFY(pulse->start());
        PulseAudioOutput output(pulse->server());
        QTRY_VERIFY(output.isConnected());
        // The same object is stopped and started again, so the output finds the server at the
        // address it was given at the start.
        pulse->stop();
        QTRY_VERIFY(!output.isConnected());
        // A read on a dead connection fails at once rather than hanging.
        QCOMPARE(readOnce(output, this), std::nullopt);
        QVERIFY(pulse->start());
        // Longer than the usual five seconds of QTRY_VERIFY, because attempts to reconnect are
        // spaced by growing delays.
        QTRY_VERIFY_WITH_TIMEOUT(output.isConnected(), 8000);
        QVERIFY(readOnce(output, this).has_value());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestPulseAudioOutput)
#include "test_pulse_audio_output.moc"
