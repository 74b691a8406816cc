// The input item in a real window: clicks and presses against its hit path, scroll
// gestures through the window's filter on virtual time, the content router with a
// real list, and the probe's reading of a scene.
#include "notch/input/content_scroll_router.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/quick_item_probe.h"
#include "notch/input/wheel_phase_synthesizer.h"
#include "recorded_gestures.h"
#include "notch/input/window_scroll_filter.h"
#include "test_services.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// The scenes below import Tarvik.NotchInput, which the engine looks up under the qrc:/ import path
// that Panel adds.
TARVIK_IMPORT_QML_PLUGIN(Tarvik_NotchInputPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// A list on the left, an input item over the whole window whose hit path is the notch
// at the top, a child inside the notch, a banded input item on the right, and a
// mouse area behind everything.
const char* kScene = R"(
import QtQuick
import Tarvik.NotchInput

Item {
    id: root
    width: 400; height: 300
    property int behindPresses: 0
    property int childPresses: 0
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: root.behindPresses++
    }
    Flickable {
        objectName: "list"
        x: 0; y: 100; width: 200; height: 100
        contentWidth: 200; contentHeight: 600
        Rectangle { width: 200; height: 600; color: "gray" }
    }
    NotchInputItem {
        objectName: "banded"
        x: 250; y: 100; width: 150; height: 100
        verticalBand: 20
    }
    NotchInputItem {
        objectName: "notch"
        anchors.fill: parent
        MouseArea {
            x: 150; y: 0; width: 100; height: 40
            onPressed: root.childPresses++
        }
    }
}
)";

// Writes down what an input item reports. Presses, clicks and wheel calls go into one log, where
// their order counts; drags are only counted, with the latest translation kept.
struct Recorder {
    QStringList log;
    int changes = 0;
    int ends = 0;
    QSizeF translation{0, 0};

    // The callbacks capture `this`, so the recorder must stay in place and outlive the item that
    // holds them.
    NotchInputItem::Callbacks callbacks(bool withWheel = true)
    {
        NotchInputItem::Callbacks c;
        c.onDragChanged = [this](QSizeF t, QPointF, QSizeF, std::function<void()>) {
            ++changes;
            // Overwritten, not added up, because the item already reports the total since the
            // gesture began: after five events of 2 each it holds 10.
            translation = t;
        };
        c.onDragEnded = [this](QSizeF t, QPointF, QSizeF) {
            ++ends;
            translation = t;
        };
        c.onClick = [this] { log << QStringLiteral("click"); };
        c.onPressChanged = [this](bool down) { log << (down ? QStringLiteral("press") : QStringLiteral("release")); };
        if (withWheel)
            c.onWheel = [this](QPointF d) { log << QStringLiteral("wheel %1,%2").arg(d.x()).arg(d.y()); };
        return c;
    }
};

// A shown window with a scene in it, driven by a virtual clock. The pointers are looked up by
// object name and stay null when a scene has no such item, so a test with its own scene may use
// just the ones it declares.
struct Panel {
    TestServices services;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    QQuickItem* root = nullptr;
    bool exposed = false;
    NotchInputItem* notch = nullptr;
    NotchInputItem* banded = nullptr;
    QQuickItem* list = nullptr;
    Recorder notchLog;
    Recorder bandedLog;

