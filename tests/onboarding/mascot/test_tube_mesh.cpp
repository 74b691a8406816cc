/*
 * Checks the inflation of a flat path into a closed, rounded triangle mesh. The tests build meshes
 * from circles, ellipses and bars and then measure the vertices: height through maxZ, outline
 * through rimRadius, and position through averages. Expected sizes are ranges, not exact values,
 * because the body comes from a raster with a given cell size and a blur. The structural checks on
 * vertex twins and triangle pairs are exact. Bad bounds, cells or paths must give an empty mesh.
 */
#include "onboarding/mascot/tube_mesh.h"

#include <QPainterPath>
#include <QTest>

#include <limits>
#include <map>
#include "non_finite.h"

using namespace tarvik;

Q_DECLARE_METATYPE(QRectF)

namespace {

// Centred on the origin, so the bounds passed with it run from -r to r on both axes.
QPainterPath circle(double r)
{
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), r, r);
    return p;
}

double maxZ(const TubeMesh::Mesh& m)
{
    // Starts at 0, so an empty mesh yields 0 and fails the lower limits set by the callers.
    double z = 0;
    for (const auto& p : m.positions) z = std::max(z, double(p.z));
    return z;
}

// The largest distance from the axis among the vertices lying on the silhouette (z ≈ 0).
double rimRadius(const TubeMesh::Mesh& m, QPointF centre)
{
    // Stays 0 when no vertex lies near the plane z = 0.
    double r = 0;
    for (const auto& p : m.positions) {
        if (std::abs(p.z) < 0.01) r = std::max(r, std::hypot(p.x - centre.x(), p.y - centre.y()));
    }
    return r;
}

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

} // namespace

