#pragma once

// Strict JSON coding of settings records, driven by one field table per record.
//
// A record declares its stored members once:
//
//   struct TraySettings {
//       NookGrid::Size size{...};
//       bool operator==(const TraySettings&) const = default;
//       static constexpr auto fields() { return std::tuple{json::field("size", &TraySettings::size)}; }
//   };
//
// and gets encode/decode for free. std::optional members are optional (left out when
// empty, may be missing); every other member is required. Decoding is all or nothing:
// a missing required member, a wrong type or an unknown raw value fails the whole record.
// A record that sets `static constexpr bool decodeMemberwise = true` instead reads a
// missing or null member as that member's default.
//
// Lists of raw values are the exception: a newer version may list a case this one does
// not know, and one bad member must not cost the user the whole record. Such a list drops
// unknown members and keeps the first of repeated ones, said once on standard error.
// `keepUnread` carries the members a record does not know over into its next write.
//
// Encoding fails (std::nullopt) on a non-finite number: JSON cannot hold one, and Qt's
// writer would silently turn it into null.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvik::json {

template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};

template <class C, class M>
constexpr Field<C, M> field(const char* name, M C::*member)
{
    return {name, member};
}

// Raw-value table of an enumeration: specialise with
//   static constexpr std::array<std::pair<E, const char*>, N> entries{...};
template <class E>
struct EnumTable;

template <class T>
struct Codec;

template <class T>
concept Record = requires { T::fields(); };

