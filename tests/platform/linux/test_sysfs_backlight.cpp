/*
 * Checks reading of screen brightness from sysfs, using temporary folders that mimic the kernel's
 * backlight devices. Tests go from one device's files, through the order in which several devices
 * are tried, to the asynchronous read that a caller would use. A failed read is an empty optional
 * throughout, which keeps it apart from a true level of 0.
 */
#include "platform/linux/sysfs_backlight.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik::linux_platform;

namespace {

// QVERIFY returns from this helper only: a failure is recorded, but the calling test goes on.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A device folder shaped like /sys/class/backlight/<name>.
QString device(const QTemporaryDir& root, const QString& name, const QByteArray& type, const QByteArray& brightness,
               const QByteArray& max)
{
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    // Null and empty differ here: a null array leaves the file out, while an empty one creates a
    // file with nothing in it. The "missing" and "empty" rows depend on that.
    if (!type.isNull())
        write(folder + "/type", type);
    if (!brightness.isNull())
        write(folder + "/brightness", brightness);
    if (!max.isNull())
        write(folder + "/max_brightness", max);
    return folder;
}

} // namespace

class TestSysfsBacklight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsOneDevice_data()
    {
        QTest::addColumn<QByteArray>("brightness");
        QTest::addColumn<QByteArray>("max");
        QTest::addColumn<double>("level"); // < 0: none
        // The level is brightness over maximum, 120 / 400 = 0.3, with white space around the
        // numbers ignored.
        QTest::newRow("plain") << QByteArray("120\n") << QByteArray("400\n") << 0.3;
        QTest::newRow("padded") << QByteArray("  120 \n") << QByteArray("\t400") << 0.3;
        QTest::newRow("full") << QByteArray("400") << QByteArray("400") << 1.0;
        // A brightness out of range is held to 0..1, so 900 of 400 gives 1 and -5 gives 0. A
        // maximum of 0 or less gives no level, as there is nothing to divide by.
        QTest::newRow("above max") << QByteArray("900") << QByteArray("400") << 1.0;
        QTest::newRow("negative") << QByteArray("-5") << QByteArray("400") << 0.0;
        QTest::newRow("max 0") << QByteArray("0") << QByteArray("0") << -1.0;
        QTest::newRow("max negative") << QByteArray("1") << QByteArray("-4") << -1.0;
        QTest::newRow("junk") << QByteArray("bright") << QByteArray("400") << -1.0;
        QTest::newRow("empty") << QByteArray("") << QByteArray("400") << -1.0;
        // 4096 digits, far more than a real brightness file holds, count as unreadable rather than
        // as a very large number held to 1.
        QTest::newRow("huge file") << QByteArray(4096, '1') << QByteArray("400") << -1.0;
        QTest::newRow("missing brightness") << QByteArray() << QByteArray("400") << -1.0;
        QTest::newRow("missing max") << QByteArray("12") << QByteArray() << -1.0;
    }
    void readsOneDevice()
    {
        QFETCH(QByteArray, brightness);
        QFETCH(QByteArray, max);
        QFETCH(double, level);
        QTemporaryDir root;
        const QString folder = device(root, "intel_backlight", "raw", brightness, max);
        const auto read = SysfsBacklight::readDevice(folder);
        // Optionals are compared exactly, without the tolerance QCOMPARE has for plain doubles.
        // This works for 0.3 because 120 / 400 rounds to the same double.
        if (level < 0)
            QCOMPARE(read, std::nullopt);
        else
            QCOMPARE(read, std::optional<double>(level));
    }

    void refusesWhatIsNotARegularFile()
    {
        QTemporaryDir root;
        // The null brightness leaves the name free for the FIFO made below.
        const QString folder = device(root, "a", "raw", QByteArray(), "400");
        // A FIFO would block the reader forever.
        QCOMPARE(mkfifo(QFile::encodeName(folder + "/brightness").constData(), 0600), 0);
        QCOMPARE(SysfsBacklight::readDevice(folder), std::nullopt);
        // Root reads files whatever their permission bits say, so this part would fail for it.
        if (geteuid() != 0) {
            const QString locked = device(root, "b", "raw", "100", "400");
            QFile(locked + "/brightness").setPermissions(QFileDevice::Permissions());
            QCOMPARE(SysfsBacklight::readDevice(locked), std::nullopt);
        }
    }

    void ordersDevicesAndFallsBack()
    {
        QTemporaryDir root;
        // Made out of order on purpose: the result must go by type (firmware, platform, raw, then
        // untyped) and by name within a type, so "c_firmware" comes before "d_firmware".
        device(root, "a_raw", "raw", "10", "100");
        device(root, "b_platform", "platform", "20", "100");
        device(root, "d_firmware", "firmware", "40", "100");
        device(root, "c_firmware", "firmware", "junk", "100");
        device(root, "e_untyped", QByteArray(), "50", "100");
        const QStringList order = SysfsBacklight::orderedDevices(root.path());
        QStringList names;
        for (const QString& f : order)
            names << QFileInfo(f).fileName();
        QCOMPARE(names, (QStringList{"c_firmware", "d_firmware", "b_platform", "a_raw", "e_untyped"}));
        // The first firmware device reads junk: the next one serves.
        QCOMPARE(SysfsBacklight::readLevel(root.path()), std::optional<double>(0.4));
        // A root folder that does not exist gives no level, just like one without a usable device.
        QCOMPARE(SysfsBacklight::readLevel(root.filePath("vanished")), std::nullopt);
    }

    void readsOnAWorkerAndAnswersOnTheCallersThread()
    {
        QTemporaryDir root;
        device(root, "acpi_video0", "firmware", "120", "400");
        SysfsBacklight backlight(root.path());
        std::optional<double> got;
        bool answered = false;
        QThread* answeredOn = nullptr;
        backlight.read(this, [&](std::optional<double> v) {
            got = v;
            answered = true;
            answeredOn = QThread::currentThread();
        });
        // The answer is delivered through this thread's event loop, which QTRY_VERIFY keeps
        // running; a plain blocking wait would never see it.
        QTRY_VERIFY(answered);
        QCOMPARE(got, std::optional<double>(0.3));
        QCOMPARE(answeredOn, QThread::currentThread());

        // A caller gone before the answer hears nothing.
        auto gone = std::make_unique<QObject>();
        bool late = false;
        backlight.read(gone.get(), [&](std::optional<double>) { late = true; });
        // Destroyed before control returns to the event loop, so the answer cannot have been
        // delivered yet.
        gone.reset();
        bool marker = false;
        // A later read with a living caller serves as the marker: when it has answered, the
        // earlier one has had its chance to call back.
        backlight.read(this, [&](std::optional<double>) { marker = true; });
        QTRY_VERIFY(marker);
        QVERIFY(!late);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestSysfsBacklight)
#include "test_sysfs_backlight.moc"
