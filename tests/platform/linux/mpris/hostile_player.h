/*
 * Plays the server side of a media player over D-Bus, on a bus connection of its own. Tests edit
 * the public property tables, then publish, after which each method call to the object path lands
 * in one handler that notes the call and replies from the tables. Change signals are sent
 * separately and leave the tables as they were.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

// A player on the bus that answers with whatever the test puts in its tables, any type
// at all, or not at all.
class HostilePlayer : public QDBusVirtualObject {
public:
    HostilePlayer(const QString& connectionName, const QString& busName) : busName_(busName)
    {
        // A connection name already in use would return the existing connection, so each player
        // needs a name of its own.
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
        connectionName_ = connectionName;
        root.insert("Identity", QString("Hostile"));
        root.insert("DesktopEntry", QString("hostile"));
        player.insert("PlaybackStatus", QString("Playing"));
        player.insert("Rate", 1.0);
        player.insert("Position", QVariant::fromValue(qint64(1000000)));
        QVariantMap meta;
        meta.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath("/track/1")));
        meta.insert("xesam:title", QString("Title"));
        meta.insert("xesam:artist", QStringList{"One", "Two"});
        meta.insert("mpris:length", QVariant::fromValue(qint64(200000000)));
        player.insert("Metadata", meta);
    }
    // The handle is dropped before the disconnect because a named connection stays open while a
    // reference to it remains.
    ~HostilePlayer() override
    {
        bus_->unregisterObject("/org/mpris/MediaPlayer2");
        bus_->unregisterService(busName_);
        bus_.reset();
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    bool publish()
    {
        // The object goes first, so a client that reacts to the bus name finds something to call.
        return bus_->registerVirtualObject("/org/mpris/MediaPlayer2", this) && bus_->registerService(busName_);
    }

    // False when the bus cannot carry the values.
    bool emitChanged(const QVariantMap& changed)
    {
        auto signal = QDBusMessage::createSignal("/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                                                 "PropertiesChanged");
        signal << QString("org.mpris.MediaPlayer2.Player") << QVariant::fromValue(changed) << QStringList();
        return bus_->send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override
    {
        // Noted before the silent check, so a test can see that an unanswered call arrived.
        calls << m.member();
        // Returning true claims the call as handled, which keeps Qt from sending an error reply
        // itself.
        if (silent)
            return true;
        if (m.interface() == "org.freedesktop.DBus.Properties" && m.member() == "GetAll") {
            const bool isPlayer = m.arguments().value(0).toString() == "org.mpris.MediaPlayer2.Player";
            connection.send(m.createReply(QVariant::fromValue(isPlayer ? player : root)));
            return true;
        }
        // Whatever property is asked for, the answer is Position.
        if (m.interface() == "org.freedesktop.DBus.Properties" && m.member() == "Get") {
            connection.send(m.createReply(QVariant::fromValue(QDBusVariant(player.value("Position")))));
            return true;
        }
        // Calls such as Raise or Seek get an empty success reply.
        connection.send(m.createReply());
        return true;
    }

    // A dictionary of another key type, packed as the peer would send it.
    static QVariant intKeyedMap()
    {
        QDBusArgument arg;
        arg.beginMap(QMetaType::fromType<int>(), QMetaType::fromType<QDBusVariant>());
        arg.beginMapEntry();
        arg << 1 << QDBusVariant(QString("x"));
        arg.endMapEntry();
        arg.endMap();
        return QVariant::fromValue(arg);
    }

    QVariantMap root;
    QVariantMap player;
    QStringList calls;
    bool silent = false;

private:
    QString busName_;
    QString connectionName_;
    std::unique_ptr<QDBusConnection> bus_;
};
