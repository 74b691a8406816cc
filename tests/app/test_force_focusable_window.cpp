// The notch panel window on virtual time with fake platform services: when it may take
// the keyboard, how and when it gives it back, what losing it clears, clicks into text,
// Escape, focus reports and the click-through region.
#include "app/force_focusable_window.h"
#include "fake_scheduler.h"
#include "fake_window_services.h"

#include <QInputMethodEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Items laid out in rows 40 px apart, one per kind of thing a click can land on.
constexpr char kScene[] = R"(
import QtQuick
Item {
    width: 300; height: 400
    property int escapes: 0
    Keys.onEscapePressed: escapes++
    Text { objectName: "label"; y: 0; width: 200; height: 30; text: "label" }
    TextInput { objectName: "field"; y: 40; width: 200; height: 30; text: "field" }
    TextInput { objectName: "readOnlyField"; y: 80; width: 200; height: 30; readOnly: true; text: "fixed" }
    TextEdit { objectName: "editor"; y: 120; width: 200; height: 30; text: "editor" }
    TextEdit { objectName: "readOnlyEditor"; y: 160; width: 200; height: 30; readOnly: true; text: "fixed" }
    TextInput { objectName: "noFocusOnPress"; y: 200; width: 200; height: 30; activeFocusOnPress: false }
    TextInput {
        objectName: "decoratedField"; y: 240; width: 200; height: 30
        Rectangle { objectName: "decoration"; anchors.fill: parent; color: "transparent" }
    }
    TextInput { objectName: "disabledField"; y: 280; width: 200; height: 30; enabled: false }
    Item { objectName: "plainItem"; y: 320; width: 200; height: 30 }
}
)";

// Rows are 40 apart and items 30 high, so the centre is 15 below the row's top: editor is at index
// 3 and gives (100, 135). The list has to keep the order of the scene. A name that is not in it
// gives index -1 and y = -25, above the window.
QPoint rowCentre(const QString& name)
{
    static const QStringList rows = {"label",          "field",          "readOnlyField", "editor",
                                     "readOnlyEditor", "noFocusOnPress", "decoratedField", "disabledField",
                                     "plainItem"};
    return QPoint(100, 40 * int(rows.indexOf(name)) + 15);
}

// The fakes are declared before the window that is built from them, so they exist first and are
// destroyed after it. The clock comes first of all because the focus fake is built from it. Time
// moves when a test advances this clock.
struct Panel {
    FakeScheduler clock;
    FakeFocus focus{clock};
    FakeInputRegion region;
    FakeHints hints;
    ForceFocusableWindow window{focus, region, hints, clock};
    QQmlEngine engine;
    QQuickItem* scene = nullptr;

    // The scene is built only for tests that click, type or focus.
    bool loadScene()
    {
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl());
        // The cast gives null when the scene fails to load, and the component's errors are
        // printed.
        scene = qobject_cast<QQuickItem*>(component.create());
        if (!scene) {
            qWarning() << component.errors();
            return false;
        }
        // This sets the visual parent only, not the QObject owner, which is why the destructor
        // deletes the scene.
        scene->setParentItem(window.contentItem());
        window.resize(300, 400);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    bool activate()
    {
        // The panel is created refusing focus, so the flag has to go before activation is
        // requested.
        window.setFlag(Qt::WindowDoesNotAcceptFocus, false);
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }
    QQuickItem* item(const QString& name) const { return scene->findChild<QQuickItem*>(name); }

    // A claim made now and granted.
    void claim()
    {
        window.claimKeyForText();
        QCOMPARE(focus.key, &window);
    }
    // The fake's key window is cleared before the event is sent, so the handler already finds the
    // keyboard gone, as it would after a real loss.
    void loseKey()
    {
        focus.key = nullptr;
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(&window, &out);
    }

