// The widget editor in the running panels on a real X server: a replayed two-finger pull
// past the open Nook opens it, it covers the screen with its seven tiles; xdotool drags reorder,
// remove and add widgets, a click changes nothing, the close button ends editing and closes the
// notch, and Escape while a drop flies keeps the drop. With TARVIK_TEST_COMPOSITOR=1 a
// compositing manager runs first; TARVIK_TEST_SHOTS=DIR keeps the pictures.
#include "running_panels.h"

#include "nook/widget_edit_session.h"
#include "notch/input/recorded_gestures.h"

#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>

using namespace tarvik;
using namespace tarvik::testing;
using Mode = TarvikState::NotchMode;
using W = NookWidget;
using Widgets = std::vector<NookWidget>;

namespace {

constexpr int kEditorTimeout = 10000;

QQuickItem* findEditorItem(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findEditorItem(child, name))
            return found;
    return nullptr;
}

QImage screenShot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

void keepShot(const QImage& shot, const char* name)
{
    const QString dir = qEnvironmentVariable("TARVIK_TEST_SHOTS");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
}

void keepShot(const char* name)
{
    if (!qEnvironmentVariableIsEmpty("TARVIK_TEST_SHOTS"))
        keepShot(screenShot(), name);
}

// Far below the notch, near the screen's bottom left corner: the desktop shows there unless
// the editor covers the screen.
QRgb farCorner(const QImage& shot)
{
    return shot.pixel(40, shot.height() - 40);
}

bool sameColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 12;
}

} // namespace

class WidgetEditorX11Test : public QObject {
    Q_OBJECT
    std::unique_ptr<RunningPanels> run_;
    QProcess compositor_;
    QRgb desktop_ = 0;

