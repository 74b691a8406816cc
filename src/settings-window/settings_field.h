#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class SettingsBinding;

namespace settings_field {
// The member at `path` ("handleSize.0", "size.width.value") of a record's stored form.
QVariant at(const QVariant& record, const QString& path);
// The record with the member at `path` replaced; none when the path does not lead to a
// member of the record.
std::optional<QVariant> replaced(const QVariant& record, const QString& path, const QVariant& value);
// What a control's number becomes when stored: none when it is not finite; whole
// numbers are truncated toward zero.
std::optional<QVariant> storable(const QVariant& value, bool wholeNumber);
} // namespace settings_field

// One field of a settings record for a control: reads it, writes the whole record with
// only that field changed, and knows the value the key registers for it.
class SettingsField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* binding READ binding WRITE setBinding NOTIFY bindingChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)
    // Numbers are stored as whole numbers (grid cells, counts).
    Q_PROPERTY(bool wholeNumber MEMBER wholeNumber_ NOTIFY fieldChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QVariant defaultValue READ defaultValue NOTIFY fieldChanged)
public:
    using QObject::QObject;

    QObject* binding() const;
    void setBinding(QObject* binding);
    QString field() const { return field_; }
    void setField(const QString& field);
    QVariant value() const { return value_; }
    // Refused (nothing written) for a non-finite number or a path the record lacks.
    void setValue(const QVariant& value);
    QVariant defaultValue() const;

    Q_INVOKABLE void reset() { setValue(defaultValue()); }

Q_SIGNALS:
    void bindingChanged();
    void fieldChanged();
    void valueChanged();

private:
    void refresh();

    QPointer<SettingsBinding> binding_;
    QString field_;
    bool wholeNumber_ = false;
    QVariant value_;
};

// The content padding of the general settings' current look: `value` reads and writes
// the effective padding, `lookValue` the look's own optional value (undefined: unset),
// `lower`/`upper` the slider's range for the look.
class ContentPaddingField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* binding READ binding WRITE setBinding NOTIFY bindingChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QVariant lookValue READ lookValue WRITE setLookValue RESET resetLookValue NOTIFY changed)
    Q_PROPERTY(double lower READ lower NOTIFY changed)
    Q_PROPERTY(double upper READ upper NOTIFY changed)
public:
    using QObject::QObject;

    QObject* binding() const;
    void setBinding(QObject* binding);
    double value() const { return value_; }
    void setValue(double padding);
    QVariant lookValue() const { return lookValue_; }
    void setLookValue(const QVariant& padding);
    void resetLookValue() { setLookValue(QVariant()); }
    double lower() const { return lower_; }
    double upper() const { return 64; }

Q_SIGNALS:
    void bindingChanged();
    void changed();

private:
    void refresh();

    QPointer<SettingsBinding> binding_;
    double value_ = 0;
    QVariant lookValue_;
    double lower_ = 0;
};

} // namespace tarvik
