// Environment scopes in a real QML engine: the attached `Env` resolves through them.
#include "panel/panel_environment.h"
#include "qml_objects.h"
#include "test_services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Checks how the attached Env finds the environment for an item, with QML built from inline text.
// Two scopes are nested, the outer one holding the panel's environment and the inner one an
// environment derived from it. The test changes sizes, moves an item between the scopes, and
// clears, destroys and deletes what the inner scope offers. After each step the bindings are read
// back, so they must have updated by themselves. The plugin import makes the statically linked QML
// module known to the engine.
TARVIK_IMPORT_QML_PLUGIN(Tarvik_PanelPlugin)

using namespace tarvik;
using tarvik::testing::TestServices;
using tarvik::testing::create;

class EnvironmentScopeTest : public QObject {
    Q_OBJECT
    TestServices services_;
    // Declared after the services, so the engine is destroyed while they still exist.
    QQmlEngine engine_;

    UserDefaults& store() { return *services_.defaults; }

private Q_SLOTS:
    // Static modules live in the resources.
    void initTestCase() { engine_.addImportPath(QStringLiteral("qrc:/")); }
    void scopesOverrideEntriesForTheirSubtreeOnly();
};

void EnvironmentScopeTest::scopesOverrideEntriesForTheirSubtreeOnly()
{
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        import Tarvik.Panel
        Item {
            id: top
            required property PanelEnvironment outerEnv
            required property PanelEnvironment innerEnv
            readonly property size seen: Env.environment.notchSize
            EnvironmentScope {
                objectName: "outerScope"
                environment: top.outerEnv
                Item {
                    objectName: "outer"
                    readonly property size notch: Env.environment.notchSize
                    readonly property size screen: Env.environment.screenSize
                }
                EnvironmentScope {
                    objectName: "innerScope"
                    environment: top.innerEnv
                    // A property of its own: Qt reports the scope's type while it dies.
                    property int depth: 2
                    Item {
                        objectName: "inner"
                        readonly property size notch: Env.environment.notchSize
                        readonly property size screen: Env.environment.screenSize
                    }
                }
            }
        })",
                      QUrl(QStringLiteral("qrc:/scopes.qml")));

    // Declared before the root object and so destroyed after it, as the scopes and bindings point
    // to this environment.
    PanelEnvironment panel(&store());
    panel.setScreenSize(QSizeF(1512, 982));
    panel.setNotchSize(QSizeF(190, 33));
    std::unique_ptr<PanelEnvironment> notch(PanelEnvironment::derivedFrom(panel));
    // Just the notch size is overridden. The screen size is left to the panel, which the inner
    // item's screen checks rely on.
    notch->setNotchSize(QSizeF(200, 30));

    // Both environments are required properties in the QML, so they have to be given at creation.
    auto root = create(engine_, component,
                       {{"outerEnv", QVariant::fromValue(&panel)}, {"innerEnv", QVariant::fromValue(notch.get())}});
    QVERIFY(root);
    auto* outer = root->findChild<QQuickItem*>(QStringLiteral("outer"));
    auto* inner = root->findChild<QQuickItem*>(QStringLiteral("inner"));
    auto* innerScope = root->findChild<EnvironmentScope*>(QStringLiteral("innerScope"));
    auto* outerScope = root->findChild<EnvironmentScope*>(QStringLiteral("outerScope"));
    QVERIFY(outer && inner && innerScope && outerScope);

    // 184 by 32 is neither of the sizes set above, so the top item cannot be reading one of the
    // two scopes' environments.
    QCOMPARE(root->property("seen").toSizeF(), QSizeF(184, 32)); // outside any scope
    QCOMPARE(outer->property("notch").toSizeF(), QSizeF(190, 33));
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));
    QCOMPARE(inner->property("screen").toSizeF(), QSizeF(1512, 982));

    // The panel's changes reach the inner subtree except where it overrides.
    panel.setScreenSize(QSizeF(1920, 1080));
    panel.setNotchSize(QSizeF(180, 31));
    QCOMPARE(inner->property("screen").toSizeF(), QSizeF(1920, 1080));
    // The override holds at 200 by 30 although the panel's notch has just changed to 180 by 31.
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));
    QCOMPARE(outer->property("notch").toSizeF(), QSizeF(180, 31));

    // Moved out of the inner scope, an item reads the outer environment.
    inner->setParentItem(outerScope);
    // Only the visual parent changed, so the lookup follows parentItem and is repeated when that
    // changes.
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(180, 31));
    inner->setParentItem(innerScope);
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));

    // A scope without an environment lets the one above through; a destroyed one too.
    innerScope->setEnvironment(nullptr);
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(180, 31));
    innerScope->setEnvironment(notch.get());
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));
    // The scope still points to this environment when it is destroyed. It has to drop it and tell
    // the items below, which then read the panel's 180 by 31.
    notch.reset();
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(180, 31));

    // Destroyed with its scope, an item let go as the scope dies reads the environment
    // above it, never the dying scope's.
    std::unique_ptr<PanelEnvironment> dying(PanelEnvironment::derivedFrom(panel));
    innerScope->setEnvironment(dying.get());
    // The false asks for the attached object that the bindings already created, and makes no new
    // one.
    auto* env = qobject_cast<Env*>(qmlAttachedPropertiesObject<Env>(inner, false));
    QVERIFY(env);
    QCOMPARE(env->environment(), dying.get());
    // Null until the signal comes, so the last check also fails if no change is reported at all.
    PanelEnvironment* lastSeen = nullptr;
    connect(env, &Env::environmentChanged, this, [&] { lastSeen = env->environment(); });
    // This takes the inner item and its Env along, so none of these pointers may be used
    // afterwards.
    delete innerScope;
    QCOMPARE(lastSeen, &panel);
}

TARVIK_TEST_MAIN(EnvironmentScopeTest)
#include "test_environment_scope.moc"
