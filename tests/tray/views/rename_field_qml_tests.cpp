/*
 * Runs this folder's Qt Quick tests with the statically linked view plugin, on an engine that also
 * looks for modules under qrc:/.
 */
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Tarvik_TrayViewsPlugin)

class TrayRenameFieldSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(tray_rename_field, TrayRenameFieldSetup)

#include "rename_field_qml_tests.moc"
