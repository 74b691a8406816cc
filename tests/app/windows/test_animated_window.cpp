/*
 * Steps AnimatedWindow through its opening and closing flights on a fake clock, with a fake
 * picture of the window and frames played by hand. World supplies these parts through deps():
 * started() runs the clock and the event loop until the flight's window exists, then play() steps
 * the frames to the end. Clearing compositing or captureWorks, or leaving out the origin, leads to
 * the paths without a flight. The last test puts two windows into ExpandedNoteWindows and follows
 * which one controls the shared manager and the activation policy. The windows keep callbacks into
 * World, so it has to be declared before them.
 */
#include "app/windows/animated_window.h"
#include "app/windows/expanded_note_window.h"
#include "app/windows/snapshot_picture.h"
#include "fake_scheduler.h"
#include "ui-kit/frame_pump.h"
#include "platform/app_presence.h"
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_NotesPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Frames the test plays by hand.
class HandPump final : public FramePump {
public:
    // The pump is owned by the window, so it writes its own address into the slot to let the test
    // reach it. Making a newer pump simply overwrites the slot.
    HandPump(Tick tick, HandPump** slot) : FramePump(std::move(tick)), slot_(slot) { *slot_ = this; }
    ~HandPump() override
    {
        // A newer pump may have taken the slot before this one is destroyed; clearing it without
        // the check would lose the live pump.
        if (*slot_ == this)
            *slot_ = nullptr;
    }
    // Requests for a frame are ignored, so the animation moves just when the test calls step().
    void invalidate() override {}

private:
    HandPump** slot_;
};

class FakePresence final : public AppPresence {
public:
    void setActivationPolicy(Policy p) override { policy = p; }
    Policy activationPolicy() const override { return policy; }
    Policy policy = Policy::accessory;
};

// The lambdas handed out by deps() capture this, so a World must stay where it is and outlive each
// window made from it. They read the flags when called, not when deps() runs.
struct World {
    FakeScheduler clock;
    QQmlEngine engine;
    bool compositing = true;
    bool captureWorks = true;
    HandPump* pump = nullptr;
    QStringList log;

    World() { engine.addImportPath(QStringLiteral("qrc:/")); }

    AnimatedWindow::Deps deps()
    {
        AnimatedWindow::Deps d;
        d.clock = &clock;
        d.engine = &engine;
        d.compositing = [this](QScreen*) { return compositing; };
        d.pumps = [this](QQuickWindow*, std::function<void()> tick) {
            return std::unique_ptr<FramePump>(new HandPump(std::move(tick), &pump));
        };
        // A null image stands for a failed capture. Otherwise the picture is one opaque colour in
        // the window's size, which is all the flight needs.
        d.capture = [this](QQuickWindow* w) {
            if (!captureWorks)
                return QImage();
            QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkCyan);
            return image;
        };
        return d;
    }

    // The default origin gives the window a point to fly from; std::nullopt makes a window without
    // one. The two callbacks write to the same log, so their order can be compared as a list.
    std::unique_ptr<AnimatedWindow> make(std::optional<QPointF> origin = QPointF(700, 0))
    {
        auto window = std::make_unique<QQuickWindow>();
        window->resize(400, 300);
        auto animated = std::make_unique<AnimatedWindow>(std::move(window), nullptr, origin, deps());
        animated->whileClosing = [this] { log << "whileClosing"; };
        animated->onClose = [this] { log << "onClose"; };
        return animated;
    }

    // Until the picture is taken and its transition runs.
    bool started(AnimatedWindow& w)
    {
        // Taking the picture needs both the fake clock and Qt's event loop, so each round serves
        // both and then sleeps 5 ms. The limit of 200 rounds turns a flight that never starts into
        // a failed check, not a hang.
        for (int i = 0; i < 200 && !w.transitionWindow(); ++i) {
            clock.runPending();
            QCoreApplication::processEvents();
            if (!w.transitionWindow())
                QTest::qWait(5);
        }
        return w.transitionWindow() && pump;
    }

    // Plays the transition to its end, frame by frame.
    void play(AnimatedWindow& w)
    {
        // The clock moves before the step, so each frame sees a later time than the last. The pump
        // is tested every round because its destruction at the end of the flight sets the pointer
        // to null. A thousand frames are about 16.7 s on the fake clock, a bound for a flight that
        // never settles.
        for (int i = 0; i < 1000 && w.isTransitioning() && pump; ++i) {
            clock.advance(1.0 / 60.0);
            pump->step();
        }
    }
};

} // namespace

class TestAnimatedWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensThroughThePictureAndClosesInOrder()
    {
        World w;
        auto animated = w.make();
        animated->showAnimated();
        QVERIFY(w.started(*animated));
        // While the picture flies, the real window is fully transparent, so the two are not seen
        // at once; the end of the flight brings its opacity back to 1.
        QCOMPARE(animated->window()->opacity(), 0.0);
        const QRect frame = animated->window()->geometry();
        QCOMPARE(frame.center().x(), animated->visibleFrame().toRect().center().x());

        // A close asked for while opening is dropped.
        animated->close();
        QVERIFY(w.log.isEmpty());
        const double startOpacity = animated->picture()->opacity();
        w.clock.advance(0.1);
        w.pump->step();
        QVERIFY(animated->picture()->opacity() > startOpacity);

        QSignalSpy finished(animated.get(), &AnimatedWindow::transitionFinished);
        w.play(*animated);
        QCOMPARE(finished.count(), 1);
        // The signal's argument is false for an opening.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!animated->transitionWindow());
        QCOMPARE(animated->window()->opacity(), 1.0);
        QVERIFY(animated->window()->isVisible());
        QVERIFY(w.log.isEmpty());

        // A window close (title bar, shortcut) goes through the flight back.
        animated->window()->close();
        QVERIFY(w.started(*animated));
        // whileClosing is called by the time the flight back is running, onClose not before it has
        // ended. Until then the window stays visible.
        QCOMPARE(w.log, QStringList{"whileClosing"});
        QVERIFY(animated->window()->isVisible());
        w.play(*animated);
        QCOMPARE(w.log, (QStringList{"whileClosing", "onClose"}));
        QVERIFY(!animated->window()->isVisible());
        QVERIFY(!animated->transitionWindow());
    }

    // Without compositing there is no flight in either direction. The checks follow directly, with
    // no clock or event loop in between, so show and close must both finish within the call.
    void withoutACompositorShowsAndClosesPlainly()
    {
        World w;
        w.compositing = false;
        auto animated = w.make();
        animated->showAnimated();
        QVERIFY(animated->window()->isVisible());
        QVERIFY(!animated->isTransitioning());
        QCOMPARE(animated->window()->opacity(), 1.0);
        animated->close();
        QCOMPARE(w.log, (QStringList{"whileClosing", "onClose"}));
        QVERIFY(!animated->window()->isVisible());
    }

    void aFailedPictureNeverStrandsTheWindow()
    {
        World w;
        w.captureWorks = false;
        auto animated = w.make();
        QSignalSpy finished(animated.get(), &AnimatedWindow::transitionFinished);
        animated->showAnimated();
        // The comma expression runs the fake scheduler on each retry, since QTRY_VERIFY by itself
        // serves only Qt's event loop. transitionFinished comes even when no picture could be
        // taken, so whoever waits for it is not left hanging.
        QTRY_VERIFY((w.clock.runPending(), finished.count() == 1));
        QVERIFY(!animated->isTransitioning());
        QVERIFY(animated->window()->isVisible());
        QCOMPARE(animated->window()->opacity(), 1.0);

        // The close is not refused: it closes at once, callbacks in order.
        animated->close();
        QTRY_VERIFY((w.clock.runPending(), finished.count() == 2));
        QCOMPARE(w.log, (QStringList{"whileClosing", "onClose"}));
        QVERIFY(!animated->window()->isVisible());
        // The opacity is back at 1 even on the hidden window, so showing it again would not give
        // an invisible one.
        QCOMPARE(animated->window()->opacity(), 1.0);
    }

    void withoutAnOriginTheWindowShowsAtOnce()
    {
        World w;
        // Compositing and capture both work here, so the missing origin alone is what skips the
        // flight.
        auto animated = w.make(std::nullopt);
        animated->showAnimated();
        QVERIFY(animated->window()->isVisible());
        QVERIFY(!animated->isTransitioning());
    }

    void aSecondNoteWindowOwnsTheManager()
    {
        World w;
        // Turning compositing off makes each open and close finish within its call, so the state
        // can be checked on the next line.
        w.compositing = false;
        ExpandedNoteManager manager;
        FakePresence presence;
        int restores = 0;
        ExpandedNoteWindows::Deps deps;
        deps.engine = &w.engine;
        deps.manager = &manager;
        deps.viewManager = &manager;
        deps.presence = &presence;
        deps.animation = w.deps();
        deps.background = QColor(34, 33, 30);
        deps.text = Qt::white;
        // The program's rule: accessory once no note window is the controller.
        ExpandedNoteWindows* windowsPtr = nullptr;
        // The rule has to ask the windows object, which is itself built from these deps. The
        // lambda therefore captures the pointer variable by reference, and it is filled in right
        // after construction, before the first window can close.
        deps.restoreAccessoryPolicy = [&] {
            ++restores;
            if (!windowsPtr->controller())
                presence.setActivationPolicy(AppPresence::Policy::accessory);
        };
        // Declared after the manager and the presence it points to, and so destroyed before them.
        ExpandedNoteWindows windows(std::move(deps));
        windowsPtr = &windows;
        Note first({}, {}, QStringLiteral("one"), {}, {});
        Note second({}, {}, QStringLiteral("two"), {}, {});

        manager.setIsExpanded(true);
        windows.open(&first, nullptr, true);
        QCOMPARE(windows.openCount(), std::size_t(1));
        AnimatedWindow* one = windows.controller();
        QVERIFY(one && one->window()->isVisible());
        QCOMPARE(presence.policy, AppPresence::Policy::regular);
        // The toolbar strip sits above the note and adds to the window's height.
        const QList<QQuickItem*> items = one->window()->contentItem()->childItems();
        QVERIFY(!items.isEmpty());
        QQuickItem* view = items.first();
        // The implicit height is cut to whole pixels for the window, while the note itself keeps
        // its exact height and starts below the strip.
        QCOMPARE(one->window()->height(), int(view->implicitHeight()) + ExpandedNoteWindows::toolbarHeight);
        QCOMPARE(view->y(), double(ExpandedNoteWindows::toolbarHeight));
        QCOMPARE(view->height(), view->implicitHeight());

        windows.open(&second, nullptr, false);
        AnimatedWindow* two = windows.controller();
        QVERIFY(two && two != one);
        QVERIFY(one->window()->isVisible());

        // The first window's close leaves the second one's state alone.
        one->close();
        QCOMPARE(windows.controller(), two);
        QVERIFY(manager.isExpanded());
        // The restore callback has already run for the first window, but a controller still
        // exists, so the policy stays regular.
        QCOMPARE(presence.policy, AppPresence::Policy::regular);
        QCOMPARE(windows.openCount(), std::size_t(1));

        two->close();
        QVERIFY(!windows.controller());
        QVERIFY(!manager.isExpanded());
        QCOMPARE(presence.policy, AppPresence::Policy::accessory);
        // One call for each closed window; just the second found no controller left.
        QCOMPARE(restores, 2);
    }
};

TARVIK_TEST_MAIN(TestAnimatedWindow)
#include "test_animated_window.moc"
