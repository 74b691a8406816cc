/*
 * Draws several glass items over a striped wallpaper in one window, then reads grabbed pixels back
 * to check refraction, highlights, magnification, click-through, field density and idleness. Qt
 * Test runs the private slots in the order they are declared: the wallpaper and the field source
 * are installed first, scene() builds the window, and the tests after it reuse that window, so
 * scene() has to stay ahead of them. Pixel tests go through settledGrab(), which waits for the
 * backdrop picture and the bake worker. Where the graphics setup reports no GPU glass, the tests
 * after scene() skip themselves.
 */
#include "glass/renderer/backdrop/glass_backdrop_source.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/native/native_glass_pill_view.h"
#include "glass/renderer/sdf/sdf_field_source.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"
#include "platform/wallpaper_source.h"
#include "fake_scheduler.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>
#include <numbers>

// The QML module is linked in statically. Without this reference the linker may drop its plugin,
// and "import Tarvik.Glass" in the scene would fail.
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

constexpr int kStripe = 6; // px, on a screen of dpr 1
// Light stays well under 255 so that a highlight can still brighten a light stripe: there are 105
// grey levels left above 150.
constexpr int kDark = 60, kLight = 150;

// Vertical stripes over the whole desktop: what the glass refracts.
QImage stripes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int x = 0; x < w; ++x) {
        // Columns 0 to 5 are dark, 6 to 11 light, 12 to 17 dark again. The tests repeat this
        // formula to know what colour belongs at a place.
        const int v = (x / kStripe) % 2 ? kLight : kDark;
        for (int y = 0; y < h; ++y)
            image.setPixel(x, y, qRgb(v, v, v));
    }
    return image;
}

// The threshold is midway, (60 + 150) / 2 = 105, so a blended edge pixel counts for the side it is
// nearer to.
bool isLight(QRgb c) { return qGray(c) > (kDark + kLight) / 2; }

// The mean length of the light and dark runs along a row, ends left out.
double meanRun(const QImage& image, int y, int from, int to)
{
    std::vector<int> runs;
    int start = from;
    // A run is closed by the first pixel that differs from its left neighbour. For plain stripes
    // over 80 to 200 the edges fall at 84, 90 and so on to 198, giving runs of 4, 6, 6 and on. The
    // piece after 198 has no closing edge and is never stored.
    for (int x = from + 1; x < to; ++x)
        if (isLight(image.pixel(x, y)) != isLight(image.pixel(x - 1, y))) {
            runs.push_back(x - start);
            start = x;
        }
    // With under three edges there are fewer than two whole runs to average. The 0 returned then
    // fails the callers' comparisons, which expect 6 or about 9.
    if (runs.size() < 3)
        return 0;
    double sum = 0;
    // Starts at 1 because the first run begins at `from`, usually in the middle of a stripe, and
    // would pull the mean down.
    for (std::size_t i = 1; i < runs.size(); ++i)
        sum += runs[i];
    return sum / double(runs.size() - 1);
}

// How many pixels of a row differ from the stripes at the same place.
double mismatch(const QImage& image, const QPoint& windowAt, int y, int from, int to)
{
    int off = 0;
    for (int x = from; x < to; ++x) {
        // The wallpaper is laid out in desktop coordinates, so the window's position is added
        // before asking which stripe a column lies on.
        const bool want = ((windowAt.x() + x) / kStripe) % 2;
        off += isLight(image.pixel(x, y)) != want;
    }
    // The result is a share from 0 to 1, not a count; `to` must be greater than `from`.
    return double(off) / (to - from);
}

// The tests write positions as a glass's origin here plus an offset inside it, such as 20 + 60, so
// moving or resizing a glass means changing those sums too. The MouseArea is declared before the
// glasses and therefore lies beneath them. `slabs` is a context property that scene() must set
// before the component is created.
const char* kScene = R"QML(
import QtQuick
import Tarvik.Glass
Rectangle {
    width: 640; height: 320
    color: "black"
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    // Refraction alone: no face, highlight, shadow or bleed.
    NativeGlassPillView {
        objectName: "plain"; x: 20; y: 20; width: 240; height: 120; cornerRadius: 40
        aspect: ({ faceOpacity: 0, highlightAmount: 0, sdrShadowOpacity: 0, bleedOpacity: 0 })
    }
    // Highlights alone, on a disc.
    NativeGlassPillView {
        objectName: "lit"; x: 300; y: 20; width: 120; height: 120; cornerRadius: -1
        aspect: ({ faceOpacity: 0, innerRefractionAmount: 0, outerRefractionAmount: 0, sdrShadowOpacity: 0,
                   bleedOpacity: 0, highlightAmount: 1, highlightHeight: 3 })
    }
    // A magnifying selector through the backdrop's native branch.
    LiquidGlassBackdrop {
        objectName: "zoomed"; x: 20; y: 170; width: 240; height: 120; cornerRadius: 40
        aspect: ({ backdropZoom: 0.5, faceOpacity: 0, highlightAmount: 0, innerRefractionAmount: 0,
                   outerRefractionAmount: 0, sdrShadowOpacity: 0, bleedOpacity: 0 })
    }
    // Every other material path: contours, ellipses, shadow, tint and aberration.
    NativeGlassPillView {
        objectName: "full"; x: 300; y: 170; width: 200; height: 100; cornerRadius: 20
        slabsProvider: slabs
        shadowScale: 1
        aspect: ({ shadowOpacity: 0.5, aberrationAmount: 2, aberrationHeight: 6, backdropBlurRadius: 8 })
    }
}
)QML";

