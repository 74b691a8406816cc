#include "onboarding/mascot/smile_face.h"
#include "onboarding/mascot/smile_meshes.h"
#include "onboarding/mascot/svg_path.h"

#include <QPainterPath>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

using namespace tarvik;

namespace {

// Builds that finish only when the test says so.
struct ManualBuilds {
    std::vector<std::shared_ptr<QPromise<FeatureMeshes>>> pending;
    SmileMeshPipeline::Builder builder()
    {
        return [this](std::vector<SmileVec8>) {
            auto promise = std::make_shared<QPromise<FeatureMeshes>>();
            promise->start();
            pending.push_back(promise);
            return promise->future();
        };
    }
    void finish(std::size_t i, std::uint32_t mark)
    {
        FeatureMeshes m;
        m.shell.indices = {mark};
        pending[i]->addResult(m);
        pending[i]->finish();
    }
};

void settle()
{
    // The watcher reports on the next turn of the event loop.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

} // namespace

class TestSmileMeshes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noseIsTheSubpathHolding160By120()
    {
        // The nose second, between a mouth-like bar and an eye-like box.
        const QString artwork = QStringLiteral("M38 258H310V356H38Z ") + QString::fromUtf16(kSmileNosePathData)
            + QStringLiteral(" M0 0H51V95H0Z");
        QCOMPARE(splitSubpaths(parseSVGPath(artwork)).size(), 3u);
        const QPainterPath nose = nosePath(artwork);
        QVERIFY(!nose.isEmpty());
        QVERIFY(nose.boundingRect().contains(QPointF(160, 120)));
        QVERIFY(nose.boundingRect().bottom() < 240);
        QVERIFY(nosePath(u"M38 258H310V356H38Z").isEmpty());
        const FeatureMeshes meshes = buildNoseMeshes(QStringView(kSmileNosePathData));
        QVERIFY(!meshes.shell.isEmpty() && !meshes.core.isEmpty());
    }

    void oneBuildPerFeatureAndOnlyNewShapes()
    {
        ManualBuilds builds;
        SmileMeshPipeline pipeline(builds.builder());
        const auto open = SmileFace::eye(SmileFace::Eye::open, 0);
        const auto closed = SmileFace::eye(SmileFace::Eye::closed, 0);
        pipeline.request(0, open);
        pipeline.request(0, closed);  // one in flight: asked again next frame
        pipeline.request(1, open);
        QCOMPARE(builds.pending.size(), 2u);
        builds.finish(0, 7);
        settle();
        pipeline.request(0, open);  // delivered: the same shape builds nothing
        QCOMPARE(builds.pending.size(), 2u);
        pipeline.request(0, closed);
        QCOMPARE(builds.pending.size(), 3u);
        const auto delivered = pipeline.takeDeliveries();
        QCOMPARE(delivered.size(), 1u);
        QCOMPARE(delivered[0].first, 0);
        QCOMPARE(delivered[0].second.shell.indices[0], 7u);
        QVERIFY(pipeline.takeDeliveries().empty());
    }

    void lateResultsAreDropped()
    {
        ManualBuilds builds;
        {
            SmileMeshPipeline gone(builds.builder());
            gone.request(2, SmileFace::mouth(SmileFace::Mouth::neutral()));
        }
        builds.finish(0, 1);
        settle();  // nothing to deliver to, nothing crashes

        SmileMeshPipeline pipeline(builds.builder());
        pipeline.request(2, SmileFace::mouth(SmileFace::Mouth::neutral()));
        pipeline.reset();  // a new rig: the old build is not its
        builds.finish(1, 2);
        settle();
        QVERIFY(pipeline.takeDeliveries().empty());
    }

    void featureMeshesBuild()
    {
        const FeatureMeshes eye = buildFeatureMeshes(SmileFace::eye(SmileFace::Eye::open, 1));
        QVERIFY(!eye.shell.isEmpty() && !eye.core.isEmpty());
        // The right eye sits around x 297..348 in face units; mesh y is negated.
        float minX = 1e9f, maxY = -1e9f;
        for (const auto& p : eye.shell.positions) minX = std::min(minX, p.x), maxY = std::max(maxY, p.y);
        QVERIFY(minX > 290 && maxY <= 0.5f);
    }
};

TARVIK_TEST_MAIN(TestSmileMeshes)
#include "test_smile_meshes.moc"
