/*
 * Checks how PortalSettingsReader carries desktop settings from the portal into DesktopSettings.
 * The first tests hand values straight to apply(); the later ones let a reader work over a private
 * session bus that initTestCase() starts and whose address the helpers and connections share.
 * Order matters: Qt Test runs the slots as declared, and the test without a portal must come
 * before the one that starts the mock, which then holds the portal's name until cleanupTestCase().
 * Changes are sent by short Python scripts that ask the mock to emit signals.
 */
#include "platform/desktop_settings.h"
#include "platform/linux/portal_settings_reader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace tarvik;
using linux_platform::PortalSettingsReader;

namespace {

// This interpreter must have the dbus and dbusmock modules installed; the mock and the helper
// scripts both run on it.
const char* kPython = "/usr/bin/python3";

// Mock portal: Read answers from a table as the real portal does (a variant in a variant);
// unknown keys fail as unknown settings.
const char* kReadCode = R"PY(
v = {
 ('org.gnome.desktop.interface', 'enable-animations'): dbus.Boolean(False, variant_level=2),
 ('org.gnome.desktop.a11y.interface', 'high-contrast'): dbus.Boolean(True, variant_level=2),
 ('org.freedesktop.appearance', 'contrast'): dbus.String('high', variant_level=2),
}
if tuple(args) not in v:
    raise dbus.exceptions.DBusException('no such setting', name='org.freedesktop.portal.Error.NotFound')
ret = v[tuple(args)]
)PY";

} // namespace

class TestPortalSettingsReader : public QObject {
    Q_OBJECT

private:
    // Members, not locals, so that both processes outlive the function that starts them.
    QProcess bus_;
    QProcess mock_;
    QString address_;