// A graphics pass that answers at once and keeps what it was asked.
class RecordingPass : public ContourFieldPass {
public:
    std::vector<SDFBakeRequest> asked;
    std::shared_ptr<const SDFField> bakeImage(const SDFBakeRequest& request) override
    {
        asked.push_back(request);
        auto field = std::make_shared<SDFField>();
        // The size is dereferenced unchecked, so a request must have one. The width is widened to
        // size_t below before multiplying, and each pixel gets four values.
        field->size = *request.pixelSize();
        field->pixels.assign(std::size_t(field->size.width()) * field->size.height() * 4, 65535);
        return field;
    }
};

} // namespace

class TestNativeGlass : public QObject {
    Q_OBJECT

private:
    bool available_ = false;
    WallpaperSource wallpaper_;
    // Declared before fields_, which is constructed with it, so that it is destroyed after
    // fields_.
    SDFScratchWorker worker_;
    std::unique_ptr<SDFFieldSource> fields_;
    std::unique_ptr<QQuickView> view_;
    // The QML context holds this as a plain pointer and does not own it. cleanupTestCase() resets
    // the view first, so the object outlives the bindings that use it.
    std::unique_ptr<GlassSlabSource> slabs_;

    QImage settledGrab()
    {
        auto* source = GlassBackdropSource::of(view_.get());
        QDeadlineTimer deadline(5000);
        // A picture of another width was made for another window size and does not count as ready.
        // After 5 s the wait ends without failing, and the caller's own checks judge whatever was
        // grabbed.
        while ((source->revision() == 0 || source->picture().width() != view_->width()) && !deadline.hasExpired())
            QTest::qWait(20);
        worker_.waitForIdle();
        // Delivers what is queued for this thread by now, so that its effects are in the grabbed
        // picture.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return view_->grabWindow().convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        available_ = glass_graphics::prepare();
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        // The picture covers the whole virtual desktop, so a wallpaper column has the same number
        // as the desktop column.
        wallpaper_.setPicture(stripes(desktop.width(), desktop.height()), WallpaperSource::Kind::desktop);
        GlassEnvironment::instance().install(nullptr, &wallpaper_);
        // Given no graphics pass, this source leaves the worker to bake the fields, which is why
        // settledGrab() can wait on worker_.
        fields_ = std::make_unique<SDFFieldSource>(nullptr, worker_);
        GlassEnvironment::instance().installFieldSource(fields_.get());
    }

    void cleanupTestCase()
    {
        // The view goes while the field source is still installed. The source is then uninstalled
        // before fields_ is destroyed, so the environment keeps no pointer to it.
        view_.reset();
        GlassEnvironment::instance().installFieldSource(nullptr);
    }

    void init()
    {
        // A failOnWarning() pattern lasts for one test function only, so it is set again before
        // each. A pipeline that does not build may otherwise show up only as missing pixels.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Failed to build graphics pipeline|No GLSL shader code")));
    }

    // The program's flag: true on OpenGL on xcb, false on the software scene graph.
    void capability()
    {
        const bool software = qgetenv("QT_QUICK_BACKEND") == "software";
        QCOMPARE(available_, !software);
        QCOMPARE(glass_graphics::shaderPackPresent(), true);
        QVERIFY(!glass_graphics::qsbReadable(QStringLiteral(":/no/such.qsb")));
    }

