// Qt Quick Test cases of the notch view's wiring, over a fixture that makes the panel's
// C++ objects on fake services.
#include "media/views/media_views_rig.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_view_controller.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "settings-model/general_settings.h"
#include "platform/pointer_location.h"
#include "installed_fakes.h"
#include "test_services.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Gives QML test cases a C++ object through which they build a notch panel's model, environment
// and controller on fake services, push changes into them and read back the areas that were
// reported. A test makes the model and the environment first and passes both to makeController.
// The models, states and controllers share one scheduler, so delayed work happens when a test
// moves that clock. The setup object creates the fixture, registers it as a QML singleton and
// drops it after the last test. These imports link in the static QML modules.
Q_IMPORT_QML_PLUGIN(Tarvik_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NotchViewPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_LiveActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NookPlugin)

using namespace tarvik;

namespace {

// Reports a fixed point far outside the 800 by 982 screen given to the controller, so the
// machine's real mouse cannot count as hovering and change a result.
class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-500, -500}; }
};

} // namespace

// Makes what a panel hands its notch view and reads back what the view reported.
class Fixture : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QObject* makeModel()
    {
        models_.push_back(std::make_unique<NotchViewModel>(
            NotchViewModel::Collaborators{{&services_.scheduler, &pointer_, nullptr, nullptr, nullptr, {}}, {}}));
        return kept(models_.back().get());
    }
    // A panel environment with its own notch state.
    Q_INVOKABLE QObject* makeEnvironment()
    {
        // The state comes first because the environment is handed a plain pointer to it; keeping
        // both in the fixture's vectors holds that pointer good until the fixture goes.
        states_.push_back(std::make_unique<TarvikState>(services_.scheduler, *services_.defaults, nullptr));
        environments_.push_back(std::make_unique<PanelEnvironment>(services_.defaults.get()));
        environments_.back()->setTarvik(states_.back().get());
        environments_.back()->setNotchSize(QSizeF(185, 32));
        return kept(environments_.back().get());
    }
    // The panel's controller over them, on a screen 800 wide; values jump (no frames).
    Q_INVOKABLE QObject* makeController(QObject* model, QObject* environment)
    {
        // Both arguments must come from makeModel and makeEnvironment: the controller is built
        // over references to the model, the environment and the environment's state, so none of
        // them may be null here.
        auto* m = qobject_cast<NotchViewModel*>(model);
        auto* env = qobject_cast<PanelEnvironment*>(environment);
        NotchViewController::Collaborators c;
        c.scheduler = &services_.scheduler;
        c.screenFrame = QRectF(0, 0, 800, 982);
        c.makePump = [](FramePump::Tick) { return std::unique_ptr<FramePump>(); };
        controllers_.push_back(std::make_unique<NotchViewController>(*m, *env->tarvik(), *env, std::move(c)));
        return kept(controllers_.back().get());
    }
    Q_INVOKABLE void setNotchSize(QObject* environment, double width, double height)
    {
        if (auto* env = qobject_cast<PanelEnvironment*>(environment))
            env->setNotchSize(QSizeF(width, height));
    }
    // The Nook without its media widget, so the open bar has its own player.
    Q_INVOKABLE void dropMediaWidget(QObject* environment)
    {
        auto* env = qobject_cast<PanelEnvironment*>(environment);
        if (!env)
            return;
        // Works on a copy and writes it back through the setter. Erasing is by value: a list
        // without the media widget stays as it is.
        NookSettings nook = env->nookSettings();
        std::erase(nook.enabledWidgets, NookWidget::media);
        env->setNookSettings(nook);
    }
    Q_INVOKABLE void showIndicator(QObject* environment, double value)
    {
        if (auto* env = qobject_cast<PanelEnvironment*>(environment))
            env->tarvik()->setIndicator(Indicator(Indicator::Kind::volume, value));
    }
    Q_INVOKABLE void showQuickPeek(QObject* environment, const QString& text)
    {
        if (auto* env = qobject_cast<PanelEnvironment*>(environment)) {
            TarvikState::QuickPeek peek;
            peek.icon = QStringLiteral("tray.fill");
            peek.text = text;
            env->tarvik()->showQuickPeeks(TarvikState::QuickPeeks{peek});
        }
    }
    Q_INVOKABLE QStringList dropTargets(QObject* model) const
    {
        auto* m = qobject_cast<NotchViewModel*>(model);
        return m ? m->targetsCoords().keys() : QStringList();
    }
    Q_INVOKABLE void setMode(QObject* environment, const QString& mode)
    {
        // A name that matches no mode falls back to closed, whereas swapTab falls back to the
        // nook, so a misspelt name in a QML test shows up as the wrong page and not as an error.
        if (auto* env = qobject_cast<PanelEnvironment*>(environment))
            env->tarvik()->setMode(TarvikState::notchModeFromRawValue(mode).value_or(NotchMode::closed));
    }
    Q_INVOKABLE void setGlass(QObject* environment, bool glass)
    {
        if (auto* env = qobject_cast<PanelEnvironment*>(environment)) {
            GeneralSettings general = env->generalSettings();
            general.transluscent = glass;
            env->setGeneralSettings(general);
        }
    }
    // A page swap begun by a tab: the direction first, the page on the next turn.
    Q_INVOKABLE void swapTab(QObject* environment, const QString& to)
    {
        if (auto* env = qobject_cast<PanelEnvironment*>(environment)) {
            env->tarvik()->swapTab(TarvikState::notchModeFromRawValue(to).value_or(NotchMode::nook),
                                   AnimationSpec::of(Spring{0.5, 0.625}));
            // Runs the queued turn straight away, so the page has changed by the time QML gets
            // control back. Without it the test would see the direction set and the old page still
            // showing.
            services_.scheduler.runPending();
        }
    }
    Q_INVOKABLE void setTabSwapDir(QObject* environment, double direction)
    {
        if (auto* env = qobject_cast<PanelEnvironment*>(environment))
            env->tarvik()->setTabSwapDir(direction);
    }
    Q_INVOKABLE void setTabSwipe(QObject* model, double offset)
    {
        if (auto* m = qobject_cast<NotchViewModel*>(model))
            m->gestures().setTabSwipe(offset);
    }
    Q_INVOKABLE void setPanCounter(QObject* model, int counter)
    {
        if (auto* m = qobject_cast<NotchViewModel*>(model))
            m->setPanGestureCounter(counter);
    }
    // Moves the program's clock on.
    Q_INVOKABLE void advance(double seconds) { services_.scheduler.advance(seconds); }
    Q_INVOKABLE void setScaleDown(QObject* model, double scale)
    {
        if (auto* m = qobject_cast<NotchViewModel*>(model))
            m->setScaleDown(scale);
    }
    // A scrub at `expansion`, still under the fingers.
    Q_INVOKABLE void scrub(QObject* model, double expansion)
    {
        if (auto* m = qobject_cast<NotchViewModel*>(model)) {
            m->gestures().setIsScrubActive(true);
            m->gestures().setScrubExpansion(expansion);
        }
    }
    Q_INVOKABLE QVariant closedArea(QObject* model) const
    {
        auto* m = qobject_cast<NotchViewModel*>(model);
        // An unset area or a wrong object gives an invalid QVariant, which QML sees as undefined;
        // an area that is reported but empty still arrives as a rectangle, so the two can be told
        // apart.
        return m && m->hover().closedHoverRect() ? QVariant(m->hover().closedHoverRect()->rect) : QVariant();
    }
    Q_INVOKABLE QVariant openArea(QObject* model) const
    {
        auto* m = qobject_cast<NotchViewModel*>(model);
        return m && m->hover().openHoverRect() ? QVariant(m->hover().openHoverRect()->rect) : QVariant();
    }

