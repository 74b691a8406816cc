// The vibrating circle's noise and rings, the waves' model and the animated image, on
// virtual time with seeded random sources.
#include "fake_scheduler.h"
#include "media/audio_bars.h"
#include "media/gif_image.h"
#include "media/media_views.h"
#include "media/vibrating_circle.h"
#include "media/wave_model.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <random>
#include <sys/stat.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Copies of the returned function share one engine through the shared pointer, so a draw from one
// copy moves the sequence on for all of them. Calling seeded() again with the same number starts
// the sequence from the beginning.
std::function<int(int, int)> seeded(unsigned seed)
{
    // A std::function must be copyable, and an engine captured by value would be const in the
    // lambda and repeat its numbers in each copy; holding it by shared pointer avoids both.
    // Callers must pass lo <= hi, as the standard distribution requires.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*engine); };
}

} // namespace

// Qt Test runs all slots on one object, so the scheduler and the folder are shared by the tests,
// while init() replaces the views before each of them. A test must therefore leave no timer armed.
// The scheduler is declared before the views, so it is destroyed after them and their pointer to
// it stays valid.
class MediaEffectsTest : public QObject {
    Q_OBJECT

    FakeScheduler scheduler_;
    std::unique_ptr<MediaViews> views_;
    QTemporaryDir dir_;

    // Replacing views_ destroys the previous object, so an item that was given views_.get() must
    // not outlive its own test. The items here are locals, which end before the next init().
    void makeViews(std::function<int(int, int)> random)
    {
        MediaViews::Collaborators c;
        c.scheduler = &scheduler_;
        c.nonShockingWhite = QColor(236, 236, 240);
        c.random = std::move(random);
        views_ = std::make_unique<MediaViews>(std::move(c));
    }

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so the random sequence restarts at
    // the same point and a row's result does not depend on which rows ran before it.
    void init() { makeViews(seeded(7)); }

    void noiseIsZeroOnTheLatticeAndRepeatsEvery256()
    {
        // At whole coordinates the distances to the lattice point are zero, and so is gradient
        // noise. The list includes 255, the last cell before the wrap, and a negative coordinate.
        const PerlinNoiseGenerator noise(seeded(1));
        for (double x : {0.0, 1.0, 17.0, 255.0, -3.0})
            QCOMPARE(noise.noise(x, 3, 2), 0.0);
        // Keeps the largest size seen, because a generator that returned zero everywhere would
        // pass both the lattice and the repeat checks.
        double largest = 0;
        for (int i = 0; i < 2000; ++i) {
            // x runs to about 346 and so crosses the wrap at 256 by itself, while z stays on the
            // whole numbers 0 to 3.
            const double x = i * 0.173, y = i * 0.031, z = (i % 4);
            const double n = noise.noise(x, y, z);
            // The shifts are one period up, one period down and two periods up, so wrapping is
            // checked in both directions and over more than one period.
            QVERIFY(std::abs(noise.noise(x + 256, y - 256, z + 512) - n) < 1e-9);
            largest = std::max(largest, std::abs(n));
        }
        QVERIFY(largest > 0.1 && largest <= 1.1);
        // A clock after days of playing still wraps rather than overflowing.
        QVERIFY(std::isfinite(noise.noise(0.5, 1.3e6 * 3.5, 1)));
        // A value that is no number must come out as NaN, not be turned into a table index;
        // ringPath then leaves that point out.
        QVERIFY(std::isnan(noise.noise(std::nan(""), 0, 0)));

        // Each generator shuffles its own order; one seed gives one order.
        QCOMPARE(PerlinNoiseGenerator(seeded(5)).permutation(), PerlinNoiseGenerator(seeded(5)).permutation());
        QVERIFY(PerlinNoiseGenerator(seeded(5)).permutation() != PerlinNoiseGenerator(seeded(6)).permutation());
    }