    void scene()
    {
        slabs_ = std::make_unique<GlassSlabSource>();
        slabs_->setProvider([](double w, double h) {
            GlassSlab body;
            // For a 200 by 100 glass the body is 120 wide and 100 high; the disc is 80 across,
            // starts at 128 and has 10 above and below it.
            body.width = w * 0.6;
            body.height = h;
            body.left = 0;
            body.top = 0;
            const double bw = body.width, bh = body.height;
            // A closed path of cubic curves: one start point, then two control points and an end
            // point for each of four edges, 13 in all. The control points sit at thirds of each
            // edge, which keeps it straight.
            body.contour = std::vector<QPointF>{{0, 0}, {bw / 3, 0}, {2 * bw / 3, 0}, {bw, 0}, {bw, bh / 3},
                                                {bw, 2 * bh / 3}, {bw, bh}, {2 * bw / 3, bh}, {bw / 3, bh},
                                                {0, bh}, {0, 2 * bh / 3}, {0, bh / 3}, {0, 0}};
            GlassSlab disc;
            disc.width = disc.height = h * 0.8;
            disc.ellipse = true;
            disc.left = w * 0.6 + 8;
            disc.top = h * 0.1;
            return std::vector<GlassSlab>{body, disc};
        });
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath(QStringLiteral("qrc:/"));
        view_->setFlags(Qt::FramelessWindowHint);
        view_->setPosition(0, 0);
        QQmlComponent component(view_->engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/NativeGlass.qml")));
        // Set before create(), because the scene's `slabsProvider: slabs` binding is evaluated as
        // the items are made.
        view_->engine()->rootContext()->setContextProperty(QStringLiteral("slabs"), slabs_.get());
        auto* root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view_->setContent(QUrl(), &component, root);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // At the desktop's origin, window and desktop columns are the same. The later tests rely
        // on this when they pass QPoint(0, 0) or look up a stripe from a window column.
        QCOMPARE(view_->position(), QPoint(0, 0));
        const QImage image = settledGrab();
        if (!available_) {
            // Without GPU glass the backdrop falls back and the views draw nothing.
            auto* zoomed = root->findChild<QQuickItem*>(QStringLiteral("zoomed"));
            QCOMPARE(zoomed->property("path").toInt(), GlassEnvironment::instance().fallbackPath());
            return;
        }
        for (const char* name : {"plain", "lit", "full"}) {
            auto* glass = root->findChild<NativeGlassPillView*>(QString::fromLatin1(name));
            QVERIFY(glass);
            // Loading, sizing and settling must together cost a single build; a second one would
            // mean that the glass is set up again for nothing.
            QCOMPARE(glass->builds(), 1);
            QVERIFY(glass->sync().model().built());
        }
        auto* full = root->findChild<NativeGlassPillView*>(QStringLiteral("full"));
        // One element for each slab the provider returned: the body and the disc.
        QCOMPARE(int(full->sync().model().built()->elements.size()), 2);
        image.save(QDir::temp().filePath(QStringLiteral("tarvik-native-glass.png")));
    }

    // The rim bends the stripes; the middle shows them as they are.
    void stripesBendAtTheRimOnly()
    {
        if (!available_)
            QSKIP("no GPU glass on this scene graph");
        const QImage image = settledGrab();
        const int y = 20 + 60;
        // The range is 60 columns wide, so under 0.05 allows at most two wrong pixels.
        QVERIFY2(mismatch(image, QPoint(0, 0), y, 20 + 90, 20 + 150) < 0.05, "the centre is refracted");
        // Looks at eight columns just inside each end of the glass, which spans 20 to 260. The
        // larger share is taken because bent stripes can fall on matching colours by chance at one
        // end. Over 0.25 means at least three of the eight.
        const double rim = std::max(mismatch(image, QPoint(0, 0), y, 20 + 1, 20 + 9),
                                    mismatch(image, QPoint(0, 0), y, 20 + 231, 20 + 239));
        QVERIFY2(rim > 0.25, qPrintable(QStringLiteral("rim mismatch %1").arg(rim)));
        QCOMPARE(meanRun(image, y, 20 + 60, 20 + 180), double(kStripe));
    }

    // The first highlight lights the rim facing its angle, not the rim across from it.
    void highlightAtItsAngle()
    {
        if (!available_)
            QSKIP("no GPU glass on this scene graph");
        const QImage image = settledGrab();
        const double angle = NativeGlassParams::standard().highlightAngle;
        const QPointF centre(300 + 60, 20 + 60);
        // Tells how much brighter a rim pixel is than the stripe beneath it, which works because
        // this glass has its refraction off. The radius of 58 is two pixels inside the disc's
        // edge, and the sine is negated because y runs downwards. For angle 0 the point is (418,
        // 80), on a light stripe, so 150 is subtracted.
        auto lift = [&](double a) {
            const QPoint at = (centre + QPointF(std::cos(a), -std::sin(a)) * 58).toPoint();
            const int want = ((at.x() / kStripe) % 2) ? kLight : kDark;
            return qGray(image.pixel(at)) - want;
        };
        // `across` is a quarter turn away, not half: half a turn away the second highlight lights
        // the rim, as the last check confirms.
        const int lit = lift(angle), across = lift(angle + std::numbers::pi / 2);
        QVERIFY2(lit > across + 30, qPrintable(QStringLiteral("lit %1, across %2").arg(lit).arg(across)));
        QVERIFY(lift(angle + std::numbers::pi) > across + 30); // the second highlight
    }

    // Zoom 0.5 magnifies by 1.5 about the glass centre: stripes 1.5 times wider inside.
    void zoomWidensStripesInsideOnly()
    {
        if (!available_)
            QSKIP("no GPU glass on this scene graph");
        const QImage image = settledGrab();
        const double inside = meanRun(image, 170 + 60, 20 + 50, 20 + 190);
        // Runs must average between 8.4 and 9.6 pixels, so unmagnified stripes of 6 fail clearly.
        QVERIFY2(std::abs(inside - 1.5 * kStripe) < 0.6, qPrintable(QStringLiteral("runs of %1").arg(inside)));
        // Below the glass the window shows no backdrop of its own.
        QCOMPARE(qGray(image.pixel(20 + 120, 170 + 125)), 0);
    }

    void clickPassesThrough()
    {
        if (!available_)
            QSKIP("no GPU glass on this scene graph");
        QQuickItem* root = view_->rootObject();
        const int before = root->property("clicks").toInt();
        // Aimed at the middle of the "plain" glass. The count rises only if the press gets through
        // to the MouseArea below.
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(20 + 120, 20 + 60));
        QTRY_COMPARE(root->property("clicks").toInt(), before + 1);
    }

