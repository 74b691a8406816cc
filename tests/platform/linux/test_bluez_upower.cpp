// The Bluetooth and battery backends against python3-dbusmock's bluez5 and upower
// services on a private bus: what they report, what they ignore, and how they follow a
// daemon that goes and comes back.
#include "dbus_mock.h"
#include "platform/linux/bluez_backend.h"
#include "platform/linux/upower_power_source.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using namespace tarvik::linux_platform;
using tarvik::testing::DbusMockService;
using tarvik::testing::PrivateDbus;

// Lets an optional int travel through QVariant, which the table columns and QFETCH below rely on.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Opening lines for the Python snippets sent to the mock. They use b and dbus without defining
// them, so python() has to supply both, b being the bus connection. The final line break lets a
// test append its own statements.
const QString kUPowerMain = QStringLiteral(
    "u = b.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower')\n"
    "m = dbus.Interface(u, 'org.freedesktop.DBus.Mock')\n");
// dev() turns an address into its object path: AA:BB:CC:DD:EE:01 gives
// /org/bluez/hci0/dev_AA_BB_CC_DD_EE_01.
const QString kBluezMain = QStringLiteral(
    "z = dbus.Interface(b.get_object('org.bluez', '/'), 'org.bluez.Mock')\n"
    "def dev(a):\n"
    "    return b.get_object('org.bluez', '/org/bluez/hci0/dev_' + a.replace(':', '_').upper())\n");
const QString kBuds = QStringLiteral("AA:BB:CC:DD:EE:01");

// A battery that is present and discharging, unless a row says otherwise. The level is a QVariant
// so that a row can pass text in its place; toEmpty is in seconds, so the default 3600 is expected
// as 60 minutes.
QVariantMap displayDevice(QVariant percentage, uint state = 2, qlonglong toEmpty = 3600)
{
    return {{"IsPresent", true}, {"Type", 2u}, {"Percentage", percentage}, {"State", state},
            {"TimeToEmpty", toEmpty}, {"TimeToFull", qlonglong(0)}};
}

} // namespace

// The bus and both mock daemons are shared by the tests, so what one test sets up is still there
// for the next. bus_ is declared first and therefore destroyed last, after the services that run
// on it.
class TestBluezUPower : public QObject {
    Q_OBJECT
    PrivateDbus bus_;
    DbusMockService upower_;
    DbusMockService bluez_;

    // connectToBus returns the open connection when a name is used again, so each test passes a
    // name of its own.
    QDBusConnection connection(const QString& name) { return QDBusConnection::connectToBus(bus_.address(), name); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists("/usr/bin/python3") || QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("needs dbus-daemon and python3-dbusmock");
        // The bus comes first, as both services are started on its address.
        QVERIFY(bus_.start());
        QVERIFY(upower_.start(bus_.address(), "upower", "org.freedesktop.UPower"));
        QVERIFY(bluez_.start(bus_.address(), "bluez5", "org.bluez"));
    }

