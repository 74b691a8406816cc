// When the notch's outline has something to show, by the first rule that holds.
#include "notch/view/notch_shape_modifier.h"
#include "notch/view/notch_view_inputs.h"

#include <QTest>

using namespace tarvik;

// The declarations let addColumn and QFETCH carry these types. They belong at global scope with
// qualified names, ahead of the first use as a column.
Q_DECLARE_METATYPE(tarvik::NotchViewInputs)

Q_DECLARE_METATYPE(tarvik::RenderReason)

class NotchShapeModifierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renderReason_data()
    {
        QTest::addColumn<NotchViewInputs>("in");
        QTest::addColumn<RenderReason>("reason");

        // Every rule holds, then each is taken away in order.
        NotchViewInputs in;
        // One object is changed step by step, and each row stores a copy of it as it is at that
        // point. The order of the lines is therefore part of the test: a moved row would see other
        // inputs.
        in.rawNotchSize = QSizeF(0, 0);
        in.animatingBack = true;
        in.hovering = true;
        in.general.demoMode = true;
        in.anyLiveActivity = true;
        in.showIntro = true;
        in.notchState = NotchState::fineTuningHeight;
        in.mode = NotchMode::tray;
        in.indicatorShown = true;
        QTest::newRow("indicator") << in << RenderReason::indicator;
        in.indicatorShown = false;
        QTest::newRow("open") << in << RenderReason::open;
        in.mode = NotchMode::closed;
        QTest::newRow("fine tuning") << in << RenderReason::fineTuning;
        in.notchState = NotchState::standardContent;
        QTest::newRow("intro") << in << RenderReason::intro;
        in.showIntro = false;
        QTest::newRow("live activity") << in << RenderReason::liveActivity;
        in.anyLiveActivity = false;
        QTest::newRow("demo") << in << RenderReason::demoMode;
        in.general.demoMode = false;
        QTest::newRow("no notch, opaque handle") << in << RenderReason::opaqueHandle;
        // Takes away the opaque handle rule while the screen still has no notch, which lets
        // hovering come through.
        in.general.transparentHandle = true;
        QTest::newRow("hovering") << in << RenderReason::hovering;
        in.hovering = false;
        QTest::newRow("transparent handle follows animating back") << in << RenderReason::animatingBack;
        in.animatingBack = false;
        QTest::newRow("nothing") << in << RenderReason::none;
        // The handle is opaque again, so the notch alone is what keeps the opaque handle rule from
        // holding.
        in.rawNotchSize = QSizeF(185, 32);
        in.general.transparentHandle = false;
        QTest::newRow("a notch needs no handle") << in << RenderReason::none;
    }
    void renderReason()
    {
        QFETCH(NotchViewInputs, in);
        QFETCH(RenderReason, reason);
        // Qualified because the slot of the same name hides the free function.
        QCOMPARE(tarvik::renderReason(in), reason);
        // Visibility must agree with the reason in each row, so a new reason can't be added
        // without making the outline visible.
        QCOMPARE(isRenderVisible(in), reason != RenderReason::none);
    }

    // Only a switch between the two pages starts the content mask afresh.
    void maskEpoch_data()
    {
        QTest::addColumn<NotchMode>("from");
        QTest::addColumn<NotchMode>("to");
        QTest::addColumn<int>("epoch");
        // The epoch starts at 3 in each row: 4 means the mask starts afresh, 3 that it carries on.
        // Dragging and closed are not pages, so moving to or from them keeps the epoch.
        QTest::newRow("nook to tray") << NotchMode::nook << NotchMode::tray << 4;
        QTest::newRow("tray to nook") << NotchMode::tray << NotchMode::nook << 4;
        QTest::newRow("opening the nook") << NotchMode::closed << NotchMode::nook << 3;
        QTest::newRow("opening the tray") << NotchMode::closed << NotchMode::tray << 3;
        QTest::newRow("closing") << NotchMode::tray << NotchMode::closed << 3;
        QTest::newRow("drag over the nook") << NotchMode::nook << NotchMode::dragging << 3;
        QTest::newRow("drop into the tray") << NotchMode::dragging << NotchMode::tray << 3;
        QTest::newRow("same page") << NotchMode::nook << NotchMode::nook << 3;
    }
    void maskEpoch()
    {
        QFETCH(NotchMode, from);
        QFETCH(NotchMode, to);
        QFETCH(int, epoch);
        QCOMPARE(maskEpochAfter(3, from, to), epoch);
    }

    void closedContent()
    {
        NotchViewInputs in;
        QVERIFY(!hasClosedContent(in));
        in.quickPeekCount = 0;
        // An empty list is present but has nothing to draw, so it doesn't count as content.
        QVERIFY(!hasClosedContent(in));
        in.quickPeekCount = 1;
        QVERIFY(hasClosedContent(in));
        // Removes the quick peek so that the live activity has to count by itself.
        in.quickPeekCount.reset();
        in.anyLiveActivity = true;
        QVERIFY(hasClosedContent(in));
    }
};

TARVIK_TEST_APPLESS_MAIN(NotchShapeModifierTest)
#include "test_notch_shape_modifier.moc"