    // While its outline moves a contour is baked sparser; 150 ms after it stops, at 2 px/pt.
    void fieldsSparserWhileMoving()
    {
        if (!available_)
            QSKIP("no GPU glass on this scene graph");
        testing::FakeScheduler scheduler;
        RecordingPass pass;
        SDFFieldSource source(&pass, worker_);
        // Both objects are locals, so fields_ has to be installed again before this function ends.
        GlassEnvironment::instance().installFieldSource(&source, &scheduler);
        double width = 300;
        auto* glass = new NativeGlassPillView(view_->rootObject());
        glass->setSize(QSizeF(420, 200));
        // `width` is captured by reference: changing it and calling polish() is how the test moves
        // the outline. The number of contour points stays the same, and the bottom edge stays
        // straight because its points all have y = 160.
        glass->setSlabListProvider([&width](double, double) {
            GlassSlab s;
            s.width = width;
            s.height = 160;
            s.left = 0;
            s.top = 0;
            s.contour = std::vector<QPointF>{{0, 0}, {width / 3, 0}, {2 * width / 3, 0}, {width, 0}, {width, 50},
                                             {width, 110}, {width, 160}, {200, 160}, {100, 160}, {0, 160},
                                             {0, 110}, {0, 50}, {0, 0}};
            return std::make_shared<const std::vector<GlassSlab>>(std::vector<GlassSlab>{s});
        });
        QTRY_COMPARE(pass.asked.size(), std::size_t(1));
        QCOMPARE(pass.asked.back().scale, 2.0);
        scheduler.advance(0.05);
        width = 310;
        glass->polish();
        QTRY_COMPARE(pass.asked.size(), std::size_t(2));
        QVERIFY(pass.asked.back().scale <= 1.0);
        QCOMPARE(pass.asked.back().size, QSizeF(310, 160));
        // The outline last moved at 0.05 s. This brings the clock to 0.15 s, 100 ms later, when no
        // new bake is due; the next step makes it 160 ms, past the 150 ms limit. The counts are
        // compared without waiting, so the bake must be requested inside advance().
        scheduler.advance(0.1);
        QCOMPARE(pass.asked.size(), std::size_t(2));
        scheduler.advance(0.06);
        QCOMPARE(pass.asked.size(), std::size_t(3));
        QCOMPARE(pass.asked.back().scale, 2.0);
        QCOMPARE(pass.asked.back().size, QSizeF(310, 160));
        // No timer may remain after the full-density bake, or a resting glass would keep waking
        // up.
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
        // The glass goes before its source is replaced and before the locals it uses are
        // destroyed.
        delete glass;
        GlassEnvironment::instance().installFieldSource(fields_.get());
    }

    // A still glass asks for no frame.
    void stillGlassDrawsNothing()
    {
        if (!available_)
            QSKIP("no GPU glass on this scene graph");
        // Called for its waiting; the picture is not used.
        settledGrab();
        // What earlier steps left pending is drawn first.
        QTest::qWait(300);
        int frames = 0;
        QObject::connect(view_.get(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QTest::qWait(300);
        QCOMPARE(frames, 0);
    }
};

// The application object is made before the test object, so initTestCase() can ask for the primary
// screen. The moc output is included below because a class with Q_OBJECT is defined in this source
// file.
QTEST_MAIN(TestNativeGlass)
#include "test_native_glass.moc"