    // The reading's rules, as a table over the display device's properties.
    void upowerReading_data()
    {
        // device and daemon are property maps as UPower would send them; the other columns are the
        // expected reading. With battery false no reading is expected, and the columns after it go
        // unused.
        QTest::addColumn<QVariantMap>("device");
        QTest::addColumn<QVariantMap>("daemon");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<std::optional<int>>("percentage");
        QTest::addColumn<bool>("external");
        QTest::addColumn<std::optional<int>>("toEmpty");
        const QVariantMap onBattery{{"OnBattery", true}};
        const QVariantMap onMains{{"OnBattery", false}};
        const std::optional<int> none;
        // 79.6 is rounded to 80, not cut to 79.
        QTest::newRow("discharging") << displayDevice(79.6) << onBattery << true << std::optional(80) << false
                                     << std::optional(60);
        QTest::newRow("level as text is no level") << displayDevice("lots") << onBattery << true << none << false
                                                   << std::optional(60);
        QTest::newRow("NaN is no level") << displayDevice(std::nan("")) << onBattery << true << none << false
                                         << std::optional(60);
        QTest::newRow("-5 clamps to 0") << displayDevice(-5.0) << onBattery << true << std::optional(0) << false
                                        << std::optional(60);
        // The time to empty is kept even on mains.
        QTest::newRow("150 clamps to 100") << displayDevice(150.0) << onMains << true << std::optional(100) << true
                                           << std::optional(60);
        // With OnBattery missing the state decides, and an unknown state counts as running on
        // battery.
        QTest::newRow("state 99, no OnBattery") << displayDevice(50.0, 99) << QVariantMap{} << true << std::optional(50)
                                                << false << std::optional(60);
        QTest::newRow("pending charge, no OnBattery: mains") << displayDevice(80.0, 5) << QVariantMap{} << true
                                                             << std::optional(80) << true << std::optional(60);
        // The same state 5 as above, but OnBattery is present and true, so there is no external
        // power.
        QTest::newRow("OnBattery wins over the state") << displayDevice(80.0, 5) << onBattery << true
                                                       << std::optional(80) << false << std::optional(60);
        // UPower sends 0 when it has no estimate, so 0 must not become zero minutes left.
        QTest::newRow("no estimate") << displayDevice(50.0, 2, 0) << onBattery << true << std::optional(50) << false
                                     << none;
        QTest::newRow("negative estimate") << displayDevice(50.0, 2, -5) << onBattery << true << std::optional(50)
                                           << false << none;
        // The largest qint64 in seconds is still about 1.5e17 minutes, far beyond an int, so a
        // plain cast would give a wrong number.
        QTest::newRow("huge estimate saturates")
            << displayDevice(50.0, 2, std::numeric_limits<qint64>::max()) << onBattery << true << std::optional(50)
            << false << std::optional(std::numeric_limits<int>::max());
        // From here a row spoils one property of an otherwise good battery, so that property alone
        // must rule out the reading.
        QVariantMap ups = displayDevice(50.0);
        ups["Type"] = 3u;
        QTest::newRow("a UPS is no battery") << ups << onBattery << false << none << false << none;
        QVariantMap absent = displayDevice(50.0);
        absent["IsPresent"] = false;
        QTest::newRow("not present") << absent << onBattery << false << none << false << none;
        QVariantMap textType = displayDevice(50.0);
        // QVariant would convert this text to the number 2, so the row passes only if the stored
        // type is checked.
        textType["Type"] = "2";
        QTest::newRow("type as text") << textType << onBattery << false << none << false << none;
    }
    void upowerReading()
    {
        QFETCH(QVariantMap, device);
        QFETCH(QVariantMap, daemon);
        QFETCH(bool, battery);
        QFETCH(std::optional<int>, percentage);
        QFETCH(bool, external);
        QFETCH(std::optional<int>, toEmpty);
        const auto r = UPowerSource::readingFrom(device, daemon);
        QCOMPARE(r.has_value(), battery);
        if (!r)
            return;
        QCOMPARE(r->percentage, percentage);
        QCOMPARE(r->externalPower, external);
        QCOMPARE(r->minutesUntilEmpty, toEmpty);
    }

    void upowerOverTheBus()
    {
        // Type 2, state 2, 80 percent, and 7200 s to empty, which is the 120 minutes checked
        // below.
        QVERIFY(upower_.python(kUPowerMain + "m.SetupDisplayDevice(2, 2, 80.0, 40.0, 50.0, 10.0, 7200, 0, True, '', 1)\n"
                                             "u.Set('org.freedesktop.UPower', 'OnBattery', True, "
                                             "dbus_interface='org.freedesktop.DBus.Properties')\n"));
        UPowerSource source(connection("upower-a"));
        QSignalSpy changed(&source, &PowerSource::changed);
        source.start();
        QTRY_VERIFY_WITH_TIMEOUT(source.reading() && source.reading()->percentage == 80, 10000);
        QCOMPARE(source.reading()->minutesUntilEmpty, 120);
        QVERIFY(!source.reading()->externalPower);

        // Plugged in: each property comes in a signal of its own.
        QVERIFY(upower_.python(kUPowerMain + "u.Set('org.freedesktop.UPower', 'OnBattery', False, "
                                             "dbus_interface='org.freedesktop.DBus.Properties')\n"
                                             "m.SetDeviceProperties('/org/freedesktop/UPower/devices/DisplayDevice', "
                                             "{'State': dbus.UInt32(1), 'Percentage': dbus.Double(81.0)})\n"));
        // Waits for both values together, as a reading between the two signals may hold just one
        // of them.
        QTRY_VERIFY_WITH_TIMEOUT(source.reading()->isCharging && source.reading()->percentage == 81, 10000);
        QVERIFY(source.reading()->externalPower);

        // A peer's wrong type reaches the client and is taken as no level.
        QVERIFY(upower_.python(kUPowerMain + "m.SetDeviceProperties('/org/freedesktop/UPower/devices/DisplayDevice', "
                                             "{'Percentage': dbus.String('lots')})\n"));
        // The level goes away but the reading stays.
        QTRY_VERIFY_WITH_TIMEOUT(!source.reading()->percentage, 10000);
    }