    void emptyRangesGiveTheirMidpoint_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("expected");
        QTest::newRow("narrow view (8 ... 2)") << 8.0 << 2.0 << 5.0;
        QTest::newRow("one point") << 3.0 << 3.0 << 3.0;
        // The bounds are reversed here: (15 + 14) / 2 = 14.5. The first row works the same way, (8
        // + 2) / 2 = 5.
        QTest::newRow("negative volume band") << 15.0 << 14.0 << 14.5;
    }
    void emptyRangesGiveTheirMidpoint()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, expected);
        QCOMPARE(uniformDraw(seeded(3), lo, hi), expected);
        // An ordinary range must still give a draw within its ends, so the midpoint rule cannot
        // have replaced the draw altogether.
        const double inside = uniformDraw(seeded(3), 1, 5);
        QVERIFY(inside >= 1 && inside <= 5);
    }

    void ringsCircleTheMiddle()
    {
        const QSizeF view(40, 40);
        QCOMPARE(VibratingRings::center(view), QPointF(20, 20));
        QCOMPARE(VibratingRings::radius(view), 16.0);
        const PerlinNoiseGenerator noise(seeded(2));
        // All rings are drawn from one generator at the same time value, 0.77, so only the ring
        // number changes the shape and the scale.
        for (int ring = 0; ring < VibratingRings::layerCount; ++ring) {
            const QPainterPath path = VibratingRings::ringPath(noise, ring, 0.77, view);
            QVERIFY(path.elementCount() >= VibratingRings::points);
            // Ring 0 strays about 1 pt from the circle, ring 3 about 4 pt; the inner copies
            // are scaled toward the lower-left corner.
            const double s = 1 - 0.02 * ring;
            for (int k = 0; k < path.elementCount(); ++k) {
                const QPointF p = path.elementAt(k);
                // Undoes the scaling about the lower-left corner (0, 40) so that each ring can be
                // measured against the same circle. For ring 2, s is 0.96: a point at (19.2, 20.8)
                // goes back to x = 19.2 / 0.96 = 20 and y = 40 - 19.2 / 0.96 = 20, the middle.
                const QPointF unscaled(p.x() / s, 40 - (40 - p.y()) / s);
                const double r = std::hypot(unscaled.x() - 20, unscaled.y() - 20);
                // The allowance grows with the ring: 1.1 pt for ring 0 and 4 * 1.1 = 4.4 pt for
                // ring 3, measured from the radius of 16.
                QVERIFY2(std::abs(r - 16) <= (ring + 1) * 1.1, qPrintable(QString::number(r)));
            }
        }
        // Points whose radius is not finite are left out; with none left the path is empty.
        const auto none = [](double, int) { return std::nan(""); };
        QVERIFY(VibratingRings::ringPath(none, 0, view).isEmpty());
        // Drops the points at angles below 1 radian and puts the others at zero noise, so the path
        // must come out more than 5 elements shorter than a full one.
        const auto some = [](double theta, int) { return theta < 1 ? std::nan("") : 0.0; };
        QVERIFY(VibratingRings::ringPath(some, 0, view).elementCount()
                < VibratingRings::ringPath(noise, 0, 0, view).elementCount() - 5);
    }

    // The rings move only while playing: a pause stops the frames at once and keeps the
    // shape; playing again starts the clock afresh.
    void circleFramesOnlyWhilePlaying()
    {
        VibratingCircleItem circle;
        circle.setViews(views_.get());
        circle.setSize({40, 40});
        QVERIFY(!circle.animating());
        circle.setIsPlaying(true);
        QVERIFY(circle.animating());
        // The first frame after a start only sets the moment to count from, so the time is 0
        // whatever the timestamp.
        circle.frame(10.0);
        QCOMPARE(circle.time(), 0.0);
        // The limit is 0.9 / 30 = 0.03 s, and this frame comes after 0.005 s.
        circle.frame(10.005); // closer than 0.9 of a 30 Hz frame: skipped
        QCOMPARE(circle.time(), 0.0);
        // The time runs at 1.3 per second, counted from 10.0. Had the skipped frame moved that
        // starting point, the result would be 0.995 * 1.3 = 1.2935 and fail the tolerance.
        circle.frame(11.0);
        QVERIFY(std::abs(circle.time() - 1.3) < 1e-9);
        circle.setIsPlaying(false);
        QVERIFY(!circle.animating());
        // A frame that still arrives after the pause must not move the time.
        circle.frame(12.0);
        QVERIFY(std::abs(circle.time() - 1.3) < 1e-9);
        circle.setIsPlaying(true);
        // The 9 s since the last drawn frame are not added: this frame sets a new starting point,
        // just as the one at 10.0 did.
        circle.frame(20.0);
        QCOMPARE(circle.time(), 0.0);
    }

    // Views narrower than 16 pt (made at a zero frame, a narrow preview) draw nothing that
    // is no number: the bars sit centred, each ring keeps all its points, the waves span
    // the view from its mid line.
    void viewsUnder16Points_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("zero frame") << QSizeF(0, 0);
        QTest::newRow("8 pt") << QSizeF(8, 8);
        QTest::newRow("15 pt wide, tall") << QSizeF(15, 30);
        // The only row at least 16 pt wide: it tests a small height alone, and the check of the
        // bend further down does not apply to it.
        QTest::newRow("wide, 4 pt tall") << QSizeF(40, 4);
    }
    void viewsUnder16Points()
    {
        QFETCH(QSizeF, size);
        const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };

        AudioSpectrographModel bars;
        bars.setViews(views_.get());
        bars.setSize(size);
        bars.setIsPlaying(true);
        // Half a second of frames at 60 per second moves the bars away from their initial state
        // before they are measured.
        for (int i = 1; i <= 30; ++i)
            bars.frame(i / 60.0);
        const QVariantList rects = bars.bars();
        QCOMPARE(rects.size(), SpectrographBars::barsCount);
        for (const QVariant& r : rects)
            QVERIFY(finite(r.toRectF().topLeft()) && finite(r.toRectF().bottomRight()));
        // Left edge plus right edge equals the width only when the margins on both sides match.
        // Bars wider than the view pass too if they overhang equally: from -4 to 12 in an 8 pt
        // view gives 8.
        QCOMPARE(rects.first().toRectF().left() + rects.last().toRectF().right(), size.width());

        const PerlinNoiseGenerator noise(seeded(4));
        for (int ring = 0; ring < VibratingRings::layerCount; ++ring) {
            const QPainterPath path = VibratingRings::ringPath(noise, ring, 0.77, size);
            QVERIFY(path.elementCount() >= VibratingRings::points);
            for (int k = 0; k < path.elementCount(); ++k)
                QVERIFY(finite(path.elementAt(k)));
        }

        WaveModel waves;
        waves.setViews(views_.get());
        waves.setSize(size);
        waves.setIsPlaying(true);
        // The first tick comes at 0.6 s. The next step goes to 1.81 s, past the ticks at 1.2 and
        // 1.8, so the curves checked have been replaced at least once.
        scheduler_.advance(0.61);
        scheduler_.advance(1.2);
        QCOMPARE(waves.curves().size(), size_t(WaveModel::count));
        // The local variable hides the namespace of the same name, except before "::", where C++
        // looks only for namespaces and types. That is why both uses work in this line.
        for (const waves::Curve& c : waves.curves()) {
            QVERIFY(finite(c.start) && finite(c.control1) && finite(c.control2) && finite(c.end));
            QCOMPARE(c.start, QPointF(0, size.height() / 2));
            QCOMPARE(c.end.x(), size.width());
            // The bend sits over the middle when the 8 pt margins leave no room.
            if (size.width() < 16)
                QVERIFY(std::abs((c.control1.x() + c.control2.x()) / 2 - size.width() / 2) < 1e-9);
        }
        // The scheduler outlives this model, and wavesTickOnlyWhilePlaying() expects to find
        // nothing pending in it, so the ticks are stopped here.
        waves.setIsPlaying(false);
    }

    void wavesStayWithinTheirBands_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("band");
        QTest::newRow("silent: on the mid line") << 0.0 << 0.0;
        QTest::newRow("full on 30 pt: 3 pt") << 1.0 << 3.0;
        // The band is a tenth of the height times the volume: 30 / 10 * 0.5 = 1.5 pt to either
        // side of the mid line.
        QTest::newRow("half") << 0.5 << 1.5;
    }
    void wavesStayWithinTheirBands()
    {
        QFETCH(double, volume);
        QFETCH(double, band);
        const auto random = seeded(11);
        const QSizeF view(60, 30);
        // The source is shared by all rounds, so these are 500 different curves. The limits have
        // to hold for each draw, not just on average.
        for (int i = 0; i < 500; ++i) {
            waves::MiddlePoint m;
            const waves::Curve curve = waves::nextCurve(view, volume, random, &m);
            QVERIFY(std::abs(m.control.y() - 15) <= band + 1e-9);
            // The 8 pt margins leave 8 to 60 - 8 = 52 for the middle point.
            QVERIFY(m.control.x() >= 8 && m.control.x() <= 52);
            QCOMPARE(curve.start, QPointF(0, 15));
            QCOMPARE(curve.end.x(), 60.0);
            // The end point has an allowance of its own, the same for every volume, and is not
            // held to the row's band.
            QVERIFY(std::abs(curve.end.y() - 15) <= 5.5);
            // Spread more vertically than horizontally, 1 to 5 pt away.
            const QPointF d = m.direction2 - m.control;
            // The offset is at most half as wide as it is long, which puts it at least 60 degrees
            // away from the horizontal.
            const double length = std::hypot(d.x(), d.y());
            QVERIFY(length >= 1 - 1e-9 && length <= 5 + 1e-9);
            QVERIFY(std::abs(d.x()) <= 0.5 * length + 1e-9);
            // The two direction points must lie exactly opposite each other around the middle
            // point, so their offsets cancel out. That keeps the line through the middle point
            // straight and the curve free of a kink there.
            const QPointF opposite = m.direction1 - m.control + d;
            QVERIFY(std::abs(opposite.x()) < 1e-9 && std::abs(opposite.y()) < 1e-9);
        }
        // A view narrower than 16 pt and a source that never leaves |cos| > 0.5 still end.
        const waves::Curve narrow = waves::nextCurve({6, 30}, 1, [](int, int hi) { return hi; });
        QVERIFY(std::abs(narrow.control1.x() + narrow.control2.x() - 6) < 1e-9); // around the midpoint 3
    }

    void waveColours()
    {
        const QColor base(200, 100, 50);
        QCOMPARE(waves::waveColor(base, 0, false), base);
        QCOMPARE(waves::waveColor(base, 0, true), base);
        // The first wave behind the front one is darkened by 0.1 and then shaded by 0.2. The next
        // check asks only that the one after it is darker still.
        QCOMPARE(waves::waveColor(base, 1, true), waves::shaded(waves::darkened(base, 0.1), 0.2));
        QVERIFY(waves::waveColor(base, 2, true).lightnessF() < waves::waveColor(base, 1, true).lightnessF());
        // A full shade covers even a fully transparent colour: the result is opaque black, so the
        // alpha of the input is not kept.
        QCOMPARE(waves::shaded(QColor(255, 255, 255, 0), 1.0), QColor(0, 0, 0, 255));
        QCOMPARE(waves::darkened(QColor(0, 0, 0), 0.5), QColor(0, 0, 0));
    }

    // No wave before the first tick 0.6 s after playback starts; a pause stops the ticks
    // (nothing stays armed) and the waves keep their shape.
    void wavesTickOnlyWhilePlaying()
    {
        WaveModel model;
        model.setViews(views_.get());
        model.setSize({60, 30});
        QVERIFY(!model.ticking());
        QCOMPARE(scheduler_.pendingCount(), size_t(0));
        model.setIsPlaying(true);
        // Stops 0.01 s short of the first tick; the 0.02 s step below then crosses it.
        scheduler_.advance(0.59);
        QVERIFY(!model.shown());
        QVERIFY(model.curves().empty());
        // The spy starts before the first tick, so the count of 3 covers the ticks at 0.6, 1.2 and
        // 1.8 s, the clock standing at 1.81 s by then.
        QSignalSpy curves(&model, &WaveModel::curvesChanged);
        scheduler_.advance(0.02);
        QVERIFY(model.shown());
        QCOMPARE(model.curves().size(), size_t(WaveModel::count));
        scheduler_.advance(1.2);
        QCOMPARE(curves.count(), 3);
        // This is a copy, so the comparison after the pause is with the earlier values and not of
        // the list with itself.
        const auto shape = model.curves();
        model.setIsPlaying(false);
        QVERIFY(!model.ticking());
        QCOMPARE(scheduler_.pendingCount(), size_t(0));
        scheduler_.advance(5);
        QCOMPARE(model.curves(), shape);
        QCOMPARE(curves.count(), 3);
    }

    void gifDecodingRefusesWhatIsNotAnAnimatedImage()
    {
        QFile builtin(gif_rules::builtinPath(QStringLiteral("builtinOne")));
        QVERIFY(builtin.open(QIODevice::ReadOnly));
        const QByteArray good = builtin.readAll();
        const auto frames = gif_rules::decode(good);
        QVERIFY(frames);
        QVERIFY(frames->frames.size() > 1);
        QCOMPARE(frames->frames.size(), frames->delaysMs.size());
        // No frame may come out with a delay of 10 ms or less, which would make the animation
        // spin.
        for (int d : frames->delaysMs)
            QVERIFY(d > 10);

        QVERIFY(!gif_rules::decode(QByteArray("not an image at all")));
        QVERIFY(!gif_rules::decode(QByteArray()));
        // A 10000 x 10000 screen is refused before any frame is decoded.
        QByteArray huge("GIF89a");
        // GIF stores its sizes low byte first, so 10 27 reads as 0x2710 = 10000, once for the
        // width and once for the height. The three zero bytes complete the screen descriptor.
        huge += QByteArray::fromHex("10271027000000");
        // The signature takes 6 bytes and the screen descriptor 7. Skipping the first 13 bytes of
        // the good file puts the altered header in their place.
        huge += good.mid(13);
        QVERIFY(!gif_rules::decode(huge));
        // A truncated file keeps what could be read, or nothing; it never crashes.
        const auto cut = gif_rules::decode(good.left(good.size() / 2));
        // Either outcome is accepted, but a result without a single frame is not: callers may rely
        // on a decoded image having something to show.
        QVERIFY(!cut || !cut->frames.empty());
    }

    // The user's file is shown only when it is a local regular file under the cap that
    // decodes; anything else falls back to the built-in image, and none blocks.
    void customImageFallsBackToTheBuiltIn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("custom");
        QTest::newRow("a good GIF") << "good" << true;
        QTest::newRow("deleted") << "missing" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a device") << "device" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("over 16 MB") << "large" << false;
        QTest::newRow("not a GIF") << "text" << false;
        QTest::newRow("a web address") << "http" << false;
    }
    void customImageFallsBackToTheBuiltIn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, custom);
        // The folder is shared by all rows, so each kind gets its own file name. The "missing" row
        // matches no branch below, and its file is never made.
        const QString path = dir_.filePath(kind + QStringLiteral(".gif"));
        QUrl url = QUrl::fromLocalFile(path);
        if (kind == "good") {
            // Copies the other built-in image, so a custom image that loads cannot be mistaken for
            // the fallback.
            QVERIFY(QFile::copy(gif_rules::builtinPath("builtinTwo"), path));
        } else if (kind == "fifo") {
            // Opening a FIFO for reading normally waits for a writer, and there is none here. A
            // load that opened the file before looking at its type would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "device") {
            // This device never reaches an end, so reading it whole would not finish.
            url = QUrl::fromLocalFile(QStringLiteral("/dev/zero"));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "large") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over the cap, made by setting the length so that no 16 MB need be written.
            QVERIFY(f.resize(gif_rules::kMaxFileBytes + 1));
        } else if (kind == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The write is buffered; the file is closed and flushed when f goes out of scope,
            // which is before load() reads it.
            f.write("hello");
        } else if (kind == "http") {
            url = QUrl(QStringLiteral("http://example.com/a.gif"));
        }
        const gif_rules::Loaded loaded = gif_rules::load(url.toString(), QStringLiteral("builtinOne"));
        QVERIFY(!loaded.frames.frames.empty());
        QCOMPARE(loaded.url, custom ? url : QUrl(QStringLiteral("qrc:/gifs/builtinOne.gif")));
        // A reason for the refusal is given exactly when the user's file was not used, even though
        // an image is shown in both cases.
        QCOMPARE(loaded.refusal.isEmpty(), custom);

        // No built-in of that name either: nothing to show.
        if (!custom)
            QVERIFY(gif_rules::load(url.toString(), QStringLiteral("../secret")).url.isEmpty());
    }

    void gifScale_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<double>("scale");
        QTest::newRow("default") << 1.0 << 1.0;
        QTest::newRow("larger") << 1.5 << 1.5;
        QTest::newRow("zero") << 0.0 << 1.0;
        QTest::newRow("negative") << -2.0 << 1.0;
        QTest::newRow("not a number") << std::nan("") << 1.0;
        // A setting that is not a finite number above zero gives 1, so the layer can neither
        // vanish, be mirrored nor get an endless size.
        QTest::newRow("infinite") << HUGE_VAL << 1.0;
    }
    void gifScale()
    {
        QFETCH(double, setting);
        QFETCH(double, scale);
        QCOMPARE(gif_rules::layerScale(setting), scale);
    }

    // Pausing stops the frames without reloading the file; playing goes on from there.
    void gifPausesWithoutReloading()
    {
        GIFImageItem item;
        item.setViews(views_.get());
        item.setSelectedGIF(QStringLiteral("builtinOne"));
        // Without a QML engine nobody else calls this. It comes after the views and the name are
        // set, as it would after the initial properties.
        item.componentComplete();
        // Waits in real time with the event loop running, because the frames need not be there
        // when the call returns. Everything after this runs on virtual time.
        QTRY_VERIFY(item.frameCount() > 1);
        QVERIFY(!item.animating());
        // The spy is made after the load, so one signal on it would mean the file was loaded
        // again; the test ends by asking for none.
        QSignalSpy frames(&item, &GIFImageItem::framesChanged);
        QSignalSpy turned(&item, &GIFImageItem::frameIndexChanged);
        item.setIsPlaying(true);
        QVERIFY(item.animating());
        scheduler_.advance(2);
        QVERIFY(turned.count() > 1);
        const int shown = item.frameIndex();
        const int turns = turned.count();
        item.setIsPlaying(false);
        QVERIFY(!item.animating());
        QCOMPARE(scheduler_.pendingCount(), size_t(0));
        scheduler_.advance(5);
        QCOMPARE(item.frameIndex(), shown);
        QCOMPARE(turned.count(), turns);
        item.setIsPlaying(true);
        scheduler_.advance(2);
        QCOMPARE(frames.count(), 0);
        QVERIFY(item.animating());
    }
};

// The moc output has to be included after the class, because the Q_OBJECT class is defined in this
// source file and not in a header.
TARVIK_TEST_MAIN(MediaEffectsTest)
#include "test_media_effects.moc"