    Widgets stored() const { return nookSettingsKey().read(*run_->services.defaults).enabledWidgets; }
    QQuickItem* item(const QString& name) const { return findEditorItem(run_->kit().rootView, name); }
    // An item's centre on the screen, once it has stopped moving.
    QPointF settledCentre(const QString& name) const
    {
        QPointF centre(-1, -1);
        const auto settled = [&] {
            QQuickItem* i = item(name);
            if (!i || !i->isVisible())
                return false;
            const QPointF before = centre;
            centre = run_->panel()->mapToGlobal(i->mapToScene(QPointF(i->width() / 2, i->height() / 2)));
            QTest::qWait(150);
            return centre == before;
        };
        return QTest::qWaitFor(settled, kEditorTimeout) ? centre : QPointF(-1, -1);
    }
    // Pressed at `from`, moved in steps to `to` and released there; `then` follows the
    // release in the same xdotool run, so nothing comes between them.
    bool drag(QPointF from, QPointF to, const QStringList& then = {}) const
    {
        if (!run_->moveTo(from) || !xdotool({"mousedown", "1"}))
            return false;
        for (int i = 1; i <= 12; ++i) {
            if (!run_->moveTo(from + (to - from) * (i / 12.0)))
                return false;
            QTest::qWait(20);
        }
        QTest::qWait(100);
        return xdotool(QStringList{"mouseup", "1"} + then);
    }
    // Opens the Nook with a click and pulls it with two fingers until editing begins.
    void enterEditing()
    {
        const QRectF closed = run_->notchRect();
        QVERIFY(run_->moveTo({closed.center().x(), 800}));
        QVERIFY(run_->clickAt(closed.center()));
        QTRY_COMPARE_WITH_TIMEOUT(run_->state().mode(), Mode::nook, kEditorTimeout);
        QTest::qWait(800); // the opening settles

        // Two fingers pull the open Nook down past its size: the hint shows while they are
        // on, and the silence after they let go ends the gesture and enters editing. Xvfb
        // has no smooth-scroll device, so the touchpad's events go to the panel as X11 gives
        // them: no phases, 16 ms apart. The pointer rests on the notch, so the pull is
        // scaled by the hovered floor and needs more travel than an unhovered one.
        QQuickItem* hint = item(QStringLiteral("editPullHint"));
        QVERIFY(hint && !hint->isVisible());
        const QPointF global(run_->notchRect().center().x(), run_->notchRect().bottom() - 10);
        const QPointF local = global - run_->panel()->position();
        bool hintedBeforeEditing = false;
        for (const RawWheel& w : burst(0, 60, 16, QPoint(0, -32))) {
            QWheelEvent pull(local, global, w.pixel, w.angle, Qt::NoButton, Qt::NoModifier, w.phase, w.inverted,
                             Qt::MouseEventNotSynthesized, touchPadDevice());
            pull.setTimestamp(ulong(w.ms));
            QGuiApplication::sendEvent(run_->panel(), &pull);
            QTest::qWait(16);
            hintedBeforeEditing = hintedBeforeEditing || (hint->isVisible() && !run_->state().isEditing());
        }
        QVERIFY(hintedBeforeEditing);
        keepShot("editor-pull-hint");
        QTRY_VERIFY_WITH_TIMEOUT(run_->state().editSession() && item(QStringLiteral("editWidgetsSheet"))->isVisible(),
                                 kEditorTimeout);
    }
    // After the editor has gone the desktop shows again far from the notch.
    void desktopShowsAgain(const char* shotName)
    {
        QImage shot;
        const auto uncovered = [&] {
            shot = screenShot();
            return sameColour(farCorner(shot), desktop_);
        };
        const bool shown = QTest::qWaitFor(uncovered, kEditorTimeout);
        keepShot(shot, shotName);
        QVERIFY2(shown, qPrintable(QString::number(farCorner(shot), 16)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariable("TARVIK_TEST_COMPOSITOR") == QLatin1String("1")) {
            compositor_.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor_.waitForStarted());
            QTest::qWait(500);
        }
        run_ = std::make_unique<RunningPanels>();
        UserDefaults& store = *run_->services.defaults;
        introKey().write(false, store);
        NookSettings nook;
        nook.enabledWidgets = {W::calendar, W::timer, W::todoList};
        QVERIFY(nookSettingsKey().write(nook, store));
        QVERIFY(QTest::qWaitForWindowExposed(run_->panel()));
    }
    void cleanupTestCase()
    {
        xdotool({"mouseup", "1"});
        run_.reset();
        if (compositor_.state() == QProcess::Running) {
            compositor_.terminate();
            compositor_.waitForFinished(5000);
        }
    }