    void upowerSignalsOfOneTurnGiveOneChange()
    {
        // start() is left out: the slot is called directly, which decides exactly what falls into
        // one turn of the event loop.
        UPowerSource source(connection("upower-b"));
        QSignalSpy changed(&source, &PowerSource::changed);
        const QString device = QStringLiteral("org.freedesktop.UPower.Device");
        const QList<QVariantMap> signalsOfOneTurn{
            {{"Percentage", 50.0}}, {{"State", 1u}}, {{"TimeToFull", qlonglong(600)}}};
        for (const QVariantMap& one : signalsOfOneTurn)
            QVERIFY(QMetaObject::invokeMethod(&source, "onDeviceProperties", Qt::DirectConnection,
                                              Q_ARG(QString, device), Q_ARG(QVariantMap, one),
                                              Q_ARG(QStringList, QStringList())));
        // Nothing may be sent from inside the slot; the one signal for the three updates comes
        // when the event loop next runs.
        QVERIFY(changed.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
    }

    void upowerGoesAndComesBack()
    {
        UPowerSource source(connection("upower-c"));
        source.start();
        // No device is set up here, as the mock still holds the one from upowerOverTheBus. Its
        // level was last set to text, so the check asks just for a reading.
        QTRY_VERIFY_WITH_TIMEOUT(source.reading().has_value(), 10000);
        upower_.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!source.reading().has_value(), 10000);
        QVERIFY(upower_.start(bus_.address(), "upower", "org.freedesktop.UPower"));
        // The restarted mock is set up anew. A level of 33, not used before, shows that the source
        // read the new daemon and did not bring back an old value.
        QVERIFY(upower_.python(kUPowerMain + "m.SetupDisplayDevice(2, 1, 33.0, 1.0, 5.0, 1.0, 0, 600, True, '', 1)\n"));
        QTRY_VERIFY_WITH_TIMEOUT(source.reading() && source.reading()->percentage == 33, 10000);
    }