    ~Panel()
    {
        // The callbacks capture the test's locals, which are gone by now.
        window.firstResponderCb = nullptr;
        window.cancelOperationCb = nullptr;
        // Removing the scene can move focus, so this comes after the callbacks are cleared and
        // while window and engine still exist.
        delete scene;
    }
};

} // namespace

// Two things can entitle the panel to the keyboard: a text claim, which a click into editable text
// makes, and named holds. Giving it back is scheduled and retried until the claim is old enough
// and no mouse button is down, and the fake focus records the time of each hand-back. The tests
// move through claiming, giving back, losing the keyboard, clicks, Escape, focus reports and the
// input region, with a new panel for each data row so that stamps and claims start at zero.
class ForceFocusableWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setsUpAsTransparentPanel()
    {
        Panel p;
        // The hints are applied once, by the constructor, before the window is shown.
        QCOMPARE(p.hints.applied, QList<QWindow*>{&p.window});
        const Qt::WindowFlags flags = p.window.flags();
        QVERIFY(flags.testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(p.window.color(), QColor(Qt::transparent));
        QCOMPARE(p.window.format().alphaBufferSize(), 8);
    }

    void takesKeyOnlyWhenClaimedOrHeld_data()
    {
        QTest::addColumn<bool>("textClaim");
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<bool>("canBecomeKey");
        // Either a text claim or one hold is enough; with neither the window must refuse.
        QTest::newRow("nothing") << false << QStringList{} << false;
        QTest::newRow("text claim") << true << QStringList{} << true;
        QTest::newRow("editor hold") << false << QStringList{"editor"} << true;
        QTest::newRow("tray rename hold") << false << QStringList{"trayRename"} << true;
        QTest::newRow("claim and holds") << true << QStringList{"editor", "trayRename"} << true;
    }
    void takesKeyOnlyWhenClaimedOrHeld()
    {
        QFETCH(bool, textClaim);
        QFETCH(QStringList, holds);
        QFETCH(bool, canBecomeKey);
        Panel p;
        p.window.setTextClaimsKey(textClaim);
        for (const QString& hold : holds)
            p.window.holdKey(hold);
        QCOMPARE(p.window.canBecomeKey(), canBecomeKey);

        // The count is reset so that claims made during the setup above do not enter it.
        p.focus.key = nullptr;
        p.focus.claims = 0;
        p.window.makeKeyWindow();
        QCOMPARE(p.focus.claims, canBecomeKey ? 1 : 0);
        // A window that already has the keyboard must not claim it twice, so the count stays at 1,
        // or at 0 where it was refused.
        p.window.makeKeyWindow(); // already key
        QCOMPARE(p.focus.claims, canBecomeKey ? 1 : 0);
    }

    void giveBackCoalesces()
    {
        Panel p;
        p.claim();
        // One second makes the claim older than the 0.35 s wait, so the unforced request among the
        // three has no reason to delay.
        p.clock.advance(1.0);
        p.window.scheduleKeyRelinquish(true);
        p.window.scheduleKeyRelinquish(false);
        p.window.scheduleKeyRelinquish(true);
        QVERIFY(p.window.relinquishScheduled());
        p.clock.advance(1.0);
        // Three requests give one hand-back, at 1.0 and not 2.0: it runs on the next turn, without
        // waiting for the whole advance.
        QCOMPARE(p.focus.handBacks, QList<double>{1.0});
        QCOMPARE(p.window.relinquishedAt(), 1.0);
        QVERIFY(!p.window.relinquishScheduled());
        QVERIFY(!p.window.textClaimsKey());

        // Once done, the next give-back is scheduled afresh.
        p.claim();
        p.window.scheduleKeyRelinquish(true);
        p.clock.runPending();
        QCOMPARE(p.focus.handBacks.size(), 2);
    }

    // The claim is made at 0; the give-back is asked for at `askedAt` with a button held
    // for `heldFor` from then. Retries run every 0.05 s.
    void giveBackWaits_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<double>("askedAt");
        QTest::addColumn<double>("heldFor");
        QTest::addColumn<double>("earliest");
        QTest::addColumn<double>("latest");
        // Retries fall on multiples of 0.05, and 0.35 is one of them. Sums of 0.05 are not exact,
        // so that retry may come a hair too early and the next one, at 0.4, does the work; both
        // are accepted.
        QTest::newRow("fresh claim waits 0.35 s") << false << 0.0 << 0.0 << 0.35 - 1e-9 << 0.4 + 1e-9;
        // The wait counts from the claim, not from the request: asked for at 0.2, it is still due
        // at 0.35 and not at 0.55.
        QTest::newRow("claim 0.2 s old waits out the rest") << false << 0.2 << 0.0 << 0.35 - 1e-9 << 0.4 + 1e-9;
        QTest::newRow("old claim: next turn") << false << 1.0 << 0.0 << 1.0 << 1.0;
        // The button goes up at 1.32, and the next retry after that, counted from 1.0, is at 1.35.
        QTest::newRow("held button defers") << false << 1.0 << 0.32 << 1.32 << 1.35 + 1e-9;
        QTest::newRow("force skips the claim wait") << true << 0.0 << 0.0 << 0.0 << 0.0;
        // Force drops the wait for the claim but not the one for the button: released at 0.22,
        // handed back by the retry at 0.25.
        QTest::newRow("force still waits for the button") << true << 0.0 << 0.22 << 0.22 << 0.25 + 1e-9;
    }
    void giveBackWaits()
    {
        QFETCH(bool, force);
        QFETCH(double, askedAt);
        QFETCH(double, heldFor);
        QFETCH(double, earliest);
        QFETCH(double, latest);
        Panel p;
        p.claim();
        p.clock.advance(askedAt);
        const double releaseAt = askedAt + heldFor;
        // The button state is set before the request, so even the first attempt sees it.
        p.focus.buttons = heldFor > 0 ? Qt::LeftButton : Qt::NoButton;
        p.window.scheduleKeyRelinquish(force);
        while (p.clock.now() < 2.0) {
            // The small tolerance makes up for rounding in the summed 0.01 steps, which could
            // otherwise release the button one step late.
            if (p.clock.now() >= releaseAt - 1e-9)
                p.focus.buttons = Qt::NoButton;
            p.clock.advance(0.01);
            // Until the hand-back happens the request must stay pending; a retry that gave up
            // early would fail here.
            if (p.focus.handBacks.isEmpty())
                QVERIFY(p.window.relinquishScheduled());
        }
        // The loop runs on to 2.0, well past the latest expected time, so a second hand-back would
        // be noticed.
        QCOMPARE(p.focus.handBacks.size(), 1);
        const double at = p.focus.handBacks.constFirst();
        QVERIFY2(at >= earliest && at <= latest, qPrintable(QString::number(at)));
        QVERIFY(!p.window.relinquishScheduled());
    }

    // Without force the keyboard stays with text that is still being edited.
    void giveBackSparesFocusedEditableText_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("handedBack");
        // The unforced request is dropped here, not postponed: nothing is handed back and nothing
        // stays scheduled.
        QTest::newRow("editable field") << "field" << false << false;
        QTest::newRow("editable field, forced") << "field" << true << true;
        // Read-only text has focus but cannot be edited, so it does not keep the keyboard.
        QTest::newRow("read-only field") << "readOnlyField" << false << true;
        QTest::newRow("no text") << "plainItem" << false << true;
    }
    void giveBackSparesFocusedEditableText()
    {
        QFETCH(QString, focused);
        QFETCH(bool, force);
        QFETCH(bool, handedBack);
        Panel p;
        QVERIFY(p.loadScene());
        // Without activation the item would have focus but not be the window's active focus item,
        // and the comparison below would fail.
        QVERIFY(p.activate());
        p.window.makeFirstResponder(p.item(focused));
        QCOMPARE(p.window.activeFocusItem(), p.item(focused));
        p.claim();
        // The claim is now old enough, so what remains to hold back an unforced request is the
        // focused text.
        p.clock.advance(1.0);
        p.window.scheduleKeyRelinquish(force);
        p.clock.advance(1.0);
        QCOMPARE(p.focus.handBacks.size(), handedBack ? 1 : 0);
        QVERIFY(!p.window.relinquishScheduled());
    }

    void handKeyToSink_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("handedBack");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("nothing held") << QString() << true << true << true;
        // A hold keeps the keyboard here, so there is neither a hand-back nor a stamp.
        QTest::newRow("editor held") << "editor" << true << false << false;
        QTest::newRow("tray rename held") << "trayRename" << true << false << false;
        // Refusing focus again still needs the backend, but no hand-off happened.
        QTest::newRow("not key") << QString() << false << true << false;
    }
    void handKeyToSink()
    {
        QFETCH(QString, hold);
        QFETCH(bool, key);
        QFETCH(bool, handedBack);
        QFETCH(bool, stamped);
        Panel p;
        p.claim();
        if (!hold.isEmpty())
            p.window.holdKey(hold);
        // Only the fake's record changes. No focus event is sent, so the window's own loss
        // handling does not run and cannot clear the claim first.
        if (!key)
            p.focus.key = nullptr;
        p.clock.advance(2.0);
        p.window.handKeyToSink();
        // The text claim ends in every row, even where a hold keeps the keyboard.
        QVERIFY(!p.window.textClaimsKey());
        QCOMPARE(p.focus.handBacks.size(), handedBack ? 1 : 0);
        // Without a hand-off the stamp keeps its starting value of 0. The clock stands at 2.0, so
        // the two outcomes cannot be confused.
        QCOMPARE(p.window.relinquishedAt(), stamped ? 2.0 : 0.0);
        // Handing the key away leaves the holds as they were. For the row without a hold, the
        // empty name must not be in the set.
        QCOMPARE(p.window.keyHolds().contains(hold), !hold.isEmpty());
    }

    // Key status is handed away at 1 s; the panel then claims it again and loses it
    // `after` seconds after the hand-off.
    void losingKey_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<bool>("textClaimAfter");
        QTest::addColumn<QStringList>("holdsAfter");
        const QStringList both{"editor", "trayRename"};
        // A loss 0.49 s after the hand-off is taken as its late effect, so claim and holds
        // survive.
        QTest::newRow("echo of the hand-off") << 0.49 << both << true << both;
        // The limit itself counts as a real loss. 1.0 + 0.5 is exact in binary, so the boundary
        // can be tested without a tolerance. The claim survives along with the editor hold.
        QTest::newRow("at 0.5 s: tray rename ends, editor stays")
            << 0.5 << both << true << QStringList{"editor"};
        // With no editor hold to keep it, the text claim ends together with the rename hold.
        QTest::newRow("later, tray rename only") << 2.0 << QStringList{"trayRename"} << false << QStringList{};
        QTest::newRow("later, no holds") << 2.0 << QStringList{} << false << QStringList{};
    }
    void losingKey()
    {
        QFETCH(double, after);
        QFETCH(QStringList, holds);
        QFETCH(bool, textClaimAfter);
        QFETCH(QStringList, holdsAfter);
        Panel p;
        p.claim();
        p.clock.advance(1.0);
        p.window.handKeyToSink();
        QCOMPARE(p.window.relinquishedAt(), 1.0);

        // Claiming again at the same instant leaves the hand-off stamp at 1.0, so the time until
        // the loss equals the row's first value.
        p.claim();
        for (const QString& hold : holds)
            p.window.holdKey(hold);
        p.clock.advance(after);
        QSignalSpy resigned(&p.window, &ForceFocusableWindow::resignedKey);
        p.loseKey();
        // The signal is sent in every row, including the one where the loss changes nothing else.
        QCOMPARE(resigned.size(), 1);
        QCOMPARE(p.window.textClaimsKey(), textClaimAfter);
        // Sets are compared, so the order of the names in a row does not matter.
        QCOMPARE(p.window.keyHolds(), QSet<QString>(holdsAfter.cbegin(), holdsAfter.cend()));
    }

    void clickIntoText_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("claimant"); // the text that claims and gets focus, or none
        QTest::newRow("label") << "label" << Qt::LeftButton << QString();
        QTest::newRow("read-only field") << "readOnlyField" << Qt::LeftButton << QString();
        QTest::newRow("read-only editor") << "readOnlyEditor" << Qt::LeftButton << QString();
        // A disabled field is editable by its own settings, yet it must not claim.
        QTest::newRow("disabled field") << "disabledField" << Qt::LeftButton << QString();
        QTest::newRow("plain item") << "plainItem" << Qt::LeftButton << QString();
        QTest::newRow("empty space") << "" << Qt::LeftButton << QString();
        QTest::newRow("right click into a field") << "field" << Qt::RightButton << QString();
        QTest::newRow("field") << "field" << Qt::LeftButton << "field";
        QTest::newRow("editor") << "editor" << Qt::LeftButton << "editor";
        // This field does not focus itself on a press, so the focus checked below has to come from
        // the window.
        QTest::newRow("field that ignores presses") << "noFocusOnPress" << Qt::LeftButton << "noFocusOnPress";
        // The topmost item under the pointer is a plain rectangle; the claim must find the text
        // field that contains it.
        QTest::newRow("decoration over a field") << "decoration" << Qt::LeftButton << "decoratedField";
    }
    void clickIntoText()
    {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, claimant);
        Panel p;
        QVERIFY(p.loadScene());
        // Moving to 3.0 sets a real claim stamp apart from the 0.0 of a window that has not
        // claimed.
        p.clock.advance(3.0);
        // The decoration has no row of its own and is clicked through its field's row. Empty space
        // is x = 250, to the right of the items, which are 200 wide.
        const QPoint at = target == "decoration" ? rowCentre("decoratedField")
                          : target.isEmpty()     ? QPoint(250, 15)
                                                 : rowCentre(target);
        QTest::mouseClick(&p.window, button, {}, at);

        const bool claims = !claimant.isEmpty();
        QCOMPARE(p.window.textClaimsKey(), claims);
        QCOMPARE(p.focus.claims, claims ? 1 : 0);
        QCOMPARE(p.window.claimedAt(), claims ? 3.0 : 0.0);
        // hasFocus() is asked, not active focus, because the panel has not been activated in this
        // test.
        if (claims)
            QVERIFY(p.item(claimant)->hasFocus());
    }

    void secondClickKeepsClaimStamp()
    {
        Panel p;
        QVERIFY(p.loadScene());
        p.clock.advance(1.0);
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, rowCentre("field"));
        p.clock.advance(1.0);
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, rowCentre("field"));
        // The second click, at 2.0, must not renew the stamp, since the wait before a give-back is
        // measured from it.
        QCOMPARE(p.window.claimedAt(), 1.0);
        QCOMPARE(p.focus.claims, 1);

        // Once the keyboard has gone elsewhere, a click claims afresh.
        p.focus.key = nullptr;
        p.clock.advance(1.0);
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, rowCentre("field"));
        // 1.0 + 1.0 + 1.0: the stamp is that of the third click.
        QCOMPARE(p.window.claimedAt(), 3.0);
        QCOMPARE(p.focus.claims, 2);
    }

    void escapeAsksOwnerFirst_data()
    {
        QTest::addColumn<int>("callback"); // -1 none, 0 declines, 1 handles
        QTest::addColumn<int>("escapesSeenByViews");
        // Without a callback, or when it declines, Escape goes on to the views; the scene counts
        // those presses itself.
        QTest::newRow("no callback") << -1 << 1;
        QTest::newRow("declined") << 0 << 1;
        QTest::newRow("handled") << 1 << 0;
    }
    void escapeAsksOwnerFirst()
    {
        QFETCH(int, callback);
        QFETCH(int, escapesSeenByViews);
        Panel p;
        QVERIFY(p.loadScene());
        QVERIFY(p.activate());
        // Key events go to the active focus item, so the scene needs focus for its Escape handler
        // to count.
        p.scene->forceActiveFocus();
        int asked = 0;
        // The callback counts each question and answers true only in the handled row.
        if (callback >= 0)
            p.window.cancelOperationCb = [&] { return ++asked, callback == 1; };
        QTest::keyClick(&p.window, Qt::Key_Escape);
        QCOMPARE(asked, callback >= 0 ? 1 : 0);
        QCOMPARE(p.scene->property("escapes").toInt(), escapesSeenByViews);

        // Another key must not reach the callback, so the count stays where Escape left it.
        QTest::keyClick(&p.window, Qt::Key_A);
        QCOMPARE(asked, callback >= 0 ? 1 : 0);
    }

    void reportsFocusChanges()
    {
        Panel p;
        QVERIFY(p.loadScene());
        QVERIFY(p.activate());
        QList<QQuickItem*> reported;
        p.window.firstResponderCb = [&](QQuickItem* item) { reported.append(item); };
        QQuickItem* field = p.item("field");
        QQuickItem* editor = p.item("editor");

        p.window.makeFirstResponder(field);
        // A focus change made through the window also raises the ordinary focus notice, yet one
        // report is expected, not two.
        QCOMPARE(reported, QList<QQuickItem*>{field});
        QCOMPARE(p.window.activeFocusItem(), field);

        // Focus moved by the views themselves is reported too.
        editor->forceActiveFocus();
        QCOMPARE(reported, (QList<QQuickItem*>{field, editor}));

        // Dropping focus is reported even when nothing had it.
        reported.clear();
        // The first call takes focus from the editor and the second finds nothing focused; both
        // must report null.
        p.window.makeFirstResponder(nullptr);
        p.window.makeFirstResponder(nullptr);
        QCOMPARE(reported, (QList<QQuickItem*>{nullptr, nullptr}));
        // With no item focused, an active Qt Quick window names its content item as the active
        // one.
        QCOMPARE(p.window.activeFocusItem(), p.window.contentItem());

        // Losing and regaining activation keeps the focused item: nothing to report.
        p.window.makeFirstResponder(field);
        reported.clear();
        QWindow other;
        other.show();
        // Activating another window takes activation from the panel without touching the panel's
        // own focused item.
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(p.activate());
        QCOMPARE(p.window.activeFocusItem(), field);
        QCOMPARE(reported, QList<QQuickItem*>{});

        // In a window without the keyboard a click moves focus without making it active;
        // it is reported once, not again when the keyboard arrives.
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::mouseClick(&p.window, Qt::LeftButton, {}, rowCentre("editor"));
        // An inactive window has no active focus item, so the editor reported below is known from
        // the focus change itself.
        QCOMPARE(p.window.activeFocusItem(), nullptr);
        QCOMPARE(reported, QList<QQuickItem*>{editor});
        QVERIFY(p.activate());
        QCOMPARE(p.window.activeFocusItem(), editor);
        // Activation makes the editor active, but it was already reported, so the list must not
        // grow.
        QCOMPARE(reported, QList<QQuickItem*>{editor});
        reported.clear();
        p.window.makeFirstResponder(field);

        // Mid-composition the text is not reported.
        QInputMethodEvent compose(QStringLiteral("ka"), {});
        QCoreApplication::sendEvent(field, &compose);
        // Makes sure the composition is really under way; otherwise the empty list below would
        // prove nothing about it.
        QCOMPARE(field->property("preeditText").toString(), QStringLiteral("ka"));
        // Reports from the steps before are dropped, so the list covers just the next call.
        reported.clear();
        p.window.makeFirstResponder(field);
        QCOMPARE(reported, QList<QQuickItem*>{});
    }

    void inputRegionFollowsPassthrough_data()
    {
        QTest::addColumn<bool>("composited");
        // With compositing the input polygon is enough; without it the window must also be cut to
        // a bounding shape.
        QTest::newRow("compositing manager") << true;
        QTest::newRow("no compositing manager") << false;
    }
    void inputRegionFollowsPassthrough()
    {
        QFETCH(bool, composited);
        Panel p;
        p.region.composited = composited;
        const QPolygonF notch(QRectF(100, 0, 200, 32));
        const QPolygonF opened(QRectF(50, 0, 300, 200));
        p.window.resize(400, 300);

        // No native window yet: remembered, applied once there is one.
        p.window.setHitArea(notch);
        p.window.applyPassthroughTags(true);
        QCOMPARE(p.region.log, QStringList{});
        // create() makes the native window without showing it, and that alone must apply what was
        // remembered.
        p.window.create();
        QCOMPARE(p.region.log, composited ? QStringList({"polygon"}) : QStringList({"polygon", "bounding"}));
        QCOMPARE(p.region.inputPolygon, notch);
        if (!composited)
            QCOMPARE(p.region.bounding, QRegion()); // nothing drawn yet

        p.region.log.clear();
        p.window.setHitArea(opened);
        // The same area set twice is applied once, so the log below holds a single polygon entry.
        p.window.setHitArea(opened);
        QCOMPARE(p.region.log, composited ? QStringList({"polygon"}) : QStringList({"polygon", "bounding"}));
        QCOMPARE(p.region.inputPolygon, opened);


        p.region.log.clear();
        p.window.applyPassthroughTags(false);
        // With the whole window taking input, the new area is stored but not applied, so it adds
        // nothing to the log.
        p.window.setHitArea(notch); // the whole window takes input meanwhile
        QCOMPARE(p.region.log, composited ? QStringList({"everywhere"}) : QStringList({"everywhere", "clearBounding"}));

        p.region.log.clear();
        p.window.applyPassthroughTags(true);
        // The notch set while passthrough was off is used now, not the opened area that was
        // applied last.
        QCOMPARE(p.region.inputPolygon, notch);

        // The bounding shape is what is drawn, never the larger hit area beside it.
        p.window.setHitArea(opened);
        // The shape is smaller than the opened hit area and made of two parts, so it cannot be
        // mistaken for that area or for a plain rectangle.
        const QRegion drawn = QRegion(60, 0, 280, 150, QRegion::Ellipse) | QRegion(330, 140, 20, 20);
        p.window.setDrawnArea(drawn);
        if (!composited)
            QCOMPARE(p.region.bounding, drawn);
        // Earlier, with nothing drawn, this step cleared the bounding shape; now that a drawn area
        // is known the shape has to stay.
        p.window.applyPassthroughTags(false); // the pointer is over the panel
        if (!composited)
            QCOMPARE(p.region.bounding, drawn);
    }

    void pendingGiveBackDiesWithWindow()
    {
        FakeScheduler clock;
        FakeFocus focus(clock);
        FakeInputRegion region;
        FakeHints hints;
        // The window is on the heap so that it can be destroyed while the clock and the other
        // fakes live on.
        auto window = std::make_unique<ForceFocusableWindow>(focus, region, hints, clock);
        window->claimKeyForText();
        window->scheduleKeyRelinquish(false);
        // At 0.1 the claim is younger than 0.35 s and the request is unforced, so it is still
        // waiting for a retry.
        clock.advance(0.1); // retrying now
        window.reset();
        // This goes past the time at which the hand-back would have been due, so a leftover retry
        // would run now, after its window is gone.
        clock.advance(1.0);
        QCOMPARE(focus.handBacks, QList<double>{});
        // An empty queue shows that no retry kept scheduling itself again.
        QCOMPARE(clock.pendingCount(), std::size_t(0));
    }
};

TARVIK_TEST_MAIN(ForceFocusableWindowTest)
#include "test_force_focusable_window.moc"
