#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace tarvik {

// One pane of the settings window.
struct SettingsPane {
    QString identifier;
    QString title;
    QString symbol;      // a file of resources/symbols
    QString description; // for assistive technology
    QString view;        // the pane's QML
};

// The eight panes, in toolbar order.
QList<SettingsPane> settingsPanes();
// The index of the pane `identifier`; -1 when none has it.
int settingsPaneIndex(const QList<SettingsPane>& panes, const QString& identifier);
QVariantList toVariantList(const QList<SettingsPane>& panes);

} // namespace tarvik
