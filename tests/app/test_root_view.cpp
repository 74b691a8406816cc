// The root view in a real QML engine: the attached `Env` resolves through environment
// scopes, and the notch view shows the panel's state and keeps its pointer model.
#include "app/model_container.h"
#include "app/panel_environment.h"
#include "app/qml_engine.h"
#include "app/root_view.h"
#include "app/tarvik_state.h"
#include "notch/interaction/notch_view_model.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;
using Mode = TarvikState::NotchMode;

namespace {

std::unique_ptr<QObject> create(QQmlEngine& engine, QQmlComponent& component, const QVariantMap& properties)
{
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties, engine.rootContext()));
    if (!object)
        qWarning() << component.errors();
    return object;
}

QSizeF sizeOf(const QQuickItem* item)
{
    return QSizeF(item->width(), item->height());
}

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT
    TestServices services_;
    QQmlEngine engine_;

    UserDefaults& store() { return *services_.defaults; }

private Q_SLOTS:
    void initTestCase() { setUpQmlEngine(engine_); }
    void scopesOverrideEntriesForTheirSubtreeOnly();
    void notchViewShowsThePanelState();
};

void RootViewTest::scopesOverrideEntriesForTheirSubtreeOnly()
{
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        import Tarvik.App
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
                    Item {
                        objectName: "inner"
                        readonly property size notch: Env.environment.notchSize
                        readonly property size screen: Env.environment.screenSize
                    }
                }
            }
        })",
                      QUrl(QStringLiteral("qrc:/scopes.qml")));

    PanelEnvironment panel(&store());
    panel.setScreenSize(QSizeF(1512, 982));
    panel.setNotchSize(QSizeF(190, 33));
    std::unique_ptr<PanelEnvironment> notch(PanelEnvironment::derivedFrom(panel));
    notch->setNotchSize(QSizeF(200, 30));

    auto root = create(engine_, component,
                       {{"outerEnv", QVariant::fromValue(&panel)}, {"innerEnv", QVariant::fromValue(notch.get())}});
    QVERIFY(root);
    auto* outer = root->findChild<QQuickItem*>(QStringLiteral("outer"));
    auto* inner = root->findChild<QQuickItem*>(QStringLiteral("inner"));
    auto* innerScope = root->findChild<EnvironmentScope*>(QStringLiteral("innerScope"));
    auto* outerScope = root->findChild<EnvironmentScope*>(QStringLiteral("outerScope"));
    QVERIFY(outer && inner && innerScope && outerScope);

    QCOMPARE(root->property("seen").toSizeF(), QSizeF(184, 32)); // outside any scope
    QCOMPARE(outer->property("notch").toSizeF(), QSizeF(190, 33));
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));
    QCOMPARE(inner->property("screen").toSizeF(), QSizeF(1512, 982));

    // The panel's changes reach the inner subtree except where it overrides.
    panel.setScreenSize(QSizeF(1920, 1080));
    panel.setNotchSize(QSizeF(180, 31));
    QCOMPARE(inner->property("screen").toSizeF(), QSizeF(1920, 1080));
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));
    QCOMPARE(outer->property("notch").toSizeF(), QSizeF(180, 31));

    // Moved out of the inner scope, an item reads the outer environment.
    inner->setParentItem(outerScope);
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(180, 31));
    inner->setParentItem(innerScope);
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));

    // A scope without an environment lets the one above through; a destroyed one too.
    innerScope->setEnvironment(nullptr);
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(180, 31));
    innerScope->setEnvironment(notch.get());
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(200, 30));
    notch.reset();
    QCOMPARE(inner->property("notch").toSizeF(), QSizeF(180, 31));
}

void RootViewTest::notchViewShowsThePanelState()
{
    GeneralSettings general = generalSettingsKey().read(store());
    general.handleSize = QSizeF(185, 8);
    QVERIFY(generalSettingsKey().write(general, store()));

    PanelEnvironment panel(&store());
    TarvikState state(services_.scheduler);
    panel.setTarvik(&state);
    panel.setNotchSize(QSizeF(200, 30));
    ScreenInfo screen;
    screen.frame = QRect(0, 0, 1512, 982);
    RootViewLogic logic(panel, screen, store());
    auto container = ModelContainer::openInMemory();
    logic.setModelContainer(container.get());

    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Tarvik/App/qml/RootView.qml")));
    auto root = create(engine_, component, {{"logic", QVariant::fromValue(&logic)}});
    QVERIFY(root);
    auto* rootItem = qobject_cast<QQuickItem*>(root.get());
    rootItem->setSize(QSizeF(1512, 200));
    QCOMPARE(&Env::resolve(rootItem), &panel);

    auto* notchView = root->findChild<QQuickItem*>(QStringLiteral("notchView"));
    auto* notch = root->findChild<QQuickItem*>(QStringLiteral("notch"));
    QVERIFY(notchView && notch);
    QCOMPARE(qvariant_cast<QObject*>(notchView->property("viewModel")), logic.viewModel());
    auto* env = qobject_cast<Env*>(qmlAttachedPropertiesObject<Env>(notchView));
    QVERIFY(env);
    QCOMPARE(env->environment(), &panel);

    // Closed at the notch size, centred at the top of the panel.
    QCOMPARE(sizeOf(notch), QSizeF(200, 30));
    QCOMPARE(notch->x(), (1512 - 200) / 2.0);
    QCOMPARE(notch->y(), 0.0);
    QVERIFY(!root->findChild<QQuickItem*>(QStringLiteral("indicatorView")));

    // Open pages take the Nook's size (11 x 2 cells by default) below the notch.
    state.setMode(Mode::nook);
    QCOMPARE(sizeOf(notch), QSizeF(550, 130));
    state.setMode(Mode::tray);
    QCOMPARE(sizeOf(notch), QSizeF(550, 130));
    state.setMode(Mode::closed);
    QCOMPARE(sizeOf(notch), QSizeF(200, 30));

    // No notch on the screen: the handle stands in.
    panel.setNotchSize(QSizeF(0, 0));
    QCOMPARE(sizeOf(notch), QSizeF(185, 8));
    panel.setNotchSize(QSizeF(200, 30));

    state.setHidden(true);
    QVERIFY(notch->width() < 200);
    QVERIFY(notch->opacity() < 1);
    state.setHidden(false);

    // The indicator takes the closed notch's place, 86 pt wider than the notch.
    state.setIndicator(Indicator(Indicator::Kind::volume, 0.5));
    auto* indicator = root->findChild<QQuickItem*>(QStringLiteral("indicatorView"));
    QVERIFY(indicator && indicator->isVisible());
    QCOMPARE(indicator->width(), 286.0);
    QCOMPARE(notch->width(), 286.0);
    QVERIFY(notch->height() > 30);
    QVERIFY(root->findChild<QQuickItem*>(QStringLiteral("volumeIndicator")));

    // A settings write reaches the view; the view and its pointer model stay the same.
    QPointer<QQuickItem> sameView(notchView);
    state.setMode(Mode::nook);
    NookSettings nook = nookSettingsKey().read(store());
    nook.size = NookGrid::Size::cells(12, 3);
    QVERIFY(nookSettingsKey().write(nook, store()));
    QTRY_COMPARE(sizeOf(notch), QSizeF(600, 180));
    QVERIFY(sameView);
    QCOMPARE(qvariant_cast<QObject*>(notchView->property("viewModel")), logic.viewModel());

    QCOMPARE(qvariant_cast<QObject*>(logic.property("modelContext")), &container->mainContext());
}

QTEST_MAIN(RootViewTest)
#include "test_root_view.moc"