    void modalias_data()
    {
        // A line is read as a bus name, v with four hex digits and p with four more; if either id
        // cannot be read, both are expected absent.
        QTest::addColumn<QString>("modalias");
        QTest::addColumn<int>("vendor");  // -1: absent
        QTest::addColumn<int>("product"); // -1: absent
        QTest::newRow("bluetooth, apple") << "bluetooth:v004Cp2014d0100" << 76 << 0x2014;
        QTest::newRow("lower case hex") << "bluetooth:v004cp200ad0001" << 76 << 0x200A;
        // USB and Bluetooth number their vendors separately, so USB 05AC is translated to 76, the
        // Bluetooth number of the same maker.
        QTest::newRow("usb apple is vendor 76") << "usb:v05ACp0265d0100" << 76 << 0x0265;
        // The same digits under USB belong to another list, so they must not come out as 76; the
        // product is still kept.
        QTest::newRow("usb 004C is not apple") << "usb:v004Cp2014d0100" << 0xFFFF << 0x2014;
        QTest::newRow("other bluetooth vendor") << "bluetooth:v000Fp1200d1436" << 15 << 0x1200;
        QTest::newRow("vendor only") << "bluetooth:v004C" << -1 << -1;
        QTest::newRow("not hex") << "usb:vZZZZp2014d0100" << -1 << -1;
        // Reading just the first four digits would give vendor 0004, so a fifth digit has to make
        // the text invalid.
        QTest::newRow("five hex digits") << "bluetooth:v0004Cp2014d0100" << -1 << -1;
        QTest::newRow("five product digits") << "bluetooth:v004Cp12014d01" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    void modalias()
    {
        QFETCH(QString, modalias);
        QFETCH(int, vendor);
        QFETCH(int, product);
        const auto ids = BluezBackend::parseModalias(modalias);
        // The ids have 16 bits, so -1 cannot be mistaken for one.
        QCOMPARE(ids.vendorID ? int(*ids.vendorID) : -1, vendor);
        QCOMPARE(ids.productID ? int(*ids.productID) : -1, product);
    }

    void hostileDeviceProperties_data()
    {
        QTest::addColumn<QVariantMap>("device");
        QTest::addColumn<QVariant>("battery");
        QTest::addColumn<QString>("expected"); // name|major|connected|battery
        // The major class is bits 8 to 12 of Class: 0x240404 shifted right by 8 is 0x2404, and its
        // low five bits are 4.
        const QVariantMap base{{"Address", "AA"}, {"Name", "Buds"}, {"Class", 0x240404u}, {"Connected", true}};
        auto with = [&](const char* key, QVariant v) {
            QVariantMap m = base;
            if (v.isValid())
                m[key] = v;
            else
                m.remove(key);
            return m;
        };
        QTest::newRow("plain") << base << QVariant::fromValue(uchar(40)) << "Buds|4|1|40";
        // Converting the text to bool would give true, so 0 here shows that text is not converted.
        QTest::newRow("connected as text") << with("Connected", "true") << QVariant() << "Buds|4|0|-";
        QTest::newRow("class as text") << with("Class", "0x240404") << QVariant() << "Buds|-|1|-";
        QTest::newRow("no name: alias") << QVariantMap{{"Address", "AA"}, {"Alias", "Alias Buds"}, {"Connected", true}}
                                        << QVariant() << "Alias Buds|-|1|-";
        QTest::newRow("control characters") << with("Name", QStringLiteral("Bu\u0007ds\n\u202E")) << QVariant() << "Buds|4|1|-";
        // Levels outside 1 to 100 are dropped, not clamped as the UPower reading does.
        QTest::newRow("battery 0") << base << QVariant::fromValue(uchar(0)) << "Buds|4|1|-";
        QTest::newRow("battery 101") << base << QVariant::fromValue(uchar(101)) << "Buds|4|1|-";
        QTest::newRow("battery 255") << base << QVariant::fromValue(uchar(255)) << "Buds|4|1|-";
        // The value is in range, but the level counts only as a byte, the type BlueZ sends.
        QTest::newRow("battery as int32") << base << QVariant(40) << "Buds|4|1|-";
    }
    void hostileDeviceProperties()
    {
        QFETCH(QVariantMap, device);
        QFETCH(QVariant, battery);
        QFETCH(QString, expected);
        const BluetoothDeviceInfo d = BluezBackend::deviceFrom(device, battery);
        // One joined string compares the four fields at once, and a failure shows them together.
        const QString seen = QStringList{d.name.value_or("-"), d.majorClass ? QString::number(*d.majorClass) : "-",
                                         d.connected ? "1" : "0", d.battery ? QString::number(*d.battery) : "-"}
                                 .join('|');
        QCOMPARE(seen, expected);
    }

    void bluezOverTheBus()
    {
        // Paired but not connected, so the connection below is a change the backend has to notice.
        QVERIFY(bluez_.python(kBluezMain + "z.AddAdapter('hci0', 'tarvik-test')\n"
                                           "z.AddDevice('hci0', '" + kBuds + "', 'AirPods Pro')\n"
                                           "z.PairDevice('hci0', '" + kBuds + "', 0x240404)\n"));
        BluezBackend backend(connection("bluez-a"));
        // The spies exist before start(), so an early signal is counted too.
        QSignalSpy listed(&backend, &BluetoothBackend::devicesListed);
        QSignalSpy connected(&backend, &BluetoothBackend::deviceConnected);
        QSignalSpy disconnected(&backend, &BluetoothBackend::deviceDisconnected);
        QSignalSpy battery(&backend, &BluetoothBackend::batteryChanged);
        backend.start();
        QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 1, 10000);
        QCOMPARE(backend.state(), BluetoothBackend::State::poweredOn);

        // Our own ids, then the connection.
        QVERIFY(bluez_.python(kBluezMain + "dev('" + kBuds + "').UpdateProperties('org.bluez.Device1', "
                                           "{'Modalias': dbus.String('bluetooth:v004Cp2014d0100'), 'Class': dbus.UInt32(0x240404)}, "
                                           "dbus_interface='org.freedesktop.DBus.Mock')\n"
                                           "z.ConnectDevice('hci0', '" + kBuds + "')\n"));
        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, 10000);
        // The ids were set before ConnectDevice, so the first connection signal must already carry
        // them.
        const auto buds = connected.first().first().value<BluetoothDeviceInfo>();
        QCOMPARE(buds.name, QStringLiteral("AirPods Pro"));
        QCOMPARE(buds.majorClass, 4);
        QCOMPARE(buds.vendorID, quint16(76));
        QCOMPARE(buds.productID, quint16(0x2014));