    // Runs a script in which "o" is already the portal object. An uncaught Python exception gives
    // a non-zero exit code and so false, as does running past ten seconds. The address is filled
    // in before the code is appended, so percent signs in the code are left alone.
    bool python(const QString& code)
    {
        QProcess p;
        p.start(QString::fromLatin1(kPython),
                {QStringLiteral("-c"), QStringLiteral("import dbus\nb = dbus.bus.BusConnection('%1')\n"
                                                      "o = b.get_object('org.freedesktop.portal.Desktop', "
                                                      "'/org/freedesktop/portal/desktop')\n")
                                               .arg(address_)
                                           + code});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The value is inserted as Python source, so the caller picks the exact D-Bus type, for
    // example dbus.Boolean(False, variant_level=1). The namespace and key are put between single
    // quotes and must not contain one.
    bool emitChange(const QString& ns, const QString& key, const QString& pythonValue)
    {
        return python(QStringLiteral("o.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv', "
                                     "['%1', '%2', %3], dbus_interface='org.freedesktop.DBus.Mock')")
                          .arg(ns, key, pythonValue));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // With --nofork the daemon stays this process's child, so terminate() reaches it; the
        // address is printed to standard output.
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForStarted());
        // Waits for a complete line, since reading earlier could return nothing or a cut-off
        // address.
        QTRY_VERIFY_WITH_TIMEOUT(bus_.canReadLine(), 10000);
        address_ = QString::fromLocal8Bit(bus_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
    }

    void cleanupTestCase()
    {
        // The mock goes first, while the bus it is connected to still runs.
        for (QProcess* p : {&mock_, &bus_}) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }

    void valuesOfTheWrongTypeAreIgnored_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // "applied" is what apply() returns; the two columns after it are the settings expected
        // afterwards, starting from everything off.
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<bool>("motion");
        const QString a11y = QStringLiteral("org.gnome.desktop.a11y.interface");
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        const QString iface = QStringLiteral("org.gnome.desktop.interface");
        // Puts a value in a D-Bus variant, the form in which a setting's value travels.
        auto wrapped = [](QVariant v) { return QVariant::fromValue(QDBusVariant(v)); };
        QTest::newRow("high contrast") << a11y << "high-contrast" << wrapped(true) << true << true << false;
        QTest::newRow("high contrast as text") << a11y << "high-contrast" << wrapped(QStringLiteral("true")) << false
                                               << false << false;
        QTest::newRow("appearance contrast 1") << appearance << "contrast" << wrapped(uint(1)) << true << true << false;
        QTest::newRow("appearance contrast 0") << appearance << "contrast" << wrapped(uint(0)) << true << false << false;
        // The same number as in the accepted row, but signed: the type has to match, not just the
        // value.
        QTest::newRow("appearance contrast as int32") << appearance << "contrast" << wrapped(int(1)) << false << false
                                                      << false;
        // Wrapped twice, as Read answers, so apply() has to unwrap both layers. The meaning is
        // turned round: animations false gives reduced motion true.
        QTest::newRow("animations off") << iface << "enable-animations" << wrapped(wrapped(false)) << true << false
                                        << true;
        // A loose conversion would read 0.0 as false and switch reduced motion on, so the type
        // must be checked first.
        QTest::newRow("animations as a number") << iface << "enable-animations" << wrapped(0.0) << false << false
                                                << false;
        QTest::newRow("unfollowed key") << iface << "gtk-theme" << wrapped(QStringLiteral("x")) << false << false
                                        << false;
    }
    void valuesOfTheWrongTypeAreIgnored()
    {
        QFETCH(QString, ns);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, applied);
        QFETCH(bool, contrast);
        QFETCH(bool, motion);
        DesktopSettings settings;
        PortalSettingsReader::ContrastSources sources;
        QCOMPARE(PortalSettingsReader::apply(settings, sources, ns, key, value), applied);
        QCOMPARE(settings.increasedContrast(), contrast);
        QCOMPARE(settings.reduceMotion(), motion);
        QVERIFY(!settings.reduceTransparency());
    }

    // Either contrast setting turns it on, whichever answers last.
    void eitherContrastSettingTurnsItOn()
    {
        const QString a11y = QStringLiteral("org.gnome.desktop.a11y.interface");
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        auto wrapped = [](QVariant v) { return QVariant::fromValue(QDBusVariant(v)); };
        DesktopSettings settings;
        // Remembers what each of the two settings said last. Without it a later "off" from one
        // would cancel an "on" from the other.
        PortalSettingsReader::ContrastSources sources;
        PortalSettingsReader::apply(settings, sources, a11y, QStringLiteral("high-contrast"), wrapped(true));
        PortalSettingsReader::apply(settings, sources, appearance, QStringLiteral("contrast"), wrapped(uint(0)));
        // High contrast true and appearance 0: one is enough.
        QVERIFY(settings.increasedContrast());
        PortalSettingsReader::apply(settings, sources, appearance, QStringLiteral("contrast"), wrapped(uint(1)));
        PortalSettingsReader::apply(settings, sources, a11y, QStringLiteral("high-contrast"), wrapped(false));
        // Now the roles are swapped, with appearance 1 and high contrast false. The appearance
        // value is set first, so contrast stays on throughout.
        QVERIFY(settings.increasedContrast());
        PortalSettingsReader::apply(settings, sources, appearance, QStringLiteral("contrast"), wrapped(uint(0)));
        // With both settings off, nothing keeps contrast on.
        QVERIFY(!settings.increasedContrast());
    }

    void withoutAPortalEverythingStaysOff()
    {
        // No process owns the portal's name on this bus yet, so the reader gets no values.
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("empty"));
        DesktopSettings settings;
        QSignalSpy changed(&settings, &DesktopSettings::increasedContrastChanged);
        PortalSettingsReader reader(bus, &settings);
        // The spy can only be attached once the reader exists, so this relies on the signal coming
        // later from the event loop, not from the constructor.
        QSignalSpy done(&reader, &PortalSettingsReader::initialReadDone);
        QVERIFY(done.wait(10000));
        QVERIFY(!settings.reduceMotion() && !settings.increasedContrast() && !settings.reduceTransparency());
        QCOMPARE(changed.count(), 0);
        QDBusConnection::disconnectFromBus(QStringLiteral("empty"));
    }

    void readsThenFollowsThePortal()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the mock at the private bus; the variable is set for the child process alone.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(env);
        mock_.start(QString::fromLatin1(kPython),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("org.freedesktop.portal.Desktop"),
                     QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings")});
        QVERIFY(mock_.waitForStarted());
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("portal"));
        // The name is taken some time after the process starts, and the scripts cannot find the
        // portal object before that.
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")),
                                 15000);
        // The Read body contains single quotes, so it is passed as a triple-quoted Python string.
        // It must be in place before the reader is created, because the first read would otherwise
        // find no such method.
        QVERIFY(python(QStringLiteral("o.AddMethod('org.freedesktop.portal.Settings', 'Read', 'ss', 'v', %1, "
                                      "dbus_interface='org.freedesktop.DBus.Mock')")
                           .arg(QStringLiteral("'''%1'''").arg(QString::fromLatin1(kReadCode)))));

        DesktopSettings settings;
        PortalSettingsReader reader(bus, &settings);
        QSignalSpy done(&reader, &PortalSettingsReader::initialReadDone);
        QVERIFY(done.wait(10000));
        QVERIFY(settings.reduceMotion());
        QVERIFY(settings.increasedContrast()); // the text contrast was ignored, not read as 0
        QVERIFY(!settings.reduceTransparency());
        // The table has no wallpaper key, so that read fails and the value stays empty.
        QVERIFY(settings.wallpaperUri().isEmpty());

        // A value of the wrong type changes nothing; the next good one still arrives.
        QSignalSpy contrast(&settings, &DesktopSettings::increasedContrastChanged);
        QSignalSpy motion(&settings, &DesktopSettings::reduceMotionChanged);
        QVERIFY(emitChange(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"),
                           QStringLiteral("dbus.String('no', variant_level=1)")));
        QVERIFY(emitChange(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                           QStringLiteral("dbus.Boolean(True, variant_level=1)")));
        // The wrongly typed contrast change was sent first, and the mock's signals arrive in
        // order. Once the motion change is here, the contrast one has been handled too, so a count
        // of 0 below really means it was ignored.
        QVERIFY(motion.wait(10000));
        QVERIFY(!settings.reduceMotion());
        QCOMPARE(contrast.count(), 0);
        QVERIFY(settings.increasedContrast());

        QVERIFY(emitChange(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"),
                           QStringLiteral("dbus.Boolean(False, variant_level=1)")));
        // High contrast was the one setting keeping contrast on, as the appearance value was text
        // and did not count; switching it off is therefore enough.
        QVERIFY(contrast.wait(10000));
        QVERIFY(!settings.increasedContrast());

        QSignalSpy wallpaper(&settings, &DesktopSettings::wallpaperUriChanged);
        QVERIFY(emitChange(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
                           QStringLiteral("dbus.String('file:///tmp/w.png', variant_level=1)")));
        // The wallpaper was empty after the first read, so this value can only have come from the
        // signal.
        QVERIFY(wallpaper.wait(10000));
        QCOMPARE(settings.wallpaperUri(), QStringLiteral("file:///tmp/w.png"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestPortalSettingsReader)
#include "test_portal_settings_reader.moc"