    explicit Panel(const char* qml = kScene)
    {
        // Puts the scroll filter on the virtual clock, so that a gesture ends by idling when a
        // test advances the scheduler and not when real time passes.
        WindowScrollFilter::installServices(&services.scheduler, nullptr);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        root = qobject_cast<QQuickItem*>(component.create());
        if (!root)
            qWarning() << component.errors();
        // Sets the visual parent only. Ownership stays with the panel, which is why its destructor
        // deletes the root.
        root->setParentItem(window->contentItem());
        window->resize(400, 300);
        window->show();
        // Stored for the test to check. A failed QVERIFY in here would leave the constructor only,
        // and the test would carry on with an unexposed window.
        exposed = QTest::qWaitForWindowExposed(window.get());
        notch = root->findChild<NotchInputItem*>(QStringLiteral("notch"));
        banded = root->findChild<NotchInputItem*>(QStringLiteral("banded"));
        list = root->findChild<QQuickItem*>(QStringLiteral("list"));
        // The recorders are attached before any event is sent. Scenes without a banded item skip
        // the second block.
        if (notch) {
            notch->setCallbacks(notchLog.callbacks());
            QPainterPath outline;
            // Covers x 100 to 300 and y -10 to 40. The top corners are rounded above the window's
            // edge, so inside the window the notch has straight sides and only its bottom corners
            // are round. The item fills the window, so these are window coordinates too: (120, 20)
            // is inside, (50, 20) is not.
            outline.addRoundedRect(QRectF(100, -10, 200, 50), 10, 10);
            notch->setHitPath(outline);
        }
        if (banded)
            banded->setCallbacks(bandedLog.callbacks());
    }
    // Runs before the members are destroyed, so the items go while the recorders, the window, the
    // engine and the scheduler they may still call on exist.
    ~Panel() { delete root; }

    // One wheel event at `position`, the virtual clock moved to its time first.
    void wheel(QPointF position, const RawWheel& w)
    {
        // Event times are absolute milliseconds, while the scheduler advances by a difference in
        // seconds: from an event at 10 to one at 500 it moves by 0.49. A test must therefore give
        // its events in rising order, and after idle() leave at least the extra second.
        services.scheduler.advance(w.ms / 1000.0 - services.scheduler.now());
        const auto event = wheelEventOf(w, position);
        // Delivered synchronously through the window's event filters, so a test can check the
        // result on the next line. The event stays owned here and is freed on return.
        QCoreApplication::sendEvent(window.get(), event.get());
    }
    // Sends a run of phase-less or phased events, as burst() makes them, all at one position.
    // Calling it twice without idle() between continues the same gesture, which the tests use to
    // move the fingers.
    void gesture(QPointF position, int startMs, int count, QPoint angle)
    {
        for (const RawWheel& w : burst(startMs, count, 10, angle))
            wheel(position, w);
    }
    // One virtual second, long enough for an open gesture to end. Flickable animations run on real
    // time and are not moved by it.
    void idle() { services.scheduler.advance(1.0); }
    int behindPresses() const { return root->property("behindPresses").toInt(); }
    int childPresses() const { return root->property("childPresses").toInt(); }
    bool listMoving() const { return list->property("moving").toBool(); }
    // Read by property name, since the C++ class behind a QML Flickable is private to Qt. The
    // offset grows as the content scrolls up or left.
    QPointF listOffset() const { return {list->property("contentX").toReal(), list->property("contentY").toReal()}; }
};

// Turns a probe node into a few words, so that a whole chain can be compared as one string. The
// suffixes come in a fixed order, which the expected strings must follow: "list 200x600/200x100
// band 40 declines" names the document size, the clip size, then the gate.
QString describe(const ProbeNode& n)
{
    switch (n.kind) {
    case ProbeNode::Kind::windowRoot: return QStringLiteral("window");
    case ProbeNode::Kind::self: return QStringLiteral("self");
    case ProbeNode::Kind::other: return QStringLiteral("-");
    case ProbeNode::Kind::textView: return QStringLiteral("text");
    case ProbeNode::Kind::gestureView: {
        QString s = QStringLiteral("gesture");
        // The band is optional and is read only after this test; a view without one prints no band
        // at all, which keeps it apart from a band of 0.
        if (n.verticalBand)
            s += QStringLiteral(" band %1").arg(*n.verticalBand);
        if (n.yieldsVerticalToNotch)
            s += QStringLiteral(" yields");
        if (n.hasHitPathOrClick)
            s += QStringLiteral(" click");
        return s;
    }
    case ProbeNode::Kind::scrollView: {
        QString s = QStringLiteral("list %1x%2/%3x%4")
                        .arg(n.documentSize.width())
                        .arg(n.documentSize.height())
                        .arg(n.clipSize.width())
                        .arg(n.clipSize.height());
        if (n.documentIsText)
            s += QStringLiteral(" text");
        if (n.containsHorizontalLock)
            s += QStringLiteral(" lock");
        if (n.verticalScrollingOff)
            s += QStringLiteral(" horizontal");
        // The gate belongs to the list, unlike the band of a gesture view above, but both print as
        // "band" because the leading word already tells them apart.
        if (n.gateBand)
            s += QStringLiteral(" band %1").arg(*n.gateBand);
        if (n.gateDeclines)
            s += QStringLiteral(" declines");
        return s;
    }
    }
    return {};
}

} // namespace

class NotchInputItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clicksAndPresses_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("scrollOnly");
        QTest::addColumn<QStringList>("log");
        // How many presses the mouse area behind everything should get: 1 when the item lets the
        // press through, 0 when it takes it.
        QTest::addColumn<int>("behind");

        const QStringList clicked{"press", "release", "click"};
        const QStringList pressed{"press", "release"};
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("click inside the path") << QPoint(120, 20) << QPoint(120, 20) << Qt::LeftButton << none << false << clicked << 0;
        // The point lies on the child mouse area, which spans x 150 to 250. The notch still takes
        // the press, and the test checks that the child hears nothing.
        QTest::newRow("over a child inside the path") << QPoint(200, 20) << QPoint(200, 20) << Qt::LeftButton << none << false << clicked << 0;
        // This row and the next pin the limit for movement between press and release: 3 still
        // clicks, 4 does not, though both releases are inside the path.
        QTest::newRow("released 3 pt away") << QPoint(120, 20) << QPoint(123, 20) << Qt::LeftButton << none << false << clicked << 0;
        QTest::newRow("released 4 pt away") << QPoint(120, 20) << QPoint(124, 20) << Qt::LeftButton << none << false << pressed << 0;
        // The release is reported even out here, because the item that took the press keeps the
        // mouse until it is let go.
        QTest::newRow("released outside the path") << QPoint(120, 20) << QPoint(120, 200) << Qt::LeftButton << none << false << pressed << 0;
        // The item fills the window, so only the hit path can turn this press away.
        QTest::newRow("inside the bounds, outside the path") << QPoint(50, 20) << QPoint(50, 20) << Qt::LeftButton << none << false << QStringList{} << 1;
        // The area behind accepts the right button as well, so a press that falls through is
        // counted there and not merely lost.
        QTest::newRow("right click falls through") << QPoint(120, 20) << QPoint(120, 20) << Qt::RightButton << none << false << QStringList{} << 1;
        QTest::newRow("control-click falls through") << QPoint(120, 20) << QPoint(120, 20) << Qt::LeftButton
                                                      << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QStringList{} << 1;
        QTest::newRow("scroll-only takes no click") << QPoint(120, 20) << QPoint(120, 20) << Qt::LeftButton << none << true << QStringList{} << 1;
    }
    void clicksAndPresses()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, scrollOnly);
        QFETCH(QStringList, log);
        QFETCH(int, behind);

        Panel panel;
        QVERIFY(panel.notch);
        QVERIFY(panel.exposed);
        // Has to come before the press, since the item decides there whether to take it.
        panel.notch->setScrollOnly(scrollOnly);
        QTest::mousePress(panel.window.get(), button, modifiers, press);
        QTest::mouseRelease(panel.window.get(), button, modifiers, release);
        QCOMPARE(panel.notchLog.log, log);
        QCOMPARE(panel.behindPresses(), behind);
        // Holds for every row: the child is either covered by the notch's own handling or not
        // under the pointer.
        QCOMPARE(panel.childPresses(), 0);
    }

    void withoutAClickHandlerThePressGoesBehind()
    {
        Panel panel;
        QVERIFY(panel.exposed);
        NotchInputItem::Callbacks c = panel.notchLog.callbacks();
        // The press callback stays set, yet nothing is logged: without a click handler the item
        // does not take the press at all, so it reaches the area behind.
        c.onClick = nullptr;
        panel.notch->setCallbacks(c);
        QTest::mouseClick(panel.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 20));
        QVERIFY(panel.notchLog.log.isEmpty());
        QCOMPARE(panel.behindPresses(), 1);
    }

    void aPressTakenAwayEndsWithoutAClick()
    {
        Panel panel;
        QTest::mousePress(panel.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 20));
        // Hiding an item makes Qt Quick take the mouse away from it. The real release that follows
        // lands on the very point of the press and still must add neither a click nor a second
        // release.
        panel.notch->setVisible(false);
        QTest::mouseRelease(panel.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 20));
        QCOMPARE(panel.notchLog.log, (QStringList{"press", "release"}));
    }

    void theHitPathFollowsItsKey()
    {
        Panel panel;
        int builds = 0;
        // Makes path builders that count their runs. The counter is captured by reference, but the
        // inset by value, because the builder is kept and run again after this call has returned.
        const auto provider = [&builds](double inset) {
            return [&builds, inset](const QRectF& bounds) {
                ++builds;
                QPainterPath p;
                // With the bounds 400 wide, an inset of 100 leaves x 100 to 300, so 150 is inside
                // and 50 is not; an inset of 0 takes in both.
                p.addRect(bounds.adjusted(inset, 0, -inset, 0));
                return p;
            };
        };
        panel.notch->setHitPathProvider(provider(100), 1);
        // Built as soon as it is set, without waiting for a first hit test.
        QCOMPARE(builds, 1);
        QVERIFY(panel.notch->contains({150, 10}));
        QVERIFY(!panel.notch->contains({50, 10}));

        panel.notch->setHitPathProvider(provider(0), 1); // same key: kept
        QCOMPARE(builds, 1);
        // The new builder would have taken in 50, so this shows that it was dropped and the old
        // one kept, not just that nothing was rebuilt yet.
        QVERIFY(!panel.notch->contains({50, 10}));

        panel.root->setWidth(300); // the notch follows; rebuilt for its new bounds
        QCOMPARE(builds, 2);
        QVERIFY(panel.notch->contains({150, 10}));
        // The old builder now gives x 100 to 200. With an inset of 0 the point at 250 would be
        // inside, so this also shows which builder ran for the new size.
        QVERIFY(!panel.notch->contains({250, 10}));

        panel.notch->setHitPathProvider(provider(0), 2); // new key: replaced
        QVERIFY(panel.notch->contains({50, 10}));
        panel.notch->setHitPathProvider(provider(100)); // no key: always replaced
        QVERIFY(!panel.notch->contains({50, 10}));

        panel.notch->setHitPathProvider(nullptr);
        QVERIFY(!panel.notch->hasHitPath());
        // Without a path the item falls back to its whole bounds.
        QVERIFY(panel.notch->contains({50, 10}));
    }

    // Two fingers over the notch, as X11 reports them: phase-less smooth deltas.
    void aTwoFingerScrollBecomesADragThatEndsWhenIdle_data()
    {
        QTest::addColumn<bool>("scrollOnly");
        QTest::newRow("taking clicks too") << false;
        QTest::newRow("scroll-only") << true;
    }
    void aTwoFingerScrollBecomesADragThatEndsWhenIdle()
    {
        QFETCH(bool, scrollOnly);
        Panel panel;
        panel.notch->setScrollOnly(scrollOnly);
        // Each event of -16 moves the translation by 2, one eighth with the sign turned. Three
        // here and two more below give the 5 changes and the total of 10.
        panel.gesture({120, 20}, 0, 3, {0, -16});
        // The fingers leave the notch: the gesture stays with it, the list stays put.
        panel.gesture({100, 150}, 30, 2, {0, -16});
        QCOMPARE(panel.notchLog.changes, 5);
        QCOMPARE(panel.notchLog.translation, QSizeF(0, 10));
        // Without phases nothing marks the end, so the drag stays open and the item keeps
        // capturing until the events stop for long enough.
        QCOMPARE(panel.notchLog.ends, 0);
        QVERIFY(panel.notch->tracker().capturing());

        // Exactly the idle gap after the last event is enough to end the gesture; no further event
        // is needed.
        panel.services.scheduler.advance(WheelPhaseSynthesizer::kIdleGap);
        QCOMPARE(panel.notchLog.ends, 1);
        QVERIFY(!panel.notch->tracker().capturing());
        // The last two events were over the list, so a gesture that followed the pointer would
        // have scrolled it.
        QCOMPARE(panel.listOffset(), QPointF(0, 0));

        // A mouse-wheel notch is one wheel call and no drag.
        panel.wheel({120, 20}, {2000, {0, -120}, {}, Qt::NoScrollPhase, false});
        panel.idle();
        // One full wheel step of -120 comes out as 15 by the same eighth. It leaves the drag
        // counts as they were.
        QCOMPARE(panel.notchLog.log, QStringList{"wheel 0,15"});
        QCOMPARE(panel.notchLog.changes, 5);
        QCOMPARE(panel.notchLog.ends, 1);
    }

    // Opened, the notch's path covers the whole panel, and a picture's layer may lie over
    // everything: the router still finds the content's own gesture view beneath both.
    void contentUnderTheOpenNotchGetsItsScrolls()
    {
        Panel panel(R"(
import QtQuick
import Tarvik.NotchInput
Item {
    width: 400; height: 300
    NotchInputItem { objectName: "banded"; x: 100; y: 100; width: 200; height: 100; yieldsVerticalToNotch: true }
    NotchInputItem { objectName: "notch"; anchors.fill: parent }
    Item { anchors.fill: parent; Item { width: 10; height: 10 } }
}
)");
        QVERIFY(panel.exposed);
        // The path covers the whole window, so the pointer's position no longer tells a gesture
        // for the notch from one for the content; the router has to look beneath.
        QPainterPath open;
        open.addRect(0, 0, 400, 300);
        panel.notch->setHitPath(open);
        panel.notch->setCapturesContentDrags(true);
        // A view that scrolls and takes no clicks, as a widget's scroll surface.
        NotchInputItem::Callbacks content = panel.bandedLog.callbacks();
        content.onClick = nullptr;
        content.onPressChanged = nullptr;
        // Replaces the callbacks that Panel attached. The copy still writes to the same recorder.
        panel.banded->setCallbacks(content);
        panel.wheel({150, 150}, {1000, {0, -120}, {}, Qt::NoScrollPhase, false});
        panel.idle();
        QCOMPARE(panel.bandedLog.log, QStringList{"wheel 0,15"});
        QVERIFY(panel.notchLog.log.isEmpty());
        // Sideways the content takes the gesture, up and down the notch does.
        panel.gesture({150, 150}, 4000, 6, {-40, 0});
        panel.idle();
        // Only some change is asked for, not all six, while the notch must have got none.
        QVERIFY(panel.bandedLog.changes > 0);
        QCOMPARE(panel.notchLog.changes, 0);
        panel.gesture({150, 150}, 8000, 6, {0, -40});
        panel.idle();
        // The content yields vertical gestures, so the same spot now feeds the notch.
        QVERIFY(panel.notchLog.changes > 0);
    }

    void theBandIsFixedWhereTheGestureBegins_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("then");
        QTest::addColumn<int>("changes");
        // The banded item spans y 100 to 200, so 150 is its middle and 105 lies just under its top
        // edge. All four events count here, including the two sent outside the band.
        QTest::newRow("begun inside the band") << QPointF(300, 150) << QPointF(300, 105) << 4;
        // The mirror case: the first two events settle the gesture as not the item's, so the two
        // in the middle of the band are lost to it as well.
        QTest::newRow("begun outside, moved in") << QPointF(300, 105) << QPointF(300, 150) << 0;
    }
    void theBandIsFixedWhereTheGestureBegins()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, then);
        QFETCH(int, changes);

        Panel panel;
        panel.gesture(start, 0, 2, {0, -16});
        // Sent without idling first, which makes it a continuation. After a pause it would start a
        // gesture of its own and be judged by its own position.
        panel.gesture(then, 20, 2, {0, -16});
        panel.idle();
        QCOMPARE(panel.bandedLog.changes, changes);
        // A wheel notch outside the band is not the item's either.
        panel.wheel({300, 105}, {2000, {0, -120}, {}, Qt::NoScrollPhase, false});
        panel.idle();
        QVERIFY(panel.bandedLog.log.isEmpty());
    }

    void theRouterGivesEachGestureToItsOwner()
    {
        Panel panel;
        panel.notch->setCapturesContentDrags(true);

        // Vertical over the list: the list scrolls, the notch hears nothing.
        panel.gesture({100, 150}, 0, 6, {0, -48});
        // Checked before idling, while the gesture is still open.
        QVERIFY(panel.listMoving());
        panel.idle();
        QCOMPARE(panel.notchLog.changes, 0);
        QCOMPARE(panel.notchLog.ends, 0);
        // The list settles in real time, so this waits on the event loop. The offset read next
        // serves as the reference for the sideways part and must not drift any more.
        QTRY_VERIFY(!panel.listMoving());
        const QPointF scrolled = panel.listOffset();
        QVERIFY(scrolled.y() > 0);

        // Sideways over the list: the notch gets it from the began event on.
        panel.gesture({100, 150}, 2000, 6, {-48, 0});
        QVERIFY(!panel.listMoving());
        panel.idle();
        // All six events arrive, so deciding the direction cost the notch none of them. Each moves
        // it by 48 / 8 = 6, which gives the 36 below.
        QCOMPARE(panel.notchLog.changes, 6);
        QCOMPARE(panel.notchLog.translation, QSizeF(36, 0));
        QCOMPARE(panel.notchLog.ends, 1);
        // Compares both axes with the settled offset, so the sideways gesture neither scrolled the
        // list nor set it moving again.
        QCOMPARE(panel.listOffset(), scrolled);
    }

    // The tray's row under the open notch: sideways gestures scroll the row, vertical ones
    // reach the notch, and the rename field on a tile keeps what begins on it.
    void theRowsLockSendsVerticalGesturesToTheNotch()
    {
        Panel panel(R"(
import QtQuick
import Tarvik.NotchInput
Item {
    width: 400; height: 300
    ListView {
        objectName: "list"
        y: 100; width: 400; height: 100
        orientation: ListView.Horizontal
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        model: 12
        HorizontalOnlyScrollLock { objectName: "lock" }
        delegate: Item {
            required property int index
            width: 80; height: 100
            TextEdit { visible: index === 0; width: 60; height: 30; text: "name" }
        }
    }
    NotchInputItem { objectName: "notch"; anchors.fill: parent }
}
)");
        QVERIFY(panel.exposed);
        QPainterPath open;
        open.addRect(0, 0, 400, 300);
        panel.notch->setHitPath(open);
        panel.notch->setCapturesContentDrags(true);

        // Mostly the middle of the row, away from the text field, which only the first tile shows.
        panel.gesture({200, 150}, 0, 6, {0, -40});
        panel.idle();
        QCOMPARE(panel.notchLog.changes, 6);
        QCOMPARE(panel.notchLog.ends, 1);
        // Twelve tiles of 80 make 960 in a view of 400, so the row had room to move; it stayed
        // because the gesture went to the notch.
        QCOMPARE(panel.listOffset().x(), 0.0);

        // On the rename field the notch hears nothing.
        panel.gesture({20, 110}, 2000, 6, {0, -40});
        panel.idle();
        QCOMPARE(panel.notchLog.changes, 6);

        panel.gesture({200, 150}, 4000, 6, {-40, 0});
        panel.idle();
        QCOMPARE(panel.notchLog.changes, 6);
        // Waits, since the row may still be moving in real time when the virtual gesture is over.
        QTRY_VERIFY(panel.listOffset().x() > 0);
        QCOMPARE(panel.listOffset().y(), 0.0);
    }

    // A platform with phases that loses an end: the next gesture frees the capture.
    void aLostEndDoesNotCaptureScrollingForever()
    {
        Panel panel;
        panel.wheel({120, 20}, {0, {}, {}, Qt::ScrollBegin, true, true});
        // The begin and this update open a drag on the notch, and no ScrollEnd follows.
        panel.wheel({120, 20}, {10, {0, -40}, {0, -5}, Qt::ScrollUpdate, true, true});
        QCOMPARE(panel.notchLog.changes, 1);

        panel.wheel({100, 150}, {500, {}, {}, Qt::ScrollBegin, true, true});
        // The new begin closes the old drag before the first movement arrives, so the notch gets
        // its end exactly once.
        QCOMPARE(panel.notchLog.ends, 1);
        for (int i = 0; i < 4; ++i)
            panel.wheel({100, 150}, {510 + 10 * i, {0, -80}, {0, -10}, Qt::ScrollUpdate, true, true});
        // The updates go to the list beneath the pointer; the notch's count stays at the single
        // update of its own gesture.
        QCOMPARE(panel.notchLog.changes, 1);
        QVERIFY(panel.listMoving());
    }

    void leavingTheWindowEndsACapturedGesture()
    {
        Panel panel;
        panel.gesture({120, 20}, 0, 2, {0, -16});
        QVERIFY(panel.notch->tracker().capturing());
        // Takes the item out of the window in mid-gesture. Its drag must end at once, not after
        // the idle gap, because the window's events no longer reach it.
        panel.notch->setParentItem(nullptr);
        QCOMPARE(panel.notchLog.ends, 1);
        QVERIFY(!panel.notch->tracker().capturing());
        panel.idle();
        // The idle gap passes after the item has left and must not report the same end again.
        QCOMPARE(panel.notchLog.ends, 1);
        // A QObject removes itself from its parent when deleted, so the panel's destructor does
        // not delete it a second time.
        delete panel.notch;
    }

    void theProbeReadsTheScene_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("chain");
        // Chains read from the innermost item outwards. The "text" after the sizes is a flag of
        // the list, saying that its document is text; the one at the start is the item itself. The
        // Flickable sets no content width, and the document is expected as wide as the view.
        QTest::newRow("text inside a list") << QPointF(10, 10) << "text < - < list 200x300/200x100 text < - < window";
        // Plain items take no pointer events: the chain starts at what could.
        QTest::newRow("the tray's row") << QPointF(210, 10) << "list 900x100/200x100 lock horizontal < - < window";
        // The band of 40 and the refusal come from the NotchScroll properties attached to the
        // Flickable, and both are reported on the list's own node.
        QTest::newRow("a gated list") << QPointF(10, 150) << "list 200x600/200x100 band 40 declines < - < window";
        QTest::newRow("a drag view") << QPointF(250, 150) << "gesture band 30 yields < - < window";
        QTest::newRow("marked as text") << QPointF(10, 250) << "text < - < window";
        // The item starts at (300, 200), so this point is (50, 50) within it and misses the corner
        // path. The next row's is (90, 90) and hits it.
        QTest::newRow("a notch outside its path") << QPointF(350, 250) << "window";
        QTest::newRow("a notch inside its path") << QPointF(390, 290) << "gesture click < - < window";
    }
    void theProbeReadsTheScene()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, chain);

        Panel panel(R"(
import QtQuick
import Tarvik.NotchInput
Item {
    width: 400; height: 300
    Flickable {
        x: 0; y: 0; width: 200; height: 100; contentHeight: 300
        TextEdit { width: 200; height: 300; text: "notes" }
    }
    Flickable {
        x: 200; y: 0; width: 200; height: 100; contentWidth: 900
        flickableDirection: Flickable.HorizontalFlick
        Item { width: 900; height: 100; Item { NotchScroll.role: NotchScroll.HorizontalLock } }
    }
    Flickable {
        x: 0; y: 100; width: 200; height: 100; contentHeight: 600
        NotchScroll.band: 40
        NotchScroll.accepts: false
        Rectangle { width: 200; height: 600 }
    }
    NotchInputItem { x: 200; y: 100; width: 200; height: 100; yieldsVerticalToNotch: true; verticalBand: 30 }
    Rectangle { x: 0; y: 200; width: 200; height: 100; NotchScroll.role: NotchScroll.TextView }
    NotchInputItem { objectName: "notch"; x: 300; y: 200; width: 100; height: 100 }
}
)");
        QPainterPath corner;
        // In the item's own coordinates: the last 20 by 20 of its 100 by 100.
        corner.addRect(80, 80, 20, 20);
        panel.notch->setHitPath(corner);
        QStringList described;
        // No item is passed as the second argument, and accordingly no expected chain contains
        // "self".
        for (const ProbeNode& n : probeItemsUnder(panel.window.get(), nullptr, point))
            described << describe(n);
        QCOMPARE(described.join(QStringLiteral(" < ")), chain);
    }
};

TARVIK_TEST_MAIN(NotchInputItemTest)
#include "test_notch_input_item.moc"
