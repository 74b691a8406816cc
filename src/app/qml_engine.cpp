#include "qml_engine.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvik_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NotchViewPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_LiveActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)

namespace tarvik {

void setUpQmlEngine(QQmlEngine& engine)
{
    // Static modules live in the resources; this Qt does not look there by itself.
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace tarvik
