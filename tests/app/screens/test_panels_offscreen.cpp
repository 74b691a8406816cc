// Real panels on three configured screens: one per screen, at the top of each, each with
// its own state and root view.
#include "app/shared_instances.h"
#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "panel/tarvik_state.h"
#include "app/windows_manager.h"
#include "app/windows/expanded_note_window.h"
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"
#include "platform/screen_provider.h"
#include "test_services.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

// A manager is built on three real offscreen screens and its kits are compared with the screens
// they belong to. The first test covers placement, separate state and replacement on a rebuild;
// the second opens note windows through the callback that the manager installs and checks which
// screen they land on. Both put a real screen provider into a copy of the current services before
// the manager exists, since the kits are built from it.
class PanelsOffscreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onePanelPerScreenAtTheTop()
    {
        QCOMPARE(QGuiApplication::screens().size(), 3);
        TestServices services;
        QtScreenProvider screens;
        Services s = Services::current();
        s.screens = &screens;
        Services::install(s);
        installSharedInstances(s);

        WindowsManager manager;
        const auto& kits = manager.displayKits();
        QCOMPARE(kits.size(), std::size_t(3));
        // Equal pointers collapse in a set, so three entries at the end prove that no two kits
        // share a state.
        QSet<TarvikState*> states;
        for (const auto& kit : kits) {
            QVERIFY(kit->window);
            QVERIFY(kit->window->isVisible());
            QCOMPARE(kit->window->screen(), kit->screen.screen);
            const QRect frame = kit->screen.frame;
            // The panel starts one pixel above the screen and is 500 high: a 1920 x 1080 frame at
            // the origin gives (0, -1, 1920, 500).
            QCOMPARE(kit->window->geometry(), QRect(frame.x(), frame.y() - 1, frame.width(), 500));
            QVERIFY(kit->rootView);
            QVERIFY(kit->rootView->findChild<QQuickItem*>("notch"));
            states.insert(kit->tarvik.get());
            QCOMPARE(kit->notchSize, QSizeF(0, 0)); // ordinary screens have no notch
        }
        QCOMPARE(states.size(), 3);

        // The notch of one screen shows that screen's state only.
        auto* notchA = kits[0]->rootView->findChild<QQuickItem*>("notch");
        auto* notchB = kits[1]->rootView->findChild<QQuickItem*>("notch");
        const double closedHeight = notchA->height();
        kits[0]->tarvik->setMode(TarvikState::NotchMode::nook);
        // Waiting for the first notch to grow comes before the second is compared; otherwise the
        // second could pass simply because nothing had moved yet.
        QTRY_VERIFY(notchA->height() > closedHeight);
        QCOMPARE(notchB->height(), closedHeight);

        // A rebuild replaces every panel.
        QPointer<QWindow> oldWindow(kits[0]->window.get());
        manager.rebuildDisplayKits();
        // The QPointer turns null when its window is destroyed, so the old window has to be gone
        // by the time the rebuild returns.
        QVERIFY(!oldWindow);
        QCOMPARE(manager.displayKits().size(), std::size_t(3));
        Services::install(s);
    }

    void noteWindowsOpenOnTheAskingPanelsScreen()
    {
        TestServices services;
        QtScreenProvider screens;
        Services s = Services::current();
        s.screens = &screens;
        Services::install(s);
        installSharedInstances(s);
        WindowsManager manager;
        const auto& kits = manager.displayKits();
        QCOMPARE(kits.size(), std::size_t(3));
        // Pictures of a panel find its window through the state it shows.
        QCOMPARE(manager.notchPanelWindow(kits[2]->tarvik.get()), static_cast<QWindow*>(kits[2]->window.get()));
        QCOMPARE(manager.notchPanelWindow(nullptr), static_cast<QWindow*>(nullptr));

        Note note({}, {}, QStringLiteral("print(1)"), {}, {});
        ExpandedNoteManager& notes = manager.expandedNoteManager();
        QVERIFY(notes.openWindow);

        notes.openWindow(&note, kits[1]->id, true);
        QVERIFY(manager.hasExpandedNoteWindow());
        AnimatedWindow* window = manager.expandedNoteWindows()->controller();
        QCOMPARE(window->window()->screen(), kits[1]->screen.screen);
        const QRect visible = kits[1]->screen.screen->availableGeometry();
        QCOMPARE(window->window()->geometry().center().x(), visible.center().x());
        // value() gives an empty string for an index out of range, so an empty call list fails the
        // comparison instead of asserting.
        QCOMPARE(services.appPresence.calls.value(services.appPresence.calls.size() - 1), QStringLiteral("regular"));

        // A kit that is gone (a rebuild): the primary screen, never a zero frame.
        notes.openWindow(&note, QUuid::createUuid(), false);
        AnimatedWindow* second = manager.expandedNoteWindows()->controller();
        QVERIFY(second != window);
        QCOMPARE(second->window()->screen(), QGuiApplication::primaryScreen());
        // contains() is false for a null rectangle, so a zero frame fails here too.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(second->window()->geometry()));
        Services::install(s);
    }
};

TARVIK_TEST_MAIN(PanelsOffscreenTest)
#include "test_panels_offscreen.moc"