template <class T>
concept CustomCoded = requires(const T& t, const QJsonValue& v) {
    { T::toJson(t) } -> std::same_as<std::optional<QJsonValue>>;
    { T::fromJson(v) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept RawEnum = std::is_enum_v<T> && requires { EnumTable<T>::entries; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- enumerations -----------------------------------------------------------------

template <RawEnum E>
constexpr const char* rawValue(E e)
{
    for (const auto& [v, name] : EnumTable<E>::entries)
        if (v == e)
            return name;
    return "";
}

template <RawEnum E>
std::optional<E> fromRawValue(const QString& raw)
{
    for (const auto& [v, name] : EnumTable<E>::entries)
        if (raw == QLatin1String(name))
            return v;
    return std::nullopt;
}

template <RawEnum E>
constexpr auto allCases()
{
    std::array<E, EnumTable<E>::entries.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = EnumTable<E>::entries[i].first;
    return out;
}

// ---- number helpers ---------------------------------------------------------------

// Saturating conversion: NaN gives 0, out-of-range values the nearest bound.
template <class I>
constexpr I saturatingCast(double v)
{
    static_assert(std::is_integral_v<I>);
    if (std::isnan(v))
        return 0;
    if (v <= double(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    if (v >= double(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

inline constexpr double kMaxExactInteger = 9007199254740992.0; // 2^53

// ---- the codecs -------------------------------------------------------------------

template <>
struct Codec<bool> {
    static std::optional<QJsonValue> encode(bool v) { return QJsonValue(v); }
    static std::optional<bool> decode(const QJsonValue& v)
    {
        if (!v.isBool())
            return std::nullopt;
        return v.toBool();
    }
};

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Codec<I> {
    static std::optional<QJsonValue> encode(I v)
    {
        // What decoding would refuse is refused here too, so a saved value always loads.
        if (double(v) > kMaxExactInteger || double(v) < -kMaxExactInteger)
            return std::nullopt;
        return QJsonValue(double(v));
    }
    static std::optional<I> decode(const QJsonValue& v)
    {
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kMaxExactInteger)
            return std::nullopt;
        if (d < double(std::numeric_limits<I>::min()) || d > double(std::numeric_limits<I>::max()))
            return std::nullopt;
        return static_cast<I>(d);
    }
};

template <>
struct Codec<double> {
    static std::optional<QJsonValue> encode(double v)
    {
        if (!std::isfinite(v))
            return std::nullopt;
        return QJsonValue(v);
    }
    static std::optional<double> decode(const QJsonValue& v)
    {
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return std::nullopt;
        return v.toDouble();
    }
};

template <>
struct Codec<QString> {
    static std::optional<QJsonValue> encode(const QString& v) { return QJsonValue(v); }
    static std::optional<QString> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        return v.toString();
    }
};

// A URL is stored as its absolute string.
template <>
struct Codec<QUrl> {
    static std::optional<QJsonValue> encode(const QUrl& v) { return QJsonValue(v.toString(QUrl::FullyEncoded)); }
    static std::optional<QUrl> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        QUrl url(v.toString(), QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty())
            return std::nullopt;
        return url;
    }
};

// A size is stored as the array [width, height].
template <>
struct Codec<QSizeF> {
    static std::optional<QJsonValue> encode(const QSizeF& s)
    {
        if (!std::isfinite(s.width()) || !std::isfinite(s.height()))
            return std::nullopt;
        return QJsonValue(QJsonArray{s.width(), s.height()});
    }
    static std::optional<QSizeF> decode(const QJsonValue& v)
    {
        if (!v.isArray() || v.toArray().size() != 2)
            return std::nullopt;
        const auto w = Codec<double>::decode(v.toArray().at(0));
        const auto h = Codec<double>::decode(v.toArray().at(1));
        if (!w || !h)
            return std::nullopt;
        return QSizeF(*w, *h);
    }
};

template <RawEnum E>
struct Codec<E> {
    static std::optional<QJsonValue> encode(E v) { return QJsonValue(QString::fromLatin1(rawValue(v))); }
    static std::optional<E> decode(const QJsonValue& v)
    {
        if (!v.isString())
            return std::nullopt;
        return fromRawValue<E>(v.toString());
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::optional<QJsonValue> encode(const std::vector<T>& list)
    {
        QJsonArray out;
        for (const T& item : list) {
            auto v = Codec<T>::encode(item);
            if (!v)
                return std::nullopt;
            out.append(*v);
        }
        return QJsonValue(out);
    }
    static std::optional<std::vector<T>> decode(const QJsonValue& v)
    {
        if (!v.isArray())
            return std::nullopt;
        std::vector<T> out;
        const QJsonArray arr = v.toArray();
        out.reserve(std::size_t(arr.size()));
        for (const QJsonValue& item : arr) {
            auto d = Codec<T>::decode(item);
            if (!d)
                return std::nullopt;
            out.push_back(std::move(*d));
        }
        return out;
    }
};

namespace detail {

// The member of the record being decoded, innermost, for messages.
inline thread_local const char* decodingMember = nullptr;

class MemberScope {
public:
    explicit MemberScope(const char* name) : saved_(decodingMember) { decodingMember = name; }
    ~MemberScope() { decodingMember = saved_; }
    MemberScope(const MemberScope&) = delete;
    MemberScope& operator=(const MemberScope&) = delete;

private:
    const char* saved_;
};

// A member as the stored text has it: a string's text, else its JSON.
inline QString shown(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

inline QString quotedList(const QStringList& items)
{
    constexpr qsizetype kNamed = 8; // a list full of junk makes one line, not a page
    QStringList quoted;
    for (qsizetype i = 0; i < std::min(items.size(), kNamed); ++i)
        quoted << QLatin1Char('"') + items[i].left(64) + QLatin1Char('"');
    if (items.size() > kNamed)
        quoted << QStringLiteral("%1 more").arg(items.size() - kNamed);
    return quoted.join(QLatin1String(", "));
}

// Stored records are read again and again; the same fault is said once per process.
inline void sayLeftOut(const QStringList& unknown, const QStringList& repeated)
{
    QString what;
    if (!unknown.isEmpty())
        what = quotedList(unknown) + QLatin1String(", unknown to this version");
    if (!repeated.isEmpty()) {
        if (!what.isEmpty())
            what += QLatin1String("; ");
        what += quotedList(repeated) + QLatin1String(" more than once");
    }
    const char* member = decodingMember ? decodingMember : "a";
    const std::string line = QStringLiteral("tarvik: the stored list \"%1\" holds %2; read without them\n")
                                 .arg(QLatin1String(member), what)
                                 .toStdString();
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard lock(mutex);
    if (said.insert(line).second)
        std::fputs(line.c_str(), stderr);
}

} // namespace detail

// A list of raw values: members this version does not know (or that are not raw values
// at all) are dropped and the first of repeated ones kept; only a value that is not a
// list fails.
template <RawEnum E>
struct Codec<std::vector<E>> {
    static std::optional<QJsonValue> encode(const std::vector<E>& list)
    {
        QJsonArray out;
        for (E item : list)
            out.append(*Codec<E>::encode(item));
        return QJsonValue(out);
    }
    static std::optional<std::vector<E>> decode(const QJsonValue& v)
    {
        if (!v.isArray())
            return std::nullopt;
        std::vector<E> out;
        QStringList unknown;
        QStringList repeated;
        const QJsonArray arr = v.toArray();
        for (const QJsonValue& item : arr) {
            const std::optional<E> e = Codec<E>::decode(item);
            if (!e) {
                if (const QString text = detail::shown(item); !unknown.contains(text))
                    unknown << text;
                continue;
            }
            if (std::find(out.begin(), out.end(), *e) != out.end()) {
                if (const QString text = QString::fromLatin1(rawValue(*e)); !repeated.contains(text))
                    repeated << text;
                continue;
            }
            out.push_back(*e);
        }
        if (!unknown.isEmpty() || !repeated.isEmpty())
            detail::sayLeftOut(unknown, repeated);
        return out;
    }
};

// A set is stored as an array of its elements (here in their sort order).
template <class T>
struct Codec<std::set<T>> {
    static std::optional<QJsonValue> encode(const std::set<T>& s)
    {
        return Codec<std::vector<T>>::encode(std::vector<T>(s.begin(), s.end()));
    }
    static std::optional<std::set<T>> decode(const QJsonValue& v)
    {
        auto list = Codec<std::vector<T>>::decode(v);
        if (!list)
            return std::nullopt;
        return std::set<T>(list->begin(), list->end());
    }
};

template <CustomCoded T>
struct Codec<T> {
    static std::optional<QJsonValue> encode(const T& v) { return T::toJson(v); }
    static std::optional<T> decode(const QJsonValue& v) { return T::fromJson(v); }
};

template <class T>
concept Memberwise = requires { T::decodeMemberwise; } && T::decodeMemberwise;

template <Record T>
    requires(!CustomCoded<T>)
struct Codec<T> {
    static std::optional<QJsonValue> encode(const T& record)
    {
        QJsonObject obj;
        bool ok = true;
        std::apply(
            [&](const auto&... f) {
                (([&] {
                     if (!ok)
                         return;
                     const auto& value = record.*(f.member);
                     using M = std::remove_cvref_t<decltype(value)>;
                     if constexpr (IsOptional<M>::value) {
                         if (!value)
                             return;
                         auto v = Codec<typename M::value_type>::encode(*value);
                         if (!v) {
                             ok = false;
                             return;
                         }
                         obj.insert(QLatin1String(f.name), *v);
                     } else {
                         auto v = Codec<M>::encode(value);
                         if (!v) {
                             ok = false;
                             return;
                         }
                         obj.insert(QLatin1String(f.name), *v);
                     }
                 }()),
                 ...);
            },
            T::fields());
        if (!ok)
            return std::nullopt;
        return QJsonValue(obj);
    }

    static std::optional<T> decode(const QJsonValue& v)
    {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject obj = v.toObject();
        T out{};
        bool ok = true;
        std::apply(
            [&](const auto&... f) {
                (([&] {
                     if (!ok)
                         return;
                     auto& slot = out.*(f.member);
                     using M = std::remove_cvref_t<decltype(slot)>;
                     const detail::MemberScope scope(f.name);
                     const auto it = obj.constFind(QLatin1String(f.name));
                     const bool absent = it == obj.constEnd() || it->isNull() || it->isUndefined();
                     if constexpr (IsOptional<M>::value) {
                         if (absent) {
                             slot.reset();
                             return;
                         }
                         auto d = Codec<typename M::value_type>::decode(*it);
                         if (!d) {
                             ok = false;
                             return;
                         }
                         slot = std::move(*d);
                     } else {
                         if (absent) {
                             // Memberwise records keep the member's default.
                             if constexpr (!Memberwise<T>)
                                 ok = false;
                             return;
                         }
                         auto d = Codec<M>::decode(*it);
                         if (!d) {
                             ok = false;
                             return;
                         }
                         slot = std::move(*d);
                     }
                 }()),
                 ...);
            },
            T::fields());
        if (!ok)
            return std::nullopt;
        return out;
    }
};

// ---- members a record does not read -----------------------------------------------

template <class T>
struct OptionalValue {
    using type = T;
};
template <class T>
struct OptionalValue<std::optional<T>> {
    using type = T;
};

// `written` (a record's encoding) with the members of `stored` that the record does not
// know added back, in nested records too, so a write does not erase what a newer version
// stored. Members the record knows are taken from `written` alone: an optional member it
// leaves out stays out.
template <class T>
QJsonValue keepUnread(const QJsonValue& stored, const QJsonValue& written)
{
    if constexpr (Record<T> && !CustomCoded<T>) {
        if (!stored.isObject() || !written.isObject())
            return written;
        const QJsonObject old = stored.toObject();
        QJsonObject out = written.toObject();
        QSet<QString> known;
        std::apply(
            [&](const auto&... f) {
                (([&] {
                     const QString name = QLatin1String(f.name);
                     known.insert(name);
                     using M = typename OptionalValue<std::remove_cvref_t<decltype(std::declval<T&>().*(f.member))>>::type;
                     const auto now = out.constFind(name);
                     if (now != out.constEnd() && old.contains(name))
                         out.insert(name, keepUnread<M>(old.value(name), *now));
                 }()),
                 ...);
            },
            T::fields());
        for (auto it = old.constBegin(); it != old.constEnd(); ++it) {
            if (!known.contains(it.key()))
                out.insert(it.key(), *it);
        }
        return QJsonValue(out);
    } else {
        (void)stored;
        return written;
    }
}

// ---- whole texts ------------------------------------------------------------------

// Compact JSON with sorted keys; nullopt when the value cannot be encoded.
template <class T>
std::optional<QByteArray> encodeText(const T& value)
{
    auto v = Codec<T>::encode(value);
    if (!v)
        return std::nullopt;
    if (v->isObject())
        return QJsonDocument(v->toObject()).toJson(QJsonDocument::Compact);
    if (v->isArray())
        return QJsonDocument(v->toArray()).toJson(QJsonDocument::Compact);
    // A bare scalar: wrap and strip, as QJsonDocument only writes containers.
    QByteArray wrapped = QJsonDocument(QJsonArray{*v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

template <class T>
std::optional<T> decodeText(const QByteArray& text)
{
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError) {
        // Bare scalars are valid JSON texts too.
        doc = QJsonDocument::fromJson("[" + text + "]", &err);
        if (err.error != QJsonParseError::NoError || doc.array().size() != 1)
            return std::nullopt;
        return Codec<T>::decode(doc.array().at(0));
    }
    if (doc.isObject())
        return Codec<T>::decode(QJsonValue(doc.object()));
    return Codec<T>::decode(QJsonValue(doc.array()));
}

} // namespace tarvik::json
