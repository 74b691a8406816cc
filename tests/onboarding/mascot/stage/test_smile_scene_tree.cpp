/*
 * Builds the QML scene tree once for the tubes and once for the halo, then compares the geometry
 * object of each model found in it with the lists the rig hands out. Identity of the pointers is
 * what counts: a model must draw an object of its own view, even if the other view has one of the
 * same shape.
 */
#include "onboarding/mascot/stage/smile_rig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuick3DGeometry>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_MascotPlugin)

using namespace tarvik;

namespace {

// Every model of a tree with the geometry it draws and whether it is shown.
struct DrawnModel {
    QObject* geometry;
    bool visible;
};

std::vector<DrawnModel> modelsOf(QObject* tree)
{
    std::vector<DrawnModel> out;
    for (QObject* o : tree->findChildren<QObject*>()) {
        // QML may add a suffix to the class name of an object it creates, so the prefix is
        // compared.
        if (QByteArray(o->metaObject()->className()).startsWith("QQuick3DModel"))
            out.push_back({o->property("geometry").value<QObject*>(), o->property("visible").toBool()});
    }
    return out;
}

} // namespace

class TestSmileSceneTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The halo sees the cores alone, and never a geometry object of the tubes' view.
    void haloTreeHoldsOnlyCores_data()
    {
        QTest::addColumn<bool>("coresOnly");
        QTest::newRow("tubes") << false;
        QTest::newRow("halo") << true;
    }
    void haloTreeHoldsOnlyCores()
    {
        QFETCH(bool, coresOnly);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        SmileRig rig;
        QQmlComponent component(&engine);
        component.setData("import Tarvik.Mascot\nSmileSceneTree {}", QUrl());
        // Declared after the rig and the engine, so the tree is destroyed before the objects it
        // refers to.
        std::unique_ptr<QObject> tree(component.createWithInitialProperties(
            {{"rig", QVariant::fromValue(&rig)}, {"coresOnly", coresOnly}}));
        QVERIFY2(tree, qPrintable(component.errorString()));

        QSet<QObject*> cores, shells;
        for (QObject* g : coresOnly ? rig.haloCores() + rig.haloPropCores() : rig.cores() + rig.propCores()) cores << g;
        for (QObject* g : rig.shells() + rig.propShells()) shells << g;
        int drawnCores = 0, drawnShells = 0;
        for (const DrawnModel& m : modelsOf(tree.get())) {
            if (!m.geometry) {
                // A model without geometry is accepted in the halo tree alone; among the tubes it
                // fails the test.
                QVERIFY(coresOnly);
                continue;
            }
            // Cores count whether shown or not, while a shell must also be visible, so a hidden
            // model that still holds a shell ends in the failure below.
            if (cores.contains(m.geometry)) ++drawnCores;
            else if (shells.contains(m.geometry) && m.visible) ++drawnShells;
            else QFAIL("a model draws a geometry of the other view");
        }
        // Three features, the nose and 14 props.
        QCOMPARE(drawnCores, 18);
        QCOMPARE(drawnShells, coresOnly ? 0 : 18);
    }
};

TARVIK_TEST_MAIN(TestSmileSceneTree)
#include "test_smile_scene_tree.moc"
