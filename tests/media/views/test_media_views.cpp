/*
 * Runs the Qt Quick Test cases as one program, giving the QML engine the resource import path and
 * the C++ rig as the MediaTest singleton.
 */
#include "media_views_rig.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("MediaTest", 1, 0, "MediaTest", &tarvik::testing::MediaViewsRig::instance());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(media_views, Setup)

#include "test_media_views.moc"