    // The sheet and its tiles cover the whole screen, drawn over the desktop far from the notch.
    void editorOpensWithSevenTiles()
    {
        desktop_ = farCorner(screenShot());
        enterEditing();
        if (QTest::currentTestFailed())
            return;
        const char* kinds[] = {"calendar", "media", "shortcuts", "mirror", "notes", "todoList", "timer"};
        for (const char* kind : kinds)
            QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("catalogTile-") + kind), kEditorTimeout);
        QImage shot;
        const auto covered = [&] {
            shot = screenShot();
            return !sameColour(farCorner(shot), desktop_);
        };
        const bool coversTheScreen = QTest::qWaitFor(covered, kEditorTimeout);
        keepShot(shot, "editor-open");
        QVERIFY2(coversTheScreen, qPrintable(QString::number(farCorner(shot), 16)));
    }

    // B dragged just past C's middle lands after it: the stored order is A, C, B; the
    // floating copy and the placeholder show on the way.
    void dragReorders()
    {
        const QPointF timer = settledCentre(QStringLiteral("nookDragSurface-timer"));
        const QPointF todo = settledCentre(QStringLiteral("nookDragSurface-todoList"));
        QVERIFY(timer.x() >= 0 && todo.x() >= 0);
        QVERIFY(drag(timer, todo + QPointF(40, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(stored(), (Widgets{W::calendar, W::todoList, W::timer}), kEditorTimeout);
        QTest::qWait(600);
        keepShot("editor-reordered");
    }

    // A click without movement writes nothing.
    void clickChangesNothing()
    {
        const QPointF todo = settledCentre(QStringLiteral("nookDragSurface-todoList"));
        QVERIFY(todo.x() >= 0);
        QVERIFY(run_->clickAt(todo));
        QTest::qWait(800);
        QCOMPARE(stored(), (Widgets{W::calendar, W::todoList, W::timer}));
        QVERIFY(run_->state().isEditing());
    }

    // A dragged out of the Nook is removed.
    void dragOutRemoves()
    {
        const QPointF calendar = settledCentre(QStringLiteral("nookDragSurface-calendar"));
        QVERIFY(calendar.x() >= 0);
        QVERIFY(drag(calendar, calendar + QPointF(0, 260)));
        QTRY_COMPARE_WITH_TIMEOUT(stored(), (Widgets{W::todoList, W::timer}), kEditorTimeout);
    }

    // A tile dropped between the two widgets left is added there.
    void tileInAdds()
    {
        const QPointF todo = settledCentre(QStringLiteral("nookDragSurface-todoList"));
        const QPointF timer = settledCentre(QStringLiteral("nookDragSurface-timer"));
        const QPointF notes = settledCentre(QStringLiteral("catalogTile-notes"));
        QVERIFY(todo.x() >= 0 && timer.x() >= 0 && notes.x() >= 0);
        QVERIFY(drag(notes, (todo + timer) / 2));
        QTRY_COMPARE_WITH_TIMEOUT(stored(), (Widgets{W::todoList, W::notes, W::timer}), kEditorTimeout);
        QTest::qWait(600);
        keepShot("editor-tile-added");
    }

    // The close button ends editing and closes the notch; the desktop shows again.
    void closeButtonEnds()
    {
        const QPointF close = settledCentre(QStringLiteral("editCloseButton"));
        QVERIFY(close.x() >= 0);
        QVERIFY(run_->clickAt(close));
        QTRY_VERIFY_WITH_TIMEOUT(!run_->state().isEditing() && !run_->state().editSession(), kEditorTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(run_->state().mode(), Mode::closed, kEditorTimeout);
        QCOMPARE(stored(), (Widgets{W::todoList, W::notes, W::timer}));
        desktopShowsAgain("editor-closed");
    }

    // Escape pressed while a reorder flies to its slot ends editing and closes the notch,
    // and the drop the user saw is written.
    void escapeDuringFlightKeepsTheDrop()
    {
        QTest::qWait(1500); // the closing comes to rest
        enterEditing();
        if (QTest::currentTestFailed())
            return;
        const QPointF todo = settledCentre(QStringLiteral("nookDragSurface-todoList"));
        const QPointF timer = settledCentre(QStringLiteral("nookDragSurface-timer"));
        QVERIFY(todo.x() >= 0 && timer.x() >= 0);
        std::optional<bool> flyingAtTheEnd;
        const auto watch = connect(&run_->state(), &TarvikState::isEditingChanged, this, [&] {
            if (WidgetEditSession* s = run_->state().editSession(); s && !run_->state().isEditing())
                flyingAtTheEnd = s->isReleasing();
        });
        QVERIFY(drag(timer, todo - QPointF(40, 0), {"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(!run_->state().isEditing() && !run_->state().editSession(), kEditorTimeout);
        disconnect(watch);
        QCOMPARE(flyingAtTheEnd, std::optional(true));
        QCOMPARE(stored(), (Widgets{W::timer, W::todoList, W::notes}));
        QTRY_COMPARE_WITH_TIMEOUT(run_->state().mode(), Mode::closed, kEditorTimeout);
        desktopShowsAgain("editor-escaped");
    }
};

TARVIK_TEST_MAIN(WidgetEditorX11Test)
#include "test_widget_editor_x11.moc"
