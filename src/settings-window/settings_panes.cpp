/*
 * Holds the fixed table of panes and turns it into what the window needs: an index for an
 * identifier, and a list of maps for QML. The position in the table is the index that the window's
 * currentIndex uses, so reordering entries changes both together.
 */
#include "settings_panes.h"

#include <QVariantMap>

namespace tarvik {

namespace {
// `view` is the QML file's base name, and it has to match a file in the panes folder of the
// resources. The texts are read as Latin-1, so other characters would come out wrong.
SettingsPane pane(const char* id, const char* title, const char* symbol, const char* description, const char* view)
{
    return {QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(symbol),
            QString::fromLatin1(description),
            QStringLiteral("qrc:/Tarvik/SettingsWindow/panes/%1.qml").arg(QLatin1String(view))};
}
} // namespace

QList<SettingsPane> settingsPanes()
{
    return {
        pane("general", "General", "gearshape.fill", "General settings", "GeneralSettingsView"),
        pane("liquid", "Liquid", "drop.fill", "Liquid Glass settings", "LiquidSettingsView"),
        pane("gestures", "Gestures", "rectangle.and.hand.point.up.left.fill", "Gestures settings",
             "GesturesSettingsView"),
        pane("liveActivities", "Live Activities", "clock.badge.fill", "Live activities settings",
             "LiveActivitiesSettingsView"),
        pane("nook", "Nook", "lamp.desk.fill", "Nook settings", "NookSettingsView"),
        pane("tray", "Tray", "rectangle.dashed", "Tray settings", "TraySettingsView"),
        pane("dropArea", "Drop Area", "cursorarrow.and.square.on.square.dashed", "Drop area settings",
             "DropAreaSettingsView"),
        pane("about", "About", "ellipsis.circle.fill", "About settings", "AboutSettingsView"),
    };
}

int settingsPaneIndex(const QList<SettingsPane>& panes, const QString& identifier)
{
    // The match is exact and case-sensitive, and the first one wins, so identifiers have to stay
    // unique.
    for (int i = 0; i < panes.size(); ++i) {
        if (panes[i].identifier == identifier)
            return i;
    }
    return -1;
}

QVariantList toVariantList(const QList<SettingsPane>& panes)
{
    QVariantList list;
    for (const SettingsPane& p : panes) {
        // SettingsPane is a plain struct whose members QML cannot read, hence the maps.
        list << QVariantMap{{QStringLiteral("identifier"), p.identifier}, {QStringLiteral("title"), p.title},
                            {QStringLiteral("symbol"), p.symbol}, {QStringLiteral("description"), p.description},
                            {QStringLiteral("view"), p.view}};
    }
    return list;
}

} // namespace tarvik
