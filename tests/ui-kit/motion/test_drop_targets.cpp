/*
 * Checks which drop target a drag point falls on and how target frames are recorded. Targets form
 * an ordered list of name and rectangle, and that order settles overlaps, so updating a frame must
 * not move its entry. The hover rows probe gaps, edges and corners; the other slot writes frames
 * one after another and checks the returned changed flag.
 */
#include "ui-kit/motion/drop_targets.h"

#include <QTest>

using namespace tarvik;

// These let the optional columns below travel through QVariant.
Q_DECLARE_METATYPE(std::optional<QPointF>)
Q_DECLARE_METATYPE(std::optional<QString>)

class DropTargetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hoveredDropAction_data()
    {
        // The tray and two pipelines side by side, then a pipeline lying over the tray.
        const DropTargetFrames row{{"sheld", QRectF(0, 0, 100, 80)},
                                   {"airdrop", QRectF(100, 0, 60, 80)},
                                   {"pipeline-2", QRectF(170, 0, 60, 80)}};
        // The extra target spans x 50 to 70 and y 10 to 30, wholly inside the first one, and comes
        // last in the list.
        DropTargetFrames overlapping = row;
        overlapping.append({"late", QRectF(50, 10, 20, 20)});

        QTest::addColumn<DropTargetFrames>("targets");
        QTest::addColumn<std::optional<QPointF>>("point");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("no drag") << row << std::optional<QPointF>() << std::optional<QString>();
        QTest::newRow("no targets") << DropTargetFrames{} << std::optional<QPointF>(QPointF(10, 10))
                                    << std::optional<QString>();
        // x = 165 sits in the gap between 160, where the second target ends, and 170, where the
        // third begins.
        QTest::newRow("between targets") << row << std::optional<QPointF>(QPointF(165, 40))
                                         << std::optional<QString>();
        // y = 80 is the bottom edge of the frames, which counts as outside.
        QTest::newRow("below every target") << row << std::optional<QPointF>(QPointF(50, 80))
                                            << std::optional<QString>();
        QTest::newRow("on the tray") << row << std::optional<QPointF>(QPointF(50, 40))
                                     << std::optional<QString>(QStringLiteral("sheld"));
        // Left and top edges count as inside, the opposite of right and bottom.
        QTest::newRow("top-left corner") << row << std::optional<QPointF>(QPointF(170, 0))
                                         << std::optional<QString>(QStringLiteral("pipeline-2"));
        // x = 100 ends the first frame and starts the second. `QRectF::contains` accepts both
        // edges and would pick the first, so the hit test has to be half-open.
        QTest::newRow("shared edge goes right") << row << std::optional<QPointF>(QPointF(100, 40))
                                                << std::optional<QString>(QStringLiteral("airdrop"));
        QTest::newRow("overlap goes to the first reported")
            << overlapping << std::optional<QPointF>(QPointF(60, 20)) << std::optional<QString>(QStringLiteral("sheld"));
    }
    void hoveredDropAction()
    {
        QFETCH(DropTargetFrames, targets);
        QFETCH(std::optional<QPointF>, point);
        QFETCH(std::optional<QString>, expected);
        // Qualified because the slot's own name hides the free function.
        QCOMPARE(tarvik::hoveredDropAction(point, targets), expected);
    }

    void reportsWriteOnlyRealChanges()
    {
        DropTargetFrames frames;
        // A name not yet in the list is added and reported as a change.
        QVERIFY(setTargetFrame(frames, "sheld", QRectF(0, 0, 100, 80)));
        QVERIFY(setTargetFrame(frames, "airdrop", QRectF(100, 0, 60, 80)));
        // The identical rectangle again is no change, so the result is false.
        QVERIFY(!setTargetFrame(frames, "sheld", QRectF(0, 0, 100, 80)));
        // A move far below QRectF's fuzzy equality is still a move.
        QVERIFY(setTargetFrame(frames, "sheld", QRectF(0, 1e-13, 100, 80)));
        // A known target keeps its place.
        QVERIFY(setTargetFrame(frames, "sheld", QRectF(0, 0, 90, 80)));
        // Removing and re-adding the updated target would put it last and change who wins an
        // overlap. The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(frames, (DropTargetFrames{{"sheld", QRectF(0, 0, 90, 80)}, {"airdrop", QRectF(100, 0, 60, 80)}}));
    }
};

TARVIK_TEST_GUILESS_MAIN(DropTargetsTest)
#include "test_drop_targets.moc"