class TestTubeMesh : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twinsMirrorTheFrontSheet()
    {
        const TubeMesh::Mesh m = TubeMesh::build(circle(20), QRectF(-20, -20, 40, 40), 2, 1.0f);
        QVERIFY(!m.isEmpty());
        // An even count, and as many normals as positions, must hold before the loop, which reads
        // index i + 1 in both arrays. QCOMPARE leaves the test on failure, so the loop is not
        // reached otherwise.
        QCOMPARE(m.positions.size() % 2, 0u);
        QCOMPARE(m.normals.size(), m.positions.size());
        // Front vertices sit at even indices and their back twins directly after them, with the
        // same x and y and the opposite z.
        for (std::size_t i = 0; i < m.positions.size(); i += 2) {
            const auto& f = m.positions[i];
            const auto& b = m.positions[i + 1];
            QCOMPARE(b.x, f.x);
            QCOMPARE(b.y, f.y);
            QCOMPARE(b.z, -f.z);
            QVERIFY(f.z >= 0);
            QCOMPARE(m.normals[i + 1].z, -m.normals[i].z);
        }
        // Triangles come in pairs: front (a, b, c) then back (a', c', b') over the twins.
        QCOMPARE(m.indices.size() % 6, 0u);
        // The back triangle swaps its last two corners, so its winding is reversed and it faces
        // the other way. A front (0, 2, 4) is followed by a back (1, 5, 3).
        for (std::size_t t = 0; t < m.indices.size(); t += 6) {
            QCOMPARE(m.indices[t] % 2, 0u);
            QCOMPARE(m.indices[t + 3], m.indices[t] + 1);
            QCOMPARE(m.indices[t + 4], m.indices[t + 2] + 1);
            QCOMPARE(m.indices[t + 5], m.indices[t + 1] + 1);
        }
    }

    // The blur shaves the ridge: a circle of 20 reaches about 16.4, never beyond 20, and
    // its silhouette sits on the circle.
    void circleIsARoundBody()
    {
        const TubeMesh::Mesh m = TubeMesh::build(circle(20), QRectF(-20, -20, 40, 40), 2, 1.0f);
        QVERIFY2(maxZ(m) > 15.5 && maxZ(m) <= 20, qPrintable(QString::number(maxZ(m))));
        QVERIFY(std::abs(rimRadius(m, {0, 0}) - 20) < 1.0);
    }

    void coreIsConcentricAndThinner()
    {
        const TubeMesh::Mesh shell = TubeMesh::build(circle(20), QRectF(-20, -20, 40, 40), 2, 1.0f);
        // The last argument scales the thickness: 0.34 of a ridge near 16.4 is about 5.6, and the
        // core's height may differ from that by less than 0.6.
        const TubeMesh::Mesh core = TubeMesh::build(circle(20), QRectF(-20, -20, 40, 40), 2, 0.34f);
        QVERIFY(!core.isEmpty());
        QVERIFY(std::abs(maxZ(core) - 0.34 * maxZ(shell)) < 0.6);
        const double rim = rimRadius(core, {0, 0});
        QVERIFY2(rim > 5 && rim < 11, qPrintable(QString::number(rim)));
        double cx = 0, cy = 0;
        for (const auto& p : core.positions) cx += p.x, cy += p.y;
        // The mean of the vertices stays near the origin, so the core has not drifted sideways
        // inside the shell.
        QVERIFY(std::abs(cx / core.positions.size()) < 0.5 && std::abs(cy / core.positions.size()) < 0.5);
        // Built together, shell and core are the ones built apart.
        const auto [shell2, core2] = TubeMesh::buildShellAndCore(circle(20), QRectF(-20, -20, 40, 40), 2);
        QCOMPARE(shell2.indices, shell.indices);
        QCOMPARE(core2.indices, core.indices);
        // core was found non-empty above, and equal indices mean core2 has vertices too, so back()
        // is valid here.
        QCOMPARE(core2.positions.back().z, core.positions.back().z);
    }

    // A 10-unit bar: the same cross-section all along, whatever its length.
    void barRadiusIsIndependentOfLength()
    {
        std::map<int, double> radius;
        for (const int length : {60, 160}) {
            QPainterPath bar;
            // A bar 10 high has a half thickness of 5, which is the upper limit for the radius
            // below.
            bar.addRect(0, -5, length, 10);
            const TubeMesh::Mesh m = TubeMesh::build(bar, QRectF(0, -5, length, 10), 2, 1.0f);
            radius[length] = maxZ(m);
        }
        QVERIFY2(radius[60] > 3 && radius[60] <= 5, qPrintable(QString::number(radius[60])));
        // A radius that depended on the bounds or the length would differ between the two bars.
        QVERIFY(std::abs(radius[60] - radius[160]) < 0.05);
    }

    void meshYIsTheNegatedPathY()
    {
        QPainterPath p;
        p.addEllipse(QPointF(0, 10), 6, 6);
        const TubeMesh::Mesh m = TubeMesh::build(p, QRectF(-6, 4, 12, 12), 2, 1.0f);
        double y = 0;
        for (const auto& v : m.positions) y += v.y;
        // The ellipse is centred at path y = 10, so the mean mesh y must be near -10 and the sum
        // near 0. With no vertices the division gives NaN and the check fails.
        QVERIFY(std::abs(y / m.positions.size() + 10) < 0.5);
    }

    void badInputGivesAnEmptyMesh_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<double>("cell");
        QTest::addColumn<bool>("emptyPath");
        const QRectF ok(-20, -20, 40, 40);
        QTest::newRow("empty path") << ok << 2.0 << true;
        // Valid bounds, but the circle around the origin does not touch them, so nothing is there
        // to build from.
        QTest::newRow("path outside the bounds") << QRectF(500, 500, 40, 40) << 2.0 << false;
        QTest::newRow("NaN bounds") << QRectF(kNaN, 0, 40, 40) << 2.0 << false;
        QTest::newRow("infinite bounds") << QRectF(0, 0, kInf, 40) << 2.0 << false;
        QTest::newRow("zero cell") << ok << 0.0 << false;
        QTest::newRow("negative cell") << ok << -2.0 << false;
        QTest::newRow("NaN cell") << ok << kNaN << false;
        QTest::newRow("raster beyond the cap") << QRectF(-1e6, -1e6, 2e6, 2e6) << 2.0 << false;
        // 4096 / 2 makes 2048 cells across but just 20 down: a long side is refused even when the
        // total area is modest.
        QTest::newRow("one side beyond the cap") << QRectF(-20, -20, 2 * 2048, 40) << 2.0 << false;
    }
    void badInputGivesAnEmptyMesh()
    {
        QFETCH(QRectF, bounds);
        QFETCH(double, cell);
        QFETCH(bool, emptyPath);
        const TubeMesh::Mesh m = TubeMesh::build(emptyPath ? QPainterPath() : circle(20), bounds, cell, 1.0f);
        QVERIFY(m.positions.empty() && m.indices.empty());
    }

    void pathWithNaNPointsDoesNotPoison()
    {
        QPainterPath p = circle(10);
        p.lineTo(kNaN, 3);
        const TubeMesh::Mesh m = TubeMesh::build(p, QRectF(-10, -10, 20, 20), 2, 1.0f);
        // One bad point must not spread through the raster into the vertices; the test sets no
        // demand on the shape that results.
        for (const auto& v : m.positions) QVERIFY(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
};

TARVIK_TEST_MAIN(TestTubeMesh)
#include "test_tube_mesh.moc"