        // A battery interface is added, then its level moves; a wrong type and 0 are ignored.
        QVERIFY(bluez_.python(
            kBluezMain + "d = dev('" + kBuds + "')\n"
                         "d.AddProperties('org.bluez.Battery1', {'Percentage': dbus.Byte(40)}, "
                         "dbus_interface='org.freedesktop.DBus.Mock')\n"
                         "r = b.get_object('org.bluez', '/')\n"
                         "r.EmitSignal('org.freedesktop.DBus.ObjectManager', 'InterfacesAdded', 'oa{sa{sv}}', "
                         "[d.object_path, {'org.bluez.Battery1': {'Percentage': dbus.Byte(40, variant_level=1)}}], "
                         "dbus_interface='org.freedesktop.DBus.Mock')\n"
                         "for v in [dbus.String('lots'), dbus.Byte(0), dbus.Byte(45)]:\n"
                         "    d.UpdateProperties('org.bluez.Battery1', {'Percentage': v}, "
                         "dbus_interface='org.freedesktop.DBus.Mock')\n"));
        // Signals come in the order sent, so once 45 has arrived the text and the 0 before it have
        // been handled.
        QTRY_VERIFY_WITH_TIMEOUT(!battery.isEmpty() && battery.last().first().value<BluetoothDeviceInfo>().battery == 45,
                                 10000);
        // Had the text or the 0 been passed on as a missing level, one of these signals would have
        // none.
        for (const auto& call : battery)
            QVERIFY(call.first().value<BluetoothDeviceInfo>().battery.has_value());

        // `Connected` as text is no disconnection; a real one is.
        QVERIFY(bluez_.python(kBluezMain + "dev('" + kBuds + "').UpdateProperties('org.bluez.Device1', "
                                           "{'Connected': dbus.String('no')}, dbus_interface='org.freedesktop.DBus.Mock')\n"
                                           "z.DisconnectDevice('hci0', '" + kBuds + "')\n"));
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 10000);

        // A connected device removed is a disconnection; the adapter off is `poweredOff`.
        QVERIFY(bluez_.python(kBluezMain + "z.ConnectDevice('hci0', '" + kBuds + "')\n"));
        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 10000);
        QVERIFY(bluez_.python(kBluezMain + "a = b.get_object('org.bluez', '/org/bluez/hci0')\n"
                                           "a.RemoveDevice(dev('" + kBuds + "').object_path, "
                                           "dbus_interface='org.bluez.Adapter1')\n"
                                           "a.UpdateProperties('org.bluez.Adapter1', {'Powered': False}, "
                                           "dbus_interface='org.freedesktop.DBus.Mock')\n"));
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.state(), BluetoothBackend::State::poweredOff, 10000);

        // The daemon restarts: unsupported meanwhile, then listed again without events.
        bluez_.stop();
        QTRY_COMPARE_WITH_TIMEOUT(backend.state(), BluetoothBackend::State::unsupported, 10000);
        QVERIFY(bluez_.start(bus_.address(), "bluez5", "org.bluez"));
        // Without this the new daemon would have no adapter to report as powered on.
        QVERIFY(bluez_.python(kBluezMain + "z.AddAdapter('hci0', 'tarvik-test')\n"));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state(), BluetoothBackend::State::poweredOn, 10000);
        // Both counts are as before the restart: losing the daemon and listing again are not
        // events.
        QCOMPARE(connected.count(), 2);
        QCOMPARE(disconnected.count(), 2);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestBluezUPower)
#include "test_bluez_upower.moc"