private:
    // Objects handed to QML stay the fixture's: QML would collect them otherwise.
    static QObject* kept(QObject* object)
    {
        // Without this the engine could delete an object that a unique_ptr in the vectors below
        // also deletes.
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    }

    // Members are destroyed from the bottom up: controllers go before the environments, states and
    // models they refer to, and the services go last. Keep this order when adding a member.
    tarvik::testing::TestServices services_;
    tarvik::testing::InstalledFakes installed_{services_};
    StillPointer pointer_;
    std::vector<std::unique_ptr<NotchViewModel>> models_;
    std::vector<std::unique_ptr<TarvikState>> states_;
    std::vector<std::unique_ptr<PanelEnvironment>> environments_;
    std::vector<std::unique_ptr<NotchViewController>> controllers_;
};

// The fixture lives from the application's start to the end of the tests, while the
// application still runs.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { fixture_ = std::make_unique<Fixture>(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // Static modules live in the resources.
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Registers a plain pointer, so the fixture must already exist; Qt Quick Test calls
        // applicationAvailable before qmlEngineAvailable, which gives that order.
        qmlRegisterSingletonInstance("Tarvik.TestFixture", 1, 0, "Fixture", fixture_.get());
        qmlRegisterSingletonInstance("Tarvik.TestFixture", 1, 0, "MediaTest", &testing::MediaViewsRig::instance());
    }
    void cleanupTestCase() { fixture_.reset(); }

private:
    std::unique_ptr<Fixture> fixture_;
};

QUICK_TEST_MAIN_WITH_SETUP(notch_view, Setup)
#include "qml_tests.moc"
