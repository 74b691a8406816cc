// Glass buttons in real windows of the offscreen platform: groups and their models, the
// press and hover of a button under the mouse, the haptic, and the styles.
#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_button_group_root.h"
#include "glass/buttons/glass_button_item.h"
#include "glass/buttons/glass_button_services.h"
#include "glass/buttons/glass_button_skin.h"
#include "glass/buttons/glass_button_styles.h"
#include "glass/buttons/press_pointer_tracker.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "manual_frame_clock.h"
#include "platform/desktop_settings.h"
#include "platform/pointer_location.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Loads small QML scenes into exposed windows and checks how a button, its chrome and its group
// answer the mouse, settings and layout. initTestCase() points the global services at the
// fixture's fakes once; a scene test then calls load(), looks items up by objectName, and acts
// through synthetic mouse events or direct calls on the button item. Layout results reach the
// group root later and are awaited with QTRY macros, while engagement and hover are checked at
// once. cleanup() destroys the scene and restores the shared settings. The last test skips QML and
// paints a skin into an image.
TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Reports whatever position a test stores in `at`, in global coordinates. This lets a test
// disagree with the hover events, which the check for a doubtful hover end depends on.
class FakePointer final : public PointerLocation {
public:
    QPointF location() const override { return at; }
    QPointF at;
};

} // namespace

// The services receive raw addresses of the members below, so the fixture has to outlive every
// scene that uses them. Tests share these objects, and anything one changes must be restored in
// cleanup() or set anew by the test that needs it.
class GlassButtonsQmlTest : public QObject {
    Q_OBJECT
    QQmlEngine engine_;
    // Declared after the engine, so it goes before the engine does. The fakes that follow would be
    // destroyed before it, which is why cleanup() empties it after each test.
    std::unique_ptr<QObject> root_;
    UserDefaults store_;
    FakeHaptics haptics_;
    FakePointer pointer_;
    DesktopSettings desktop_;
    ManualClock clock_;
    ManualTimers timers_;

    // Null when no scene is loaded or the root is not a window, since qobject_cast passes null
    // through.
    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(root_.get()); }

    // Wraps `body` in a 400 x 200 window, so positions in a test's mouse events are window points.
    // Returns the content item, or null when the QML fails to compile or the window is not
    // exposed; callers wrap the call in QVERIFY to stop there.
    QQuickItem* load(const QByteArray& body)
    {
        QQmlComponent component(&engine_);
        // The source is given inline, so the URL need not name a real resource; it serves as the
        // base for relative references and appears in error messages.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tarvik.GlassButtons\nWindow {\n"
                          "width: 400; height: 200; visible: true\n" + body + "\n}",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        root_.reset(component.create());
        if (!root_) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // A window is neither laid out nor painted reliably before it is exposed, and the tests
        // below depend on both.
        if (!QTest::qWaitForWindowExposed(window()))
            return nullptr;
        return window()->contentItem();
    }

    template <typename T = QQuickItem>
    T* find(const char* name) const
    {
        // Searches the whole tree below the window by objectName and type, and gives null if
        // either does not match.
        return root_->findChild<T*>(QString::fromLatin1(name));
    }
    GlassButtonItem* button(const char* chrome) const
    {
        // The chrome exposes its C++ item as a QML property. The chrome itself must exist, because
        // the result of find() is used unchecked.
        return find(chrome)->property("button").value<GlassButtonItem*>();
    }
    // Polish and paint one frame.
    void frame() { QVERIFY(QTest::qWaitForWindowExposed(window())); QTest::qWait(20); }

