// The spectrograph's bars and frames on virtual time with a fixed random source, and the
// tint of the media animations.
#include "fake_scheduler.h"
#include "media/audio_bars.h"
#include "media/media_views.h"
#include "media/wave_model.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace tarvik;
using namespace tarvik::testing;

class AudioSpectrographTest : public QObject {
    Q_OBJECT

    FakeScheduler scheduler_;
    std::unique_ptr<MediaViews> views_;

private Q_SLOTS:
    void init()
    {
        MediaViews::Collaborators c;
        c.scheduler = &scheduler_;
        c.nonShockingWhite = QColor(236, 236, 240);
        c.random = [](int, int hi) { return hi; };
        views_ = std::make_unique<MediaViews>(std::move(c));
    }

    void volumeScale_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("scale");
        QTest::newRow("silent") << 0.0 << 0.0;
        QTest::newRow("negative") << -1.0 << 0.0;
        QTest::newRow("quietest") << 0.01 << 0.25;
        QTest::newRow("half") << 0.5 << 0.6212;
        QTest::newRow("full") << 1.0 << 1.0;
        QTest::newRow("not a number") << std::nan("") << 1.0;
    }
    void volumeScale()
    {
        QFETCH(double, volume);
        QFETCH(double, scale);
        QVERIFY(std::abs(SpectrographBars::volumeScale(volume) - scale) < 5e-5);
    }

    // A volume out of 0...1 from the output or a view: the views' volume holds within
    // silent and full and keeps its last value for one that is no number, telling only a
    // change; the bars and waves scaled by it stay within their loudest.
    void volumeHeldWithinSilentAndFull_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("shared"); // MediaViews.volume, from 0.5
        QTest::addColumn<int>("told");
        QTest::addColumn<double>("animation"); // what the bars and waves scale by
        QTest::newRow("five") << 5.0 << 1.0 << 1 << 1.0;
        QTest::newRow("minus one") << -1.0 << 0.0 << 1 << 0.0;
        QTest::newRow("not a number") << std::nan("") << 0.5 << 0 << 1.0;
        QTest::newRow("infinite") << HUGE_VAL << 0.5 << 0 << 1.0;
        QTest::newRow("equal") << 0.5 << 0.5 << 0 << 0.5;
    }
    void volumeHeldWithinSilentAndFull()
    {
        QFETCH(double, volume);
        QFETCH(double, shared);
        QFETCH(int, told);
        QFETCH(double, animation);
        views_->setVolume(0.5);
        QSignalSpy changed(views_.get(), &MediaViews::volumeChanged);
        views_->setVolume(volume);
        QCOMPARE(views_->volume(), shared);
        QCOMPARE(changed.count(), told);

        AudioSpectrographModel bars;
        bars.setViews(views_.get());
        bars.setSize({30, 30});
        bars.setVolume(volume);
        QCOMPARE(bars.volume(), animation);
        bars.setIsPlaying(true);
        for (int i = 1; i <= 60; ++i)
            bars.frame(i / 60.0);
        for (const QVariant& bar : bars.bars())
            QVERIFY2(bar.toRectF().height() <= SpectrographBars::maxHeight + 1e-9, "a bar above the loudest");

        WaveModel waves;
        waves.setVolume(volume);
        QCOMPARE(waves.volume(), animation);
    }

    void barsEaseSnapAndSitCentred()
    {
        SpectrographBars bars;
        bars.updateTargets(true, [](int lo, int hi) { return lo == 2 && hi == 15 ? 15 : 0; });
        QCOMPARE(bars.targets()[0], 15.0);
        bars.ease();
        QVERIFY(std::abs(bars.current()[0] - 2.65) < 1e-9);
        // Once a step would move it less than 0.02 pt, the bar lands on its target.
        for (int i = 0; i < 200; ++i)
            bars.ease();
        QCOMPARE(bars.current()[0], 15.0);
        // A view 9 pt wide places the bars at 0, 3.5 and 7; the highest is 15 pt at volume 1.
        QCOMPARE(bars.barRect(0, {9, 20}, 1).x(), 0.0);
        QCOMPARE(bars.barRect(2, {9, 20}, 1).x(), 7.0);
        QCOMPARE(bars.barRect(1, {9, 20}, 1).height(), 15.0);
        QCOMPARE(bars.barRect(1, {9, 20}, 0).height(), 2.0); // silent: the floor
    }

    // Frames run while playing; a pause stops them after 0.5 s, a resume before keeps them.
    void framesStopHalfASecondAfterAPause()
    {
        AudioSpectrographModel model;
        model.setViews(views_.get());
        model.setSize({30, 30});
        QVERIFY(!model.animating());
        model.setIsPlaying(true);
        QVERIFY(model.animating());
        for (int i = 1; i <= 20; ++i)
            model.frame(i / 60.0);
        QVERIFY(model.spectrograph().current()[0] > 2);

        // A frame closer than 0.9 of the interval is skipped.
        const double before = model.spectrograph().current()[0];
        model.frame(20 / 60.0 + 0.005);
        QCOMPARE(model.spectrograph().current()[0], before);

        model.setIsPlaying(false);
        scheduler_.advance(0.3);
        model.setIsPlaying(true); // resumed in time: the bars keep moving
        scheduler_.advance(0.5);
        QVERIFY(model.animating());
        QVERIFY(model.spectrograph().current()[0] > 2);

        model.setIsPlaying(false);
        QSignalSpy bars(&model, &AudioSpectrographModel::barsChanged);
        scheduler_.advance(0.49);
        QVERIFY(model.animating());
        scheduler_.advance(0.02);
        QVERIFY(!model.animating());
        QVERIFY(model.spectrograph().atRest());
        // At rest: no frame changes anything, and an equal size announces nothing.
        bars.clear();
        model.frame(100);
        model.setSize({30, 30});
        QCOMPARE(bars.count(), 0);
    }

    void tint_data()
    {
        QTest::addColumn<QColor>("average");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("no cover") << QColor() << true << true;
        QTest::newRow("the model's own fallback") << QColor(236, 236, 240) << true << true;
        QTest::newRow("automatic off") << QColor(200, 20, 20) << false << true;
        QTest::newRow("a cover") << QColor(120, 20, 20) << true << false;
    }
    void tint()
    {
        QFETCH(QColor, average);
        QFETCH(bool, automatic);
        QFETCH(bool, fallback);
        const QColor t = views_->tint(average, automatic);
        if (fallback) {
            QCOMPARE(t, views_->nonShockingWhite());
            return;
        }
        QVERIFY(t.valueF() > average.valueF());
        QVERIFY(t.valueF() <= 1.0);
        // Bright colours are capped, not pushed past white.
        QVERIFY(views_->tint(QColor(250, 240, 240), true).valueF() <= 1.0);
    }
};

TARVIK_TEST_GUILESS_MAIN(AudioSpectrographTest)
#include "test_audio_bars.moc"
