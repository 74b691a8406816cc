// The real program on a real X server with mock Bluetooth and power daemons on a private
// bus standing in for the system bus: an accessory connecting and disconnecting, the
// battery unplugged and running low, each shown beside the closed notch as a user sees
// it. The program's own debug lines say what it raised and removed.
#include "codec/json_codec.h"
#include "dbus_mock.h"
#include "program_home.h"
#include "settings-model/live_activity_settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

const QString kBuds = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kBluez = QStringLiteral("z = dbus.Interface(b.get_object('org.bluez', '/'), 'org.bluez.Mock')\n");
const QString kUPower = QStringLiteral(
    "u = b.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower')\n"
    "m = dbus.Interface(u, 'org.freedesktop.DBus.Mock')\n"
    "def battery(on_battery, state, percentage):\n"
    "    u.Set('org.freedesktop.UPower', 'OnBattery', on_battery, dbus_interface='org.freedesktop.DBus.Properties')\n"
    "    m.SetDeviceProperties('/org/freedesktop/UPower/devices/DisplayDevice', "
    "{'State': dbus.UInt32(state), 'Percentage': dbus.Double(percentage), 'TimeToEmpty': dbus.Int64(5400)})\n");

// The closed notch's drawn width: its black run along the row `y` of the top.
int notchWidth(const QImage& image, int y = 2)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qGray(image.pixel(x, y)) < 16 ? 1 : 0;
    return n;
}

// Whether the halves beside the closed notch's middle both show their content: light or
// coloured pixels, neither the notch's black nor the desktop behind it.
bool halvesDrawn()
{
    const QImage top = screenTop(30);
    const int m = top.width() / 2;
    const auto drawn = [&top](int from, int to) {
        int n = 0;
        for (int y = 0; y < top.height(); ++y)
            for (int x = from; x <= to; ++x)
                n += qGray(top.pixel(x, y)) > 125 ? 1 : 0;
        return n >= 4;
    };
    return drawn(m - 110, m - 40) && drawn(m + 40, m + 110);
}

} // namespace

class LiveActivitiesProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    PrivateDbus bus_;
    DbusMockService bluez_;
    DbusMockService upower_;
    QProcess program_;
    QByteArray log_;

    // Waits for a debug line of the program holding `text`; true when it came.
    bool waitForLine(const QString& text, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                log_ += program_.readAllStandardError();
                return log_.contains(text.toUtf8());
            },
            ms);
    }
    int lines(const QString& text)
    {
        log_ += program_.readAllStandardError();
        return int(log_.count(text.toUtf8()));
    }
    // The closed notch's top rows a moment after a change, saved for a look. (A screen
    // without a camera notch shows the small handle, which keeps its size.)
    int atRest_ = 0;
    QImage shot(const QString& name)
    {
        QTest::qWait(700);
        QImage image = screenTop(40);
        image.save(QDir::current().filePath(QStringLiteral("live-activities-%1.png").arg(name)));
        return image;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || !QFile::exists("/usr/bin/python3"))
            QSKIP("needs dbus-daemon and python3-dbusmock");
        QVERIFY(home_.isValid());
        // A coloured desktop, so the notch's black shows against it.
        QProcess::execute(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366aa")});
        QVERIFY(bus_.start());
        QVERIFY(bluez_.start(bus_.address(), "bluez5", "org.bluez"));
        QVERIFY(upower_.start(bus_.address(), "upower", "org.freedesktop.UPower"));
        QVERIFY(bluez_.python(kBluez + "z.AddAdapter('hci0', 'tarvik-test')\n"
                                       "z.AddDevice('hci0', '" + kBuds + "', 'AirPods Pro')\n"
                                       "z.PairDevice('hci0', '" + kBuds + "', 0x240404)\n"
                                       "d = b.get_object('org.bluez', '/org/bluez/hci0/dev_AA_BB_CC_DD_EE_01')\n"
                                       "d.UpdateProperties('org.bluez.Device1', {'Modalias': "
                                       "dbus.String('bluetooth:v004Cp2014d0100'), 'Class': dbus.UInt32(0x240404)}, "
                                       "dbus_interface='org.freedesktop.DBus.Mock')\n"));
        QVERIFY(upower_.python(kUPower + "m.SetupDisplayDevice(2, 1, 80.0, 40.0, 50.0, 10.0, 0, 1800, True, '', 1)\n"
                                         "battery(False, 1, 80.0)\n"));

        LiveActivitiesSettings live;
        live.enabledLiveActivities.insert(LiveActivity::bluetoothDevice);
        live.enabledLiveActivities.insert(LiveActivity::batteryVisualizer);
        QFile settings(home_.settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{"intro", false},
                                                 {"lastVersionNumber", TARVIK_VERSION},
                                                 {"liveActivitiesSettings", QString::fromUtf8(*json::encodeText(live))}})
                           .toJson());
        settings.close();

        auto e = home_.environment();
        e.insert("DBUS_SYSTEM_BUS_ADDRESS", bus_.address());
        e.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        e.insert("QT_LOGGING_RULES", "tarvik.live-activities.debug=true");
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), 15000);
        // Both producers past their start-up windows.
        QVERIFY(waitForLine("ready bluetoothDevice"));
        QVERIFY(waitForLine("ready batteryVisualizer"));
        if (lines("insert") != 0)
            qWarning().noquote() << log_;
        QCOMPARE(lines("insert"), 0); // nothing at rest
        QVERIFY(xdotool({"mousemove", "756", "900"}));
        atRest_ = notchWidth(shot("rest"));
        QVERIFY(atRest_ > 0);
        QVERIFY(!halvesDrawn());
    }

    void cleanupTestCase()
    {
        lines(QString());
        qInfo().noquote() << log_;
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    void accessoryConnectsAndDisconnects()
    {
        QVERIFY(bluez_.python(kBluez + "z.ConnectDevice('hci0', '" + kBuds + "')\n"));
        QVERIFY(waitForLine("moment bluetoothDevice connected airpods-pro-2nd-generation airpods.pro"));
        QVERIFY(waitForLine("insert bluetoothDevice"));
        QElapsedTimer shown;
        shown.start();
        // Drawn beside the handle of this screen without a camera notch.
        QTRY_VERIFY_WITH_TIMEOUT(halvesDrawn(), 2500);
        shot("connected");
        QVERIFY(waitForLine("remove bluetoothDevice", 10000));
        QVERIFY(shown.elapsed() > 2500);
        // The notch is whole again once its spring has settled, which a loaded machine draws late.
        QTRY_COMPARE_WITH_TIMEOUT(notchWidth(shot("connected-gone")), atRest_, 3000);

        QVERIFY(bluez_.python(kBluez + "z.DisconnectDevice('hci0', '" + kBuds + "')\n"));
        QVERIFY(waitForLine("moment bluetoothDevice disconnected"));
        shot("disconnected");
        QTRY_COMPARE_WITH_TIMEOUT(lines("remove bluetoothDevice"), 2, 10000);
    }

    void batteryUnpluggedThenLow()
    {
        QVERIFY(upower_.python(kUPower + "battery(True, 2, 80.0)\n"));
        QVERIFY(waitForLine("insert batteryVisualizer for a while at 80%"));
        QTRY_VERIFY_WITH_TIMEOUT(halvesDrawn(), 3500);
        shot("unplugged");
        QVERIFY(waitForLine("remove batteryVisualizer", 10000));
        QCOMPARE(lines("insert batteryVisualizer low"), 0);

        QVERIFY(upower_.python(kUPower + "battery(True, 2, 15.0)\n"));
        QVERIFY(waitForLine("insert batteryVisualizer low at 15%"));
        QTRY_VERIFY_WITH_TIMEOUT(halvesDrawn(), 5000);
        shot("low");
        // Held: still there well past the 4 s of the other states.
        QTest::qWait(5000);
        QCOMPARE(lines("remove batteryVisualizer"), 1);
    }
};

TARVIK_TEST_MAIN(LiveActivitiesProgramTest)
#include "test_live_activities_program_x11.moc"
