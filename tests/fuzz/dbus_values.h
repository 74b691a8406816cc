#pragma once

// D-Bus values written as text, for the targets whose input a peer sends over the bus.
//
// A value is "<type> <text>". Types: s o g b y n q i u x t d (the basic types), as ao ax ad
// ay av (arrays, items split at '|'), a{ss} and a{iv} (entries "key=value" split at '|'),
// and any of them behind one or more 'v' (variants). Texts are percent-decoded.

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace tarvik::fuzz {

inline QString percentText(const QByteArray& raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// "key=value" split at its first '='.
inline std::pair<QByteArray, QByteArray> entry(const QByteArray& item)
{
    const qsizetype eq = item.indexOf('=');
    return eq < 0 ? std::pair{item, QByteArray()} : std::pair{item.left(eq), item.mid(eq + 1)};
}

inline void registerDBusTypes()
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    qDBusRegisterMetaType<QList<qlonglong>>();
    qDBusRegisterMetaType<QList<double>>();
}

namespace detail {

template <class T, class F>
QVariant array(const QByteArray& raw, F convert)
{
    QList<T> out;
    for (const QByteArray& item : raw.split('|'))
        out << convert(item);
    return QVariant::fromValue(out);
}

inline QDBusObjectPath path(const QByteArray& raw)
{
    return QDBusObjectPath(percentText(raw));
}

// An object path or signature the bus would refuse comes out of its constructor empty.
inline bool carried(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return !v.value<QDBusObjectPath>().path().isEmpty();
    if (v.metaType() == QMetaType::fromType<QDBusSignature>())
        return !v.value<QDBusSignature>().signature().isEmpty();
    if (v.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        const auto paths = v.value<QList<QDBusObjectPath>>();
        return std::none_of(paths.begin(), paths.end(), [](const QDBusObjectPath& p) { return p.path().isEmpty(); });
    }
    return true;
}

} // namespace detail

// The value, or an invalid QVariant for an unknown type or a value the bus cannot carry.
inline QVariant dbusValue(QByteArray type, const QByteArray& raw)
{
    int variants = 0;
    while (type.size() > 1 && type.startsWith('v')) {
        type.remove(0, 1);
        ++variants;
    }
    const QByteArray t = raw.trimmed();
    QVariant v;
    if (type == "s") {
        v = percentText(raw);
    } else if (type == "o") {
        v = QVariant::fromValue(detail::path(raw));
    } else if (type == "g") {
        v = QVariant::fromValue(QDBusSignature(percentText(raw)));
    } else if (type == "b") {
        v = t == "true" || t == "1";
    } else if (type == "y") {
        v = QVariant::fromValue(uchar(t.toUInt()));
    } else if (type == "n") {
        v = QVariant::fromValue(short(t.toShort()));
    } else if (type == "q") {
        v = QVariant::fromValue(ushort(t.toUShort()));
    } else if (type == "i") {
        v = QVariant::fromValue(t.toInt());
    } else if (type == "u") {
        v = QVariant::fromValue(t.toUInt());
    } else if (type == "x") {
        v = QVariant::fromValue(qint64(t.toLongLong()));
    } else if (type == "t") {
        v = QVariant::fromValue(quint64(t.toULongLong()));
    } else if (type == "d") {
        v = t.toDouble();
    } else if (type == "as") {
        QStringList list;
        for (const QByteArray& item : raw.split('|'))
            list << percentText(item);
        v = list;
    } else if (type == "ao") {
        v = detail::array<QDBusObjectPath>(raw, detail::path);
    } else if (type == "ax") {
        v = detail::array<qlonglong>(raw, [](const QByteArray& x) { return x.trimmed().toLongLong(); });
    } else if (type == "ad") {
        v = detail::array<double>(raw, [](const QByteArray& x) { return x.trimmed().toDouble(); });
    } else if (type == "ay") {
        v = QByteArray::fromPercentEncoding(raw);
    } else if (type == "av") {
        QVariantList list;
        for (const QByteArray& item : raw.split('|'))
            list << QVariant::fromValue(QDBusVariant(percentText(item)));
        v = list;
    } else if (type == "a{ss}") {
        QMap<QString, QString> map;
        for (const QByteArray& item : raw.split('|')) {
            const auto [key, value] = entry(item);
            map.insert(percentText(key), percentText(value));
        }
        v = QVariant::fromValue(map);
    } else if (type == "a{iv}") {
        QDBusArgument arg;
        arg.beginMap(QMetaType::fromType<int>(), QMetaType::fromType<QDBusVariant>());
        for (const QByteArray& item : raw.split('|')) {
            const auto [key, value] = entry(item);
            arg.beginMapEntry();
            arg << key.trimmed().toInt() << QDBusVariant(percentText(value));
            arg.endMapEntry();
        }
        arg.endMap();
        v = QVariant::fromValue(arg);
    } else {
        return {};
    }
    if (!detail::carried(v))
        return {};
    for (int i = 0; i < variants; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

} // namespace tarvik::fuzz
