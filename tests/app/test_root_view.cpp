// The root view: in a real QML engine the notch view shows the panel's state and keeps
// its pointer model; the dynamic-range rules and the screen's facts.
#include "settings-model/model_container.h"
#include "panel/panel_environment.h"
#include "app/shared_instances.h"
#include "app/qml_engine.h"
#include "app/root_view.h"
#include "panel/tarvik_state.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_shape_presenter.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "platform/pointer_location.h"
#include "qml_objects.h"
#include "test_services.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;
using tarvik::testing::create;
using Mode = TarvikState::NotchMode;
using DynamicRange = RootViewLogic::DynamicRange;

namespace {

QSizeF sizeOf(const QQuickItem* item)
{
    return QSizeF(item->width(), item->height());
}

ScreenInfo screenWithHeadroom(double headroom)
{
    ScreenInfo info;
    info.key = QStringLiteral("A");
    info.frame = QRect(0, 0, 1512, 982);
    info.edrHeadroom = headroom;
    return info;
}

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT
    TestServices services_;
    QQmlEngine engine_;

    CursorPointerLocation cursor_;

    UserDefaults& store() { return *services_.defaults; }
    NotchViewModel* pointerModel()
    {
        return new NotchViewModel(
            NotchViewModel::Collaborators{{&services_.scheduler, &cursor_, nullptr, nullptr, nullptr, {}}, {}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        installSharedInstances(Services::current());
        setUpQmlEngine(engine_);
    }
    void notchViewShowsThePanelState();
    void dynamicRangeDecision_data();
    void dynamicRangeDecision();
    void screenSupportsEDR_data();
    void screenSupportsEDR();
    void rootViewFollowsTheLookAndKeepsItsPointerModel();
    void notchShapeFollowsTheIntroKey();
};

void RootViewTest::notchViewShowsThePanelState()
{
    GeneralSettings general = generalSettingsKey().read(store());
    general.handleSize = QSizeF(185, 8);
    QVERIFY(generalSettingsKey().write(general, store()));

    PanelEnvironment panel(&store(), panelEnvironmentDefaults());
    TarvikState state(services_.scheduler, store(), nullptr);
    panel.setTarvik(&state);
    panel.setNotchSize(QSizeF(200, 30));
    ScreenInfo screen;
    screen.frame = QRect(0, 0, 1512, 982);
    RootViewLogic logic(panel, screen, store(), pointerModel());
    auto container = ModelContainer::openInMemory();
    logic.setModelContainer(container.get());

    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Tarvik/App/qml/RootView.qml")));
    // The panel's own objects are handed in at creation; a panel without a window has no
    // pointer gestures or bridge.
    PanelEnvironment* content = PanelEnvironment::derivedFrom(panel, &panel);
    auto root = create(engine_, component,
                       {{"logic", QVariant::fromValue(&logic)},
                        {"notchEnvironment", QVariant::fromValue(content)},
                        {"gestures", QVariant::fromValue<QObject*>(nullptr)},
                        {"bridge", QVariant::fromValue<QObject*>(nullptr)}});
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

    QVERIFY(logic.controller());
    QCOMPARE(qvariant_cast<QObject*>(notchView->property("controller")), logic.controller());
    QCOMPARE(qvariant_cast<QObject*>(notchView->property("notchEnvironment")), content);

    // Closed at the notch size (and the glass look's one point on top), centred at the top.
    QCOMPARE(sizeOf(notch), QSizeF(200, 31));
    QCOMPARE(notch->x(), (1512 - 200) / 2.0);
    QCOMPARE(notch->y(), 0.0);
    QVERIFY(!root->findChild<QQuickItem*>(QStringLiteral("indicatorView")));

    // Open pages take their page's size with the content padding around it: the default
    // Nook row (media, Shortcuts, mirror) is 12 cells wide, the tray (11 cells) as wide as
    // that row; both as tall as the Nook's two rows.
    state.setMode(Mode::nook);
    QCOMPARE(sizeOf(notch), QSizeF(600 + 2 * 48, 155 + 48 + 1));
    state.setMode(Mode::tray);
    QCOMPARE(sizeOf(notch), QSizeF(600 + 2 * 48, 155 + 48 + 1));
    state.setMode(Mode::closed);
    QCOMPARE(sizeOf(notch), QSizeF(200, 31));

    // No notch on the screen: the handle stands in.
    panel.setNotchSize(QSizeF(0, 0));
    QCOMPARE(sizeOf(notch), QSizeF(185, 9));
    panel.setNotchSize(QSizeF(200, 30));

    // The hidden flag reaches the top bar.
    auto* topBar = root->findChild<QQuickItem*>(QStringLiteral("glassTopBar"));
    QVERIFY(topBar);
    state.setHidden(true);
    QVERIFY(topBar->property("isHidden").toBool());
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
    state.setIndicator(std::nullopt);
    state.setMode(Mode::nook);
    NookSettings nook = nookSettingsKey().read(store());
    nook.size = NookGrid::Size::cells(12, 3);
    QVERIFY(nookSettingsKey().write(nook, store()));
    QTRY_COMPARE(sizeOf(notch), QSizeF(600 + 2 * 48, 30 + 150 + 25 + 48 + 1));
    QVERIFY(sameView);
    QCOMPARE(qvariant_cast<QObject*>(notchView->property("viewModel")), logic.viewModel());

    QCOMPARE(qvariant_cast<QObject*>(logic.property("modelContext")), &container->mainContext());
}

void RootViewTest::dynamicRangeDecision_data()
{
    QTest::addColumn<bool>("transluscent");
    QTest::addColumn<bool>("intro");
    QTest::addColumn<DynamicRange>("expected");
    QTest::newRow("glass, intro") << true << true << DynamicRange::high;
    QTest::newRow("glass, no intro") << true << false << DynamicRange::high;
    QTest::newRow("classic, intro") << false << true << DynamicRange::high;
    QTest::newRow("classic, no intro") << false << false << DynamicRange::standard;
}

void RootViewTest::dynamicRangeDecision()
{
    QFETCH(bool, transluscent);
    QFETCH(bool, intro);
    QFETCH(DynamicRange, expected);
    QCOMPARE(RootViewLogic::allowedDynamicRange(transluscent, intro), expected);
}

void RootViewTest::screenSupportsEDR_data()
{
    QTest::addColumn<double>("headroom");
    QTest::addColumn<bool>("supports");
    QTest::newRow("standard screen, 1.0") << 1.0 << false;
    QTest::newRow("just above 1.0") << 1.0001 << true;
    QTest::newRow("1.5") << 1.5 << true;
    QTest::newRow("below 1") << 0.5 << false;
}

void RootViewTest::screenSupportsEDR()
{
    QFETCH(double, headroom);
    QFETCH(bool, supports);
    QCOMPARE(RootViewLogic::screenSupportsEDR(headroom), supports);

    // The root view hands the answer to its panel.
    PanelEnvironment panel(&store(), panelEnvironmentDefaults());
    RootViewLogic root(panel, screenWithHeadroom(headroom), store(), pointerModel());
    QCOMPARE(panel.screenSupportsEDR(), supports);
    root.setScreen(screenWithHeadroom(supports ? 1.0 : 2.0));
    QCOMPARE(panel.screenSupportsEDR(), !supports);
}

void RootViewTest::rootViewFollowsTheLookAndKeepsItsPointerModel()
{
    GeneralSettings glass = generalSettingsKey().read(store());
    glass.transluscent = true;
    QVERIFY(generalSettingsKey().write(glass, store()));
    QVERIFY(introKey().write(false, store()));

    PanelEnvironment panel(&store(), panelEnvironmentDefaults());
    RootViewLogic root(panel, screenWithHeadroom(1.0), store(), pointerModel());
    NotchViewModel* model = root.viewModel();
    QVERIFY(model);
    QCOMPARE(root.allowedDynamicRange(), DynamicRange::high);

    // The look switched off after the introduction: standard at once, announced once.
    QSignalSpy range(&root, &RootViewLogic::allowedDynamicRangeChanged);
    GeneralSettings classic = glass;
    classic.transluscent = false;
    QVERIFY(generalSettingsKey().write(classic, store()));
    QTRY_COMPARE(root.allowedDynamicRange(), DynamicRange::standard);
    QCOMPARE(range.count(), 1);

    // The introduction still to be shown lifts it again.
    QVERIFY(introKey().write(true, store()));
    QTRY_COMPARE(root.allowedDynamicRange(), DynamicRange::high);
    QCOMPARE(range.count(), 2);

    NookSettings nook = nookSettingsKey().read(store());
    nook.enabled = !nook.enabled;
    QVERIFY(nookSettingsKey().write(nook, store()));
    QTRY_VERIFY(panel.nookSettings() == nook);
    QCOMPARE(root.viewModel(), model);
}

// The introduction still to be shown reaches the notch's outline as it changes.
void RootViewTest::notchShapeFollowsTheIntroKey()
{
    QVERIFY(introKey().write(true, store()));
    PanelEnvironment panel(&store(), panelEnvironmentDefaults());
    TarvikState state(services_.scheduler, store(), nullptr);
    panel.setTarvik(&state);
    RootViewLogic logic(panel, screenWithHeadroom(1.0), store(), pointerModel());
    NotchShapePresenter* shape = logic.controller()->shape();
    QVERIFY(shape->inputs().introKey);
    QVERIFY(introKey().write(false, store()));
    QTRY_VERIFY(!shape->inputs().introKey);
}

TARVIK_TEST_MAIN(RootViewTest)
#include "test_root_view.moc"
