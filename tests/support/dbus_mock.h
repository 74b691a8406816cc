#pragma once

// A private D-Bus daemon of the test's own and python3-dbusmock services on it, driven
// by short python snippets (they give every value its exact D-Bus type).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace tarvik::testing {

class PrivateDbus {
public:
    ~PrivateDbus() { stop(); }

    bool start()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted())
            return false;
        if (!QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 10000))
            return false;
        address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
        return !address_.isEmpty();
    }
    void stop()
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// One dbusmock template (`upower`, `bluez5`) serving its well-known name on a bus.
class DbusMockService {
public:
    ~DbusMockService() { stop(); }

    bool start(const QString& busAddress, const QString& templateName, const QString& serviceName)
    {
        address_ = busAddress;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                        QStringLiteral("-t"), templateName});
        if (!process_.waitForStarted())
            return false;
        return QTest::qWaitFor(
            [&] {
                return python(QStringLiteral("import sys\nsys.exit(0 if b.name_has_owner('%1') else 1)").arg(serviceName));
            },
            15000);
    }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        process_.waitForFinished(5000);
    }

    // Runs `code` with `dbus` imported and `b` connected to the bus; true when it succeeded.
    bool python(const QString& code) const
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import dbus\nb = dbus.bus.BusConnection('%1')\n").arg(address_) + code});
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit)
            return false;
        if (p.exitCode() != 0)
            qWarning().noquote() << p.readAllStandardError();
        return p.exitCode() == 0;
    }

private:
    QProcess process_;
    QString address_;
};

} // namespace tarvik::testing