private Q_SLOTS:
    void initTestCase()
    {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        GlassButtonServices::instance().install(&store_, &haptics_, &pointer_, nullptr);
        // Groups made from now on tick on the manual clock, which no test here advances, so
        // springs do not move in the background while a scene is being checked.
        GlassButtonServices::instance().setTickerSource(&clock_, timers_.factory());
        GlassEnvironment::instance().install(&desktop_, nullptr);
    }

    void cleanup()
    {
        // The scene goes first, so that no live button reacts to the settings being put back
        // below. Qt Test calls this after a failed test too.
        root_.reset();
        desktop_.setReduceMotion(false);
        // Undoes the disabled haptics of engageHaptic(), which would otherwise silence the haptic
        // in tests that run later.
        generalSettingsKey().write(GeneralSettings{}, store_);
        haptics_.alignments = 0;
    }

    void hostInsideAGroupAddsNoModel()
    {
        QVERIFY(load("GlassButtonGroupHost { objectName: 'outer'\n"
                     "  GlassButtonGroupHost { objectName: 'inner'\n"
                     "    Row { spacing: 8\n"
                     "      GlassButtonChrome { objectName: 'a'; width: 40; height: 28 }\n"
                     "      GlassButtonChrome { objectName: 'b'; width: 40; height: 28 } } } }"));
        auto* outer = find<GlassButtonGroupRoot>("outer");
        auto* inner = find<GlassButtonGroupRoot>("inner");
        // The outermost host owns the only model; the inner one finds itself inside a group, stays
        // inactive and has a null model. Both buttons therefore share the outer model and can act
        // on each other.
        QVERIFY(outer->isActive());
        QVERIFY(!inner->isActive());
        QVERIFY(!inner->model());
        QCOMPARE(button("a")->group(), outer->model());
        QCOMPARE(button("b")->group(), outer->model());
        // The chromes' own groups stay unused: one model and one ticker for all.
        int models = 0;
        for (auto* root : root_->findChildren<GlassButtonGroupRoot*>())
            models += root->isActive();
        QCOMPARE(models, 1);
        // Frames arrive after the scene has been shown, not during load(), hence the waiting form.
        // Panes are built from them and are awaited separately.
        QTRY_COMPARE(outer->frameCount(), 2);
        QTRY_COMPARE(outer->panes().size(), std::size_t(2));
        QCOMPARE(outer->panes()[0].rect.size(), QSizeF(40, 28));
    }

    void loneChromeMakesItsOwnGroup()
    {
        QVERIFY(load("GlassButtonChrome { objectName: 'lone'; x: 10; y: 10; width: 40; height: 28 }"));
        GlassButtonItem* item = button("lone");
        QVERIFY(item->group());
        QVERIFY(item->groupRoot());
        QTRY_COMPARE(item->groupRoot()->panes().size(), std::size_t(1));
        // The pane is in the group's own coordinates: the chrome sits at (10, 10) in the window,
        // yet its rectangle starts at (0, 0).
        QCOMPARE(item->groupRoot()->panes()[0].rect, QRectF(0, 0, 40, 28));
    }

    void sameIdentifierLaterWins()
    {
        QVERIFY(load("GlassButtonGroupRoot { objectName: 'root'; width: 200; height: 50\n"
                     "  Item { objectName: 'first'; width: 10; height: 10 }\n"
                     "  Item { objectName: 'second'; x: 50; width: 20; height: 10 } }"));
        auto* root = find<GlassButtonGroupRoot>("root");
        const QUuid id = QUuid::createUuid();
        root->registerButton(id, find("first"), 10, {});
        root->registerButton(id, find("second"), 10, {});
        QTRY_COMPARE(root->frames().size(), 1);
        // One entry remains for the shared identifier, and x = 50 with width 20 shows that it
        // belongs to the second item.
        QCOMPARE(root->frames().value(id).rect, QRectF(50, 0, 20, 10));
    }

    void disabledButtonHasNoGlass()
    {
        QVERIFY(load("AbstractButton { id: b; objectName: 'control'; width: 40; height: 28\n"
                     "  property bool on: true\n"
                     "  background: GlassButtonChrome { objectName: 'chrome'; pressed: b.down; active: b.on } }"));
        GlassButtonItem* item = button("chrome");
        QTRY_COMPARE(item->groupRoot()->frameCount(), 1);
        // Gives the button some state first; otherwise the check that deactivation removes it
        // would pass without proving anything.
        item->group()->movePointer(item->id(), {5, 5}, 28);
        QVERIFY(item->group()->hasState(item->id()));
        find("control")->setProperty("on", false);
        // The state has to be gone as soon as the property changes, so there is no waiting here.
        // The frame count follows with the next layout and is awaited.
        QVERIFY(!item->group()->hasState(item->id()));
        QTRY_COMPARE(item->groupRoot()->frameCount(), 0);
        auto* skin = root_->findChild<GlassButtonSkin*>();
        QCOMPARE(skin->opacity(), 0.0);
        // The centre of the 40 x 28 control, which itself is still enabled and goes down. The
        // inactive chrome must ignore that.
        QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(20, 14));
        QVERIFY(!item->engaged());
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(20, 14));
    }

    void pressDraggedOffAndReleasedOutside()
    {
        QVERIFY(load("AbstractButton { id: b; objectName: 'control'; x: 20; y: 20; width: 40; height: 28\n"
                     "  hoverEnabled: true\n"
                     "  background: GlassButtonChrome { objectName: 'chrome'; pressed: b.down } }"));
        GlassButtonItem* item = button("chrome");
        QSignalSpy hover(item, &GlassButtonItem::hoverChange);
        QTest::mouseMove(window(), QPoint(30, 30));
        QTRY_VERIFY(item->hovering());
        QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(item->engaged());
        QCOMPARE(haptics_.alignments, 1);
        // The press began where the pointer hovered.
        QCOMPARE(*item->group()->state(item->id()).origin, QPointF(10, 10));
        // Far outside the button, which covers x 20...60 and y 20...48. An AbstractButton is no
        // longer down once the pointer has left it, so the glass must stay engaged by following
        // the mouse itself until the release.
        QTest::mouseMove(window(), QPoint(150, 120));
        QVERIFY(item->engaged());
        QVERIFY(item->group()->state(item->id()).dragged);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(150, 120));
        QVERIFY(!item->engaged());
        QVERIFY(!item->hovering());
        // Told once of the hover, once of its end.
        QCOMPARE(hover.count(), 2);
        QCOMPARE(hover.at(0).at(0).toBool(), true);
        QCOMPARE(hover.at(1).at(0).toBool(), false);
        QCOMPARE(haptics_.alignments, 1);
        // Released: nothing watches the mouse any more.
        QVERIFY(!item->tracker()->isTracking());
    }

    void hoverEndWhileStillInsideIsDoubted()
    {
        QVERIFY(load("GlassButtonChrome { objectName: 'chrome'; x: 20; y: 20; width: 40; height: 28 }"));
        GlassButtonItem* item = button("chrome");
        QSignalSpy hover(item, &GlassButtonItem::hoverChange);
        item->hoverAt({5, 5});
        // A press made the tracker; the hover end comes while the pointer is still inside.
        item->setPressedOverride(true);
        item->setPressedOverride(false);
        pointer_.at = item->mapToGlobal(QPointF(10, 10));
        // The event says the hover is over, but the pointer still reports (10, 10) inside the
        // button. The item believes the pointer, keeps hovering and watches for the real exit.
        item->hoverEnded();
        QVERIFY(item->hovering());
        QVERIFY(item->tracker()->isWatchingExit());
        // Hover resuming disarms the watch; ending again re-arms it.
        item->hoverAt({6, 6});
        QVERIFY(!item->tracker()->isWatchingExit());
        item->hoverEnded();
        // Moved only after the second hoverEnded(), so that call was doubted as well and armed the
        // watch. checkExit() then finds the pointer 30 pt left of the button and ends the hover.
        pointer_.at = item->mapToGlobal(QPointF(-30, 10));
        item->tracker()->checkExit();
        QVERIFY(!item->hovering());
        QVERIFY(!item->tracker()->isWatchingExit());
        // One signal for the start and one for the real end; the two doubted ends and the resumed
        // hover were not announced.
        QCOMPARE(hover.count(), 2);
    }

    void engageHaptic_data()
    {
        QTest::addColumn<bool>("hapticsOff");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<int>("alignments");
        QTest::addColumn<bool>("engaged");
        // The two settings differ in reach: turning haptics off silences the feedback but the
        // button still engages, while reduce motion prevents the engage itself, and with it the
        // haptic.
        QTest::newRow("plays once") << false << false << 1 << true;
        QTest::newRow("haptics off") << true << false << 0 << true;
        QTest::newRow("reduce motion") << false << true << 0 << false;
    }
    void engageHaptic()
    {
        QFETCH(bool, hapticsOff);
        QFETCH(bool, reduceMotion);
        QFETCH(int, alignments);
        QFETCH(bool, engaged);
        GeneralSettings general;
        general.disableHaptics = hapticsOff;
        generalSettingsKey().write(general, store_);
        // The services learn of the written setting with a delay, so the press must wait until the
        // new value has arrived.
        QTRY_COMPARE(GlassButtonServices::instance().hapticsDisabled(), hapticsOff);
        desktop_.setReduceMotion(reduceMotion);
        QVERIFY(load("GlassButtonChrome { objectName: 'chrome'; width: 40; height: 28 }"));
        GlassButtonItem* item = button("chrome");
        item->setPressedOverride(true);
        QCOMPARE(item->engaged(), engaged);
        item->setPressedOverride(false);
        item->setPressedOverride(true); // still held: no second engage
        QCOMPARE(haptics_.alignments, alignments);
        if (reduceMotion)
            QVERIFY(!item->group()->hasState(item->id()));
    }

    void glassOrShrinkTellsTheChromeOnlyWithGlass_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::newRow("glass") << true;
        QTest::newRow("shrink") << false;
    }
    void glassOrShrinkTellsTheChromeOnlyWithGlass()
    {
        QFETCH(bool, glass);
        QVERIFY(load(QByteArray("GlassOrShrinkButtonStyle { objectName: 'style'; width: 40; height: 28; glass: ")
                     + (glass ? "true" : "false")
                     + "\n  contentItem: Item { GlassButtonChrome { objectName: 'chrome'; anchors.fill: parent } } }"));
        // With glass, the style passes its press on to the chrome inside its content. Without it
        // the style shrinks instead, and the chrome must stay idle even though the press lands on
        // it.
        QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(20, 14));
        QCOMPARE(button("chrome")->engaged(), glass);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(20, 14));
        QVERIFY(!button("chrome")->engaged());
    }

    void styleRules_data()
    {
        QTest::addColumn<double>("got");
        QTest::addColumn<double>("expected");
        QTest::newRow("shrink pressed") << GlassButtonStyles::shrinkScale(true, 0.85) << 0.85;
        QTest::newRow("shrink at 1 never shrinks") << GlassButtonStyles::shrinkScale(true, 1) << 1.0;
        QTest::newRow("shrink released") << GlassButtonStyles::shrinkScale(false, 0.85) << 1.0;
        QTest::newRow("glass never scales") << GlassButtonStyles::glassOrShrinkScale(true, true, 0.9) << 1.0;
        QTest::newRow("no glass shrinks") << GlassButtonStyles::glassOrShrinkScale(false, true, 0.9) << 0.9;
        // Pressing wins over hovering and the two are not added: -0.08, not -0.08 + 0.06 = -0.02.
        QTest::newRow("tile pressed and hovered") << GlassButtonStyles::tileBrightness(true, true) << -0.08;
        QTest::newRow("tile hovered") << GlassButtonStyles::tileBrightness(false, true) << 0.06;
        QTest::newRow("tile at rest") << GlassButtonStyles::tileBrightness(false, false) << 0.0;
        // The third argument is reduce motion, which keeps a pressed tile at full size.
        QTest::newRow("tile reduce motion") << GlassButtonStyles::tileScale(true, 0.8, true) << 1.0;
        QTest::newRow("tile pressed") << GlassButtonStyles::tileScale(true, 0.8, false) << 0.8;
        QTest::newRow("hugging ignores width")
            << GlassButtonStyles::widgetButtonSize(90, 28, true, 61).width() << 61.0;
        // A negative width stands for none given, so the height of 27 is used for both sides. The
        // content width of 61 counts only when hugging.
        QTest::newRow("no width is square") << GlassButtonStyles::widgetButtonSize(-1, 27, false, 61).width() << 27.0;
        QTest::newRow("darkening") << GlassButtonStyles::brightnessDownOpacity(true) << 0.05;
    }
    void styleRules()
    {
        QFETCH(double, got);
        QFETCH(double, expected);
        QCOMPARE(got, expected);
    }

    void bindStatesWritesOnlyChanges()
    {
        QVERIFY(load("BindStatesStyle { objectName: 'style'; width: 40; height: 28\n"
                     "  property int writes: 0\n"
                     "  onPressingWrite: value => writes += 1 }"));
        auto* style = find("style");
        // Creating the style must not write its initial state. Afterwards the press and the
        // release write once each, giving two.
        QCOMPARE(style->property("writes").toInt(), 0);
        QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(20, 14));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(20, 14));
        QCOMPARE(style->property("writes").toInt(), 2);
    }

    void widgetButtonSizes()
    {
        QVERIFY(load("Row { WidgetGlassButtonStyle { objectName: 'square'; buttonHeight: 27 }\n"
                     "  WidgetGlassButtonStyle { objectName: 'hug'; buttonHeight: 28; buttonWidth: 90; hugging: true\n"
                     "    Item { width: 61; height: 10 } } }"));
        // The square sets no width and takes its height for both sides. The hugging one also sets
        // a width of 90 but follows its 61 pt content.
        QCOMPARE(find("square")->size(), QSizeF(27, 27));
        QCOMPARE(find("hug")->size(), QSizeF(61, 28));
    }

    void neighboursLightLeaksOnlyOutsideItsOutline()
    {
        // A button at the origin with a partner right beside it, linked by an open bridge.
        GlassGroupDeps deps;
        deps.clock = &clock_;
        deps.makeTimer = timers_.factory();
        GlassButtonGroupModel model(deps);
        const QUuid own = QUuid::createUuid(), partner = QUuid::createUuid();
        model.movePointer(own, {10, 14}, 0);
        model.movePointer(partner, {10, 14}, 28);
        model.setEngaged(partner, true, 28);
        // Half a second of frames brings up the partner's press, which its light needs. step() is
        // called directly with its own times, so neither clock nor ticker takes part.
        for (int i = 0; i < 60; ++i)
            model.step(1.0 / 120, i / 120.0);
        GlassGooLink::Skin link;
        // The goo runs from x = 38, 2 pt inside this button's right edge at 40, across the 4 pt
        // gap to the partner's left edge at 44.
        link.half = {{38, 10}, {44, 10}, {44, 18}, {38, 18}};
        link.bridge = link.half;
        link.from = QPointF(40, 14);
        link.to = QPointF(44, 14);
        link.neck = 0.5;
        link.size = QSizeF(40, 28);
        link.partner = partner;
        link.partnerOrigin = QPointF(44, 0);
        link.partnerSize = QSizeF(40, 28);
        link.open = 1;
        model.gooSkins.insert(own, {link});
        // The partner's light is centred at its own (10, 14), 54 pt right of this button's
        // origin; this button's own light is off.
        QImage image(80 + 40, 28 + 40, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the alpha checks below need everything
        // unpainted to be 0.
        image.fill(Qt::transparent);
        {
            // Lives in its own block, so that painting has ended before the pixels are read.
            QPainter painter(&image);
            GlassSkinLook look;
            look.model = &model;
            look.id = own;
            look.height = 0;
            // The frame is the 40 x 28 button with a margin of 20 on each side. Button point (x,
            // y) is therefore pixel (20 + x, 20 + y), which is where the offsets in the checks
            // come from.
            paintGlassButtonSkin(painter, QRectF(0, 0, 80, 68), look);
        }
        // Lit in this button's goo, cut out where the partner's grown outline covers it.
        QVERIFY(qAlpha(image.pixel(20 + 39, 20 + 14)) > 0);
        // The partner starts at 44 but is pressed and has grown past 43, so that point belongs to
        // its own skin and must stay empty here.
        QCOMPARE(qAlpha(image.pixel(20 + 43, 20 + 14)), 0);
        // And fading away from the bridge.
        QVERIFY(qAlpha(image.pixel(20 + 2, 20 + 14)) < qAlpha(image.pixel(20 + 36, 20 + 14)));
    }
};

TARVIK_TEST_MAIN(GlassButtonsQmlTest)
#include "test_glass_buttons_qml.moc"
