/*
 * Lets QML controls edit single members of a settings record that a SettingsBinding holds as
 * nested QVariant maps and lists. A write takes the binding's current record, replaces one member
 * and hands the whole record back. The cached value is not set by the write but by refresh(),
 * which runs on the binding's valueChanged. ContentPaddingField goes the same round but decodes
 * the record into GeneralSettings, so that class decides how effective and per-look padding
 * relate. In both classes refresh() compares before it signals, so controls hear only of real
 * changes.
 */
#include "settings_field.h"

#include "settings-model/general_settings.h"
#include "settings-model/settings_binding.h"

#include <QJSValue>
#include <QJsonValue>

#include <cmath>

namespace tarvik {

namespace settings_field {

namespace {
bool isNumber(const QVariant& v)
{
    // Booleans and numeric strings are left out on purpose of this list's use in storable(): they
    // are stored as they come and do not turn into doubles.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Descends one path part per call and rebuilds the containers on the way back, working on copies
// so the caller's record stays as it was. Setting "handleSize.0" to 7 in {handleSize: [5, 2]} goes
// map, list, value; the list becomes [7, 2] and is then put back into the map. Failure at any
// depth gives nullopt for the whole record. An empty path returns `value` itself.
std::optional<QVariant> replacedAt(const QVariant& node, const QStringList& parts, qsizetype i, const QVariant& value)
{
    if (i == parts.size())
        return value;
    if (node.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = node.toMap();
        const auto it = map.constFind(parts[i]);
        // A missing key is refused and not inserted, so a misspelt path cannot add a member to the
        // record.
        if (it == map.constEnd())
            return std::nullopt;
        const std::optional<QVariant> inner = replacedAt(*it, parts, i + 1, value);
        if (!inner)
            return std::nullopt;
        map.insert(parts[i], *inner);
        return QVariant(map);
    }
    if (node.typeId() == QMetaType::QVariantList) {
        QVariantList list = node.toList();
        bool ok = false;
        const int index = parts[i].toInt(&ok);
        // An index equal to the size is refused as well: elements can be replaced but not
        // appended.
        if (!ok || index < 0 || index >= list.size())
            return std::nullopt;
        const std::optional<QVariant> inner = replacedAt(list[index], parts, i + 1, value);
        if (!inner)
            return std::nullopt;
        list[index] = *inner;
        return QVariant(list);
    }
    // The path goes on, but this node is neither a map nor a list.
    return std::nullopt;
}
} // namespace

QVariant at(const QVariant& record, const QString& path)
{
    // A missing key, a bad index or a step into a plain value ends in an invalid QVariant. An
    // empty path has no parts and gives the whole record.
    QVariant node = record;
    for (const QString& part : path.split(u'.', Qt::SkipEmptyParts)) {
        if (node.typeId() == QMetaType::QVariantMap) {
            node = node.toMap().value(part);
        } else if (node.typeId() == QMetaType::QVariantList) {
            bool ok = false;
            const int index = part.toInt(&ok);
            const QVariantList list = node.toList();
            node = ok && index >= 0 && index < list.size() ? list[index] : QVariant();
        } else {
            return {};
        }
    }
    return node;
}

std::optional<QVariant> replaced(const QVariant& record, const QString& path, const QVariant& value)
{
    return replacedAt(record, path.split(u'.', Qt::SkipEmptyParts), 0, value);
}

std::optional<QVariant> storable(const QVariant& given, bool wholeNumber)
{
    // Arrays and objects written from QML arrive wrapped.
    const QVariant value = given.metaType() == QMetaType::fromType<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
    if (!isNumber(value))
        return value;
    const double d = value.toDouble();
    // NaN and infinity have no form in JSON, so they are refused before they reach the record.
    if (!std::isfinite(d))
        return std::nullopt;
    // With wholeNumber, 3.7 becomes 3 and -3.7 becomes -3. The result is a double either way, so
    // integers are exact up to 2^53.
    return QVariant(wholeNumber ? std::trunc(d) : d);
}

} // namespace settings_field

// ---- SettingsField --------------------------------------------------------------------

QObject* SettingsField::binding() const
{
    return binding_;
}

void SettingsField::setBinding(QObject* binding)
{
    // An object of another type casts to null, which clears the binding like passing null does.
    auto* b = qobject_cast<SettingsBinding*>(binding);
    if (b == binding_)
        return;
    if (binding_)
        disconnect(binding_, nullptr, this, nullptr);
    binding_ = b;
    if (b)
        connect(b, &SettingsBinding::valueChanged, this, &SettingsField::refresh);
    Q_EMIT bindingChanged();
    // defaultValue has fieldChanged as its notify signal and depends on the binding as well as the
    // path, so it is signalled here although the field is the same.
    Q_EMIT fieldChanged();
    refresh();
}

void SettingsField::setField(const QString& field)
{
    if (field == field_)
        return;
    field_ = field;
    Q_EMIT fieldChanged();
    refresh();
}

QVariant SettingsField::defaultValue() const
{
    return binding_ ? settings_field::at(binding_->defaultValue(), field_) : QVariant();
}

void SettingsField::setValue(const QVariant& value)
{
    if (!binding_)
        return;
    const std::optional<QVariant> stored = settings_field::storable(value, wholeNumber_);
    if (!stored)
        return;
    // Starts from the binding's record at this moment, so edits other controls have made to its
    // other members are not lost.
    const std::optional<QVariant> record = settings_field::replaced(binding_->value(), field_, *stored);
    if (!record)
        return;
    binding_->setValue(*record);
}

void SettingsField::refresh()
{
    QVariant now = binding_ ? settings_field::at(binding_->value(), field_) : QVariant();
    if (now == value_)
        return;
    // Stored before the signal, so a handler that reads `value` gets the new one.
    value_ = std::move(now);
    Q_EMIT valueChanged();
}

// ---- ContentPaddingField ----------------------------------------------------------------

namespace {
GeneralSettings decodeGeneral(const SettingsBinding* binding)
{
    if (!binding)
        return {};
    // A record that does not decode counts as default settings, and so does a null binding. A
    // setter that goes on from there stores those defaults with its one change.
    return json::Codec<GeneralSettings>::decode(QJsonValue::fromVariant(binding->value())).value_or(GeneralSettings{});
}

void store(SettingsBinding* binding, const GeneralSettings& settings)
{
    // When encoding fails nothing is written and the binding keeps its record.
    if (const std::optional<QJsonValue> encoded = json::Codec<GeneralSettings>::encode(settings))
        binding->setValue(encoded->toVariant());
}
} // namespace

QObject* ContentPaddingField::binding() const
{
    return binding_;
}

void ContentPaddingField::setBinding(QObject* binding)
{
    auto* b = qobject_cast<SettingsBinding*>(binding);
    if (b == binding_)
        return;
    // Without this the previous binding would go on triggering refresh() for a record no longer
    // shown.
    if (binding_)
        disconnect(binding_, nullptr, this, nullptr);
    binding_ = b;
    if (b)
        connect(b, &SettingsBinding::valueChanged, this, &ContentPaddingField::refresh);
    Q_EMIT bindingChanged();
    refresh();
}

void ContentPaddingField::setValue(double padding)
{
    if (!binding_ || !std::isfinite(padding))
        return;
    GeneralSettings settings = decodeGeneral(binding_);
    settings.setEffectiveContentPadding(padding);
    store(binding_, settings);
}

void ContentPaddingField::setLookValue(const QVariant& padding)
{
    if (!binding_)
        return;
    std::optional<double> value;
    // Undefined and null leave `value` empty, which unsets the look's own padding. Input that is
    // no number, such as "abc", is refused instead of being taken as unset.
    if (padding.isValid() && !padding.isNull()) {
        bool ok = false;
        const double d = padding.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return;
        value = d;
    }
    GeneralSettings settings = decodeGeneral(binding_);
    settings.setCurrentContentPadding(value);
    store(binding_, settings);
}

void ContentPaddingField::refresh()
{
    const GeneralSettings settings = decodeGeneral(binding_);
    const double value = settings.effectiveContentPadding();
    const std::optional<double> look = settings.currentContentPadding();
    const QVariant lookValue = look ? QVariant(*look) : QVariant();
    const double lower = settings.transluscent ? GeneralSettings::kGlassPaddingFloor : 0.0;
    // One signal serves value, lookValue and lower, so all three are compared together and all are
    // assigned before it is emitted.
    if (value == value_ && lookValue == lookValue_ && lower == lower_)
        return;
    value_ = value;
    lookValue_ = lookValue;
    lower_ = lower;
    Q_EMIT changed();
}

} // namespace tarvik
