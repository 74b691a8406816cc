// The notch's areas reported to the pointer model and the notch state as the notch item,
// its window and what it shows change.
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_area_reporter.h"
#include "panel/tarvik_state.h"
#include "platform/pointer_location.h"
#include "test_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// Checks that NotchAreaReporter turns the notch item's place in its window into screen rectangles
// and hands them to the pointer model and the notch state. Each panel joins a window, an item and
// the reporter; a test then changes the item, the window or a flag and reads the rectangles back
// at once, without asking the reporter to update. A screen position is the window's position plus
// the item's. The pointer stays at a fixed point away from the window, so the real mouse plays no
// part.
class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-500, -500}; }
};

} // namespace

class NotchAreaReporterTest : public QObject {
    Q_OBJECT
    TestServices services_;
    // Outlives the panels, which borrow it and the services; a Panel is local to a test function
    // while this object lasts for the whole run.
    StillPointer pointer_;

    struct Panel {
        explicit Panel(NotchAreaReporterTest& test)
            : model({&test.services_.scheduler, &test.pointer_}),
              state(test.services_.scheduler, *test.services_.defaults, nullptr)
        {
            // The window starts at x 100 and the item at 300 inside it, so a mix-up of window and
            // screen coordinates shows as 300 where 400 is expected.
            window.setGeometry(100, 0, 800, 300);
            notch.setParentItem(window.contentItem());
            notch.setPosition(QPointF(300, 0));
            notch.setSize(QSizeF(185, 32));
            reporter.setViewModel(&model);
            reporter.setState(&state);
            reporter.setNotchSize(QSizeF(185, 32));
            reporter.setNotch(&notch);
        }
        // Destroyed in reverse: the reporter goes while the item, window, state and model it
        // points to still exist.
        NotchViewModel model;
        TarvikState state;
        QQuickWindow window;
        QQuickItem notch;
        NotchAreaReporter reporter;
    };

private Q_SLOTS:
    void reportsWhatIsDrawn_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("closed") << false << false;
        QTest::newRow("open") << true << false;
        QTest::newRow("switched off, closed") << false << true;
        QTest::newRow("switched off, open") << true << true;
    }
    void reportsWhatIsDrawn()
    {
        QFETCH(bool, open);
        QFETCH(bool, disabled);
        Panel p(*this);
        // Set after the item is already attached, so the reports must be renewed when a flag
        // changes and not just when the item does.
        p.reporter.setOpen(open);
        p.reporter.setDisabled(disabled);
        const QRectF drawn(400, 0, 185, 32); // window x 100 + item x 300

        if (disabled) {
            // Nothing takes the pointer: an empty closed area where the notch would hang.
            QVERIFY(!p.model.openHoverRect());
            QVERIFY(p.model.closedHoverRect());
            QCOMPARE(p.model.closedHoverRect()->rect, QRectF(400, 0, 0, 0));
            QVERIFY(!p.state.openGlassScreenRect());
        } else if (open) {
            QVERIFY(p.model.openHoverRect());
            QCOMPARE(p.model.openHoverRect()->rect, drawn);
            QCOMPARE(p.model.openHoverRect()->notchSize, QSizeF(185, 32));
            QCOMPARE(p.state.openGlassScreenRect(), std::optional<QRectF>(drawn));
            QCOMPARE(p.model.presentedPose(), std::optional<double>(1.0));
        } else {
            QVERIFY(!p.model.openHoverRect());
            QVERIFY(p.model.closedHoverRect());
            QCOMPARE(p.model.closedHoverRect()->rect, drawn);
            QVERIFY(!p.state.openGlassScreenRect());
            QCOMPARE(p.model.presentedPose(), std::optional<double>(0.0));
        }
    }

    void followsTheItemAndItsWindow()
    {
        Panel p(*this);
        p.notch.setSize(QSizeF(640, 200));
        QCOMPARE(p.model.closedHoverRect()->rect, QRectF(400, 0, 640, 200));
        // Window 100 plus item 10 gives 110; moving the window to 1000 below gives 1010 though the
        // item itself has not moved.
        p.notch.setX(10);
        QCOMPARE(p.model.closedHoverRect()->rect, QRectF(110, 0, 640, 200));
        p.window.setX(1000); // the panel moved to another screen
        QCOMPARE(p.model.closedHoverRect()->rect, QRectF(1010, 0, 640, 200));

        // Opening reports the open area; closing clears it again.
        p.reporter.setOpen(true);
        QCOMPARE(p.model.openHoverRect()->rect, QRectF(1010, 0, 640, 200));
        p.reporter.setOpen(false);
        QVERIFY(!p.model.openHoverRect());
        QVERIFY(!p.state.openGlassScreenRect());
    }

    void waitsForAWindowAndAModel()
    {
        NotchViewModel model({&services_.scheduler, &pointer_});
        QQuickItem loose; // in no window
        NotchAreaReporter reporter;
        reporter.setViewModel(&model);
        reporter.setNotch(&loose);
        // An item in no window has no screen position, so no area is reported at all, which
        // differs from the empty area of a switched-off notch.
        QVERIFY(!model.closedHoverRect());

        QQuickWindow window;
        loose.setParentItem(window.contentItem());
        loose.setSize(QSizeF(20, 10));
        QVERIFY(model.closedHoverRect());
        QCOMPARE(model.closedHoverRect()->rect, QRectF(window.position(), QSizeF(20, 10)));
    }
};

QTEST_MAIN(NotchAreaReporterTest)
#include "test_notch_area_reporter.moc"
