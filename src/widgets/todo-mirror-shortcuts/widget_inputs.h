#pragma once

#include "settings-model/general_settings.h"
#include "settings-model/model_enums.h"
#include "widgets/todo-mirror-shortcuts/record_variant.h"

#include <algorithm>

namespace tarvik {

// What a Nook widget's model takes from its view: its own settings record, the general
// settings and its place in the row. Each setter reports whether the value changed, so the
// model notifies only on a real change.
template <class Prefs>
struct WidgetInputs {
    Prefs prefs;
    GeneralSettings general;
    ArrayPosition position = ArrayPosition::single;

    bool setPrefs(const Prefs& value) { return assign(prefs, value); }
    bool setGeneral(const GeneralSettings& value) { return assign(general, value); }
    bool setPosition(int value) { return assign(position, ArrayPosition(std::clamp(value, 0, 3))); }

    // As QML holds the records: maps of their stored members; a map that does not decode
    // gives the record's defaults.
    QVariant qmlPrefs() const { return recordToVariant(prefs); }
    bool setQmlPrefs(const QVariant& value) { return setPrefs(recordFromVariant<Prefs>(value)); }
    QVariant qmlGeneral() const { return recordToVariant(general); }
    bool setQmlGeneral(const QVariant& value) { return setGeneral(recordFromVariant<GeneralSettings>(value)); }

private:
    template <class T>
    static bool assign(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }
};

} // namespace tarvik
