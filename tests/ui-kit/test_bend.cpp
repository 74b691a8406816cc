// The scale-and-blur transition's two ends, the bent strips and the wiggle's periods.
#include "ui-kit/bend.h"
#include "ui-kit/wiggle.h"

#include <QRandomGenerator>

#include <QTest>

#include <cmath>

using namespace tarvik;

class BendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaleAndBlur()
    {
        // At this end the radius of 24 has no effect and the blur is zero. The other end takes the
        // radius as its blur.
        QCOMPARE(scaleAndBlurLook(true, 24), (ScaleAndBlurLook{1.0, 1.0, 0.0, 0}));
        QCOMPARE(scaleAndBlurLook(false, 24), (ScaleAndBlurLook{0.75, 0.0, 24.0, -1}));
        QCOMPARE(scaleAndBlurLook(false, 0).blur, 0.0);
    }

    void strips_data()
    {
        QTest::addColumn<int>("slices");
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("drop");
        QTest::addColumn<bool>("tilted");
        QTest::newRow("one strip: a pure drop") << 1 << 10.0 << 0 << 10.0 << false;
        QTest::newRow("no strips: one") << 0 << 10.0 << 0 << 10.0 << false;
        QTest::newRow("odd middle: full drop, level") << 5 << 10.0 << 2 << 10.0 << false;
        // Strip centres are measured from -1 to 1 across the width. The first of five sits at
        // -0.8, and the drop is depth * (1 - 0.8 * 0.8), so 3.6 of 10. The middle strip sits at 0,
        // which gives the full drop and no tilt.
        QTest::newRow("outermost: least drop") << 5 << 10.0 << 0 << 10.0 * (1 - 0.64) << true;
        QTest::newRow("flat") << 5 << 0.0 << 0 << 0.0 << false;
    }
    void strips()
    {
        QFETCH(int, slices);
        QFETCH(double, depth);
        QFETCH(int, index);
        QFETCH(double, drop);
        QFETCH(bool, tilted);
        const QList<BendStrip> all = bendStrips(100, 40, slices, depth);
        // A count of zero still yields one strip, so the content doesn't vanish.
        QCOMPARE(all.size(), std::max(slices, 1));
        const BendStrip& s = all[index];
        QVERIFY(std::abs(s.drop - drop) < 1e-9);
        QCOMPARE(s.angle != 0.0, tilted);
        // The strip turns about its centre, then moves down by its drop.
        const QPointF centre(s.x0 + s.width / 2, 20);
        const QPointF moved = s.transform.map(centre);
        // Turning about its own centre leaves that point in place, so only the drop may move it. A
        // turn about any other point would also shift it sideways.
        QVERIFY(std::abs(moved.x() - centre.x()) < 1e-9);
        QVERIFY(std::abs(moved.y() - (20 + drop)) < 1e-9);
        // Neighbours overlap by a point.
        QCOMPARE(s.clip.width(), s.width + 1);
    }

    void negativeDepthMirrors()
    {
        const QList<BendStrip> down = bendStrips(100, 40, 4, 10);
        const QList<BendStrip> up = bendStrips(100, 40, 4, -10);
        // Flipping the sign of the depth flips both drop and angle, so the content arches up by as
        // much as it sagged.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(up[i].drop, -down[i].drop);
            QCOMPARE(up[i].angle, -down[i].angle);
        }
        // Left and right tilt opposite ways.
        QCOMPARE(down[0].angle, -down[3].angle);
        // The leftmost strip slopes down towards the deeper middle, which is a positive angle with
        // y pointing down.
        QVERIFY(down[0].angle > 0);
    }

    // Each item draws its own periods within the bounds; a seed gives the same ones again.
    void wigglePeriods()
    {
        // The fixed seed makes every run draw the same numbers, so the comparison of a and b can't
        // fail by chance.
        QRandomGenerator random(7);
        const WigglePeriods a = drawWigglePeriods(random);
        const WigglePeriods b = drawWigglePeriods(random);
        QVERIFY(a.rotation != b.rotation);
        for (int i = 0; i < 1000; ++i) {
            const WigglePeriods p = drawWigglePeriods(random);
            // The rotation period stays within 0.14 plus or minus 0.025, and the offset period
            // within 0.18 plus or minus 0.025.
            QVERIFY(p.rotation >= 0.115 && p.rotation <= 0.165);
            QVERIFY(p.offset >= 0.155 && p.offset <= 0.205);
        }
        // The first generator has moved on by now, so repeating the first draw takes a new one
        // with the same seed.
        QRandomGenerator again(7);
        QCOMPARE(drawWigglePeriods(again).rotation, a.rotation);
    }
};

TARVIK_TEST_APPLESS_MAIN(BendTest)
#include "test_bend.moc"
