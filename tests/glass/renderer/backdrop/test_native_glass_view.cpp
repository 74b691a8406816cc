#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/backdrop/sdf_field_texture.h"
#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/native/glass_backdrop_source.h"
#include "glass/renderer/native/glass_fields.h"
#include "glass/renderer/native/native_glass_pill_view.h"
#include "glass/renderer/native/native_glass_warm_up.h"
#include "glass/renderer/sdf/sdf_density.h"
#include "fake_scheduler.h"
#include "platform/wallpaper_source.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSGTexture>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

// Glass over vertical stripes and, under its right end, a red box; a MouseArea under everything.
// Below: glass over stripes the window draws itself, as the wallpaper's, and a round glass
// over flat grey; the bottom strip is left to the wallpaper.
const char* kNativeScene = R"QML(
import QtQuick
import Tarvik.Glass
Item {
    width: 600; height: 700
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    Rectangle { x: 380; y: 60; width: 120; height: 180; color: "red" }
    LiquidGlassBackdrop { objectName: "glass"; x: 100; y: 80; width: 360; height: 140; cornerRadius: 40 }
    NativeGlassPillView { objectName: "probe"; x: 20; y: 20; width: 100; height: 40 }
    NativeGlassPillView { objectName: "pair"; x: 20; y: 236; width: 560; height: 56 }
    Rectangle {
        y: 320; width: 600; height: 120; color: Qt.rgba(10 / 255, 10 / 255, 10 / 255, 1)
        Repeater {
            model: 43
            Rectangle { x: index * 14 + 7; width: 7; height: 120; color: Qt.rgba(250 / 255, 250 / 255, 250 / 255, 1) }
        }
    }
    NativeGlassPillView { objectName: "zoomed"; x: 160; y: 330; width: 280; height: 100 }
    Rectangle { x: 20; y: 450; width: 160; height: 160; color: "#646464" }
    NativeGlassPillView { objectName: "round"; x: 40; y: 470; width: 120; height: 120 }
    LiquidGlassBackdrop {
        objectName: "radii"; x: 220; y: 470; width: 120; height: 40
        property bool provided: true
        property var answer: 0
        radiusProvider: provided ? function(h) { return answer } : null
    }
}
)QML";

// Two groups side by side in one window, each with glass over a box of its own; the right
// group's glass reaches past its group's right edge.
const char* kGroupsScene = R"QML(
import QtQuick
import Tarvik.Glass
Window {
    x: 0; y: 400; width: 400; height: 200
    color: "black"; flags: Qt.FramelessWindowHint; visible: true
    Item {
        width: 200; height: 200
        Rectangle { x: 140; width: 60; height: 200; color: "lime" }
        LiquidGlassBackdrop { x: 20; y: 40; width: 160; height: 120; cornerRadius: 30 }
    }
    Item {
        x: 200; width: 160; height: 200
        Rectangle { x: 100; width: 60; height: 200; color: "red" }
        LiquidGlassBackdrop { x: 20; y: 40; width: 180; height: 120; cornerRadius: 30 }
    }
}
)QML";

// A window no glass has drawn in yet, over stripes, with two warm-ups in it.
const char* kWarmUpScene = R"QML(
import QtQuick
import Tarvik.Glass
Window {
    x: 620; y: 0; width: 300; height: 160
    color: "black"; flags: Qt.FramelessWindowHint; visible: true
    Item {
        anchors.fill: parent
        Repeater {
            model: 21
            Rectangle { x: index * 14 + 7; y: 10; width: 7; height: 140; color: "white" }
        }
        NativeGlassWarmUp { objectName: "first"; x: 40; y: 20; width: 200; height: 60 }
        NativeGlassWarmUp { objectName: "second"; anchors.fill: parent }
    }
}
)QML";

// The window draws no frame for `still` ms in a row, within `timeout` ms.
bool comesToRest(QQuickWindow& window, int still = 600, int timeout = 10000)
{
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    return QTest::qWaitFor(
        [&] {
            frames.clear();
            QTest::qWait(still);
            return frames.isEmpty();
        },
        timeout);
}

constexpr int kStripe = 7; // device pixels per stripe; a refraction offset rarely lands on a period

// What the tree asked for, in order.
class ViewRecorder : public GlassTree::Renderer {
public:
    QStringList calls;
    void built(const GlassTree&) override { calls << "built"; }
    void cleared() override { calls << "cleared"; }
    void resized(const GlassTree&) override { calls << "resized"; }
    void elementConfigured(const GlassTree&, std::size_t i) override { calls << QString("element %1").arg(i); }
    void filterChanged(const GlassTree&) override { calls << "filter"; }
    void smoothnessChanged(const GlassTree&) override { calls << "smoothness"; }
};

GlassSlab viewSlab(double left, double w = 40, bool ellipse = false)
{
    GlassSlab s;
    s.width = w;
    s.height = 20;
    s.cornerRadius = 6;
    s.left = left;
    s.top = 10;
    s.ellipse = ellipse;
    return s;
}

bool brightAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 110; }

// A contour slab: the polygon's edges as straight cubics, in slab points.
GlassSlab contourSlab(double left, double top, double w, double h, const std::vector<QPointF>& corners)
{
    GlassSlab s;
    s.width = w;
    s.height = h;
    s.left = left;
    s.top = top;
    std::vector<QPointF> c{corners.front()};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % corners.size()];
        c.insert(c.end(), {a + (b - a) / 3, a + (b - a) * 2 / 3, b});
    }
    s.contour = std::move(c);
    return s;
}

// The mean distance between rising stripe edges along row `y` of [from, to), in pixels; 0
// without two edges.
double stripePeriod(const QImage& image, int y, int from, int to)
{
    std::vector<int> rising;
    for (int x = from + 1; x < to; ++x)
        if (brightAt(image, x, y) && !brightAt(image, x - 1, y))
            rising.push_back(x);
    if (rising.size() < 2)
        return 0;
    return double(rising.back() - rising.front()) / double(rising.size() - 1);
}

// The brightest pixel of a round glass's rim at `angle` (counterclockwise from the right),
// over its outermost six points: the rim is a few pixels wide.
int rimGrey(const QImage& image, QPointF centre, double radius, double angle, qreal dpr)
{
    int best = 0;
    for (double r = radius - 6; r <= radius - 0.5; r += 0.25) {
        const QPointF at = (centre + r * QPointF(std::cos(angle), -std::sin(angle))) * dpr;
        best = std::max(best, qGray(image.pixel(int(std::floor(at.x())), int(std::floor(at.y()))))); // the pixel holding it
    }
    return best;
}

// Glass shows the stripes beneath it; around it the window is black.
bool glassAround(const QImage& image, QPoint at)
{
    double sum = 0;
    for (int y = at.y() - 4; y < at.y() + 4; ++y)
        for (int x = at.x() - 7; x < at.x() + 7; ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (8 * 14) > 40;
}

// A graphics pass that is made but never used here.
class IdlePass final : public ContourFieldPass {
public:
    std::shared_ptr<const SDFField> bakeImage(const SDFBakeRequest&) override { return nullptr; }
};

QSize shownField(const NativeGlassPillView& view)
{
    const auto& shown = view.shown();
    return shown.empty() || !shown[0].field ? QSize() : shown[0].field->size;
}

} // namespace

class TestNativeGlassView : public QObject {
    Q_OBJECT

private:
    const QRegularExpression kRenderFailures{QStringLiteral(
        "Failed to build graphics pipeline|No GLSL shader code|used with different accesses within the same pass")};
    WallpaperSource wallpaper_;
    std::unique_ptr<QQuickView> view_;

    QQuickItem* item(const char* name) { return view_->rootObject()->findChild<QQuickItem*>(QLatin1String(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        // The first frames are drawn here; a pass that samples the picture it draws into
        // (the window's capture, in which glass is drawn transparent) is refused as well.
        QTest::failOnWarning(kRenderFailures);
        // On OpenGL over X with the pack built in, our glass runs once it is switched on.
        qputenv("TARVIK_GPU_GLASS", "1");
        QVERIFY(glass_graphics::prepare());
        QVERIFY(glass_capabilities::privateGlassAvailable());

        QImage stripes(1512, 982, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x) {
            const QRgb c = (x / kStripe) % 2 ? qRgb(250, 250, 250) : qRgb(10, 10, 10);
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, c);
        }
        wallpaper_.setPicture(stripes, WallpaperSource::Kind::desktop);
        GlassEnvironment::instance().install(nullptr, &wallpaper_);

        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath(QStringLiteral("qrc:/"));
        view_->setColor(Qt::black);
        view_->setFlags(Qt::FramelessWindowHint);
        view_->setPosition(0, 0);
        QQmlComponent component(view_->engine());
        component.setData(kNativeScene, QUrl());
        QObject* root = component.create();
        QVERIFY2(root, qPrintable(component.errorString()));
        view_->setContent(QUrl(), &component, root);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

    void rendersAndBendsStripesAtTheRim()
    {
        // A pipeline that fails to build draws nothing and only says so in the log.
        QTest::failOnWarning(kRenderFailures);
        auto* glass = qobject_cast<NativeGlassPillView*>(item("glass")->property("content").value<QQuickItem*>());
        QVERIFY(glass);
        QTRY_VERIFY(glass->tree().isBuilt());
        QImage image = view_->grabWindow();
        const qreal dpr = view_->devicePixelRatio();
        image.setDevicePixelRatio(1);
        if (qEnvironmentVariableIsSet("TARVIK_GLASS_SHOT"))
            image.save(qEnvironmentVariable("TARVIK_GLASS_SHOT"));
        const int y = int(150 * dpr);
        auto mismatches = [&](int from, int to) {
            int wrong = 0;
            for (int x = from; x < to; ++x)
                wrong += brightAt(image, x, y) != bool((x / kStripe) % 2);
            return double(wrong) / double(to - from);
        };
        auto edges = [&](int from, int to, bool glass) {
            int n = 0;
            for (int x = from + 1; x < to; ++x)
                n += glass ? brightAt(image, x, y) != brightAt(image, x - 1, y)
                           : ((x / kStripe) % 2) != (((x - 1) / kStripe) % 2);
            return n;
        };
        // At its centre the stripes stand where they lie; within its rim the glass pulls
        // them in from further inside, so more stripe edges crowd into the same width.
        const int centre = int(280 * dpr);
        const double middle = mismatches(centre - int(40 * dpr), centre + int(40 * dpr));
        QVERIFY2(middle < 0.1, qPrintable(QString::number(middle)));
        const int rimFrom = int(100 * dpr), rimTo = int(112 * dpr);
        QVERIFY2(edges(rimFrom, rimTo, true) >= edges(rimFrom, rimTo, false) + 1,
                 qPrintable(QStringLiteral("%1 edges under glass, %2 beneath")
                                .arg(edges(rimFrom, rimTo, true))
                                .arg(edges(rimFrom, rimTo, false))));
        // What the window draws beneath the glass shows through it, over the wallpaper.
        const QColor beneath = image.pixelColor(int(420 * dpr), y);
        QVERIFY2(beneath.red() > 150 && beneath.green() < 90, qPrintable(beneath.name()));
        // Outside the glass nothing of it is drawn but its shadow.
        QVERIFY(qGray(image.pixel(int(20 * dpr), int(280 * dpr))) < 10);
    }

    // Each group's glass shows what its own group draws beneath it, and beyond the group
    // the wallpaper: never another group's picture, nor its edge smeared along.
    void eachGroupShowsWhatLiesBeneathIt()
    {
        QTest::failOnWarning(kRenderFailures);
        QQmlComponent component(view_->engine());
        component.setData(kGroupsScene, QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const qreal dpr = window->devicePixelRatio();
        struct Probe {
            int x;
            const char* shows;
        };
        const Probe probes[] = {{165, "lime"}, {330, "red"}, {385, "stripes"}};
        const auto seen = [&](const QImage& image, const Probe& probe) {
            const QColor c = image.pixelColor(int(probe.x * dpr), int(100 * dpr));
            const QString what = c.green() > 150 && c.red() < 90 ? "lime"
                : c.red() > 150 && c.green() < 90                ? "red"
                : std::abs(c.red() - c.green()) < 40             ? "stripes"
                                                                 : c.name();
            return what;
        };
        QImage image;
        const auto allSeen = [&] {
            image = window->grabWindow();
            image.setDevicePixelRatio(1);
            for (const Probe& p : probes)
                if (seen(image, p) != QLatin1String(p.shows))
                    return false;
            return true;
        };
        QTest::qWaitFor(allSeen, 5000);
        for (const Probe& p : probes)
            QCOMPARE(seen(image, p), QString::fromLatin1(p.shows));
    }

    void clickPassesThrough()
    {
        QQuickItem* root = view_->rootObject();
        const int before = root->property("clicks").toInt();
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(280, 150));
        QTRY_COMPARE(root->property("clicks").toInt(), before + 1);
    }

    void syncFollowsTheSlabs()
    {
        auto* view = qobject_cast<NativeGlassPillView*>(item("probe"));
        QVERIFY(view);
        ViewRecorder rec;
        view->setTreeObserver(&rec);
        // The default slab: a capsule for -1, a radius of 100 on 40 high is 20.
        view->syncTree();
        QVERIFY(view->tree().isBuilt());
        QCOMPARE(view->tree().elements().at(0).cornerRadius, 20.0);
        view->setCornerRadius(100);
        view->syncTree();
        QCOMPARE(view->tree().elements().at(0).cornerRadius, 20.0);

        GlassSlabSource source;
        double left = 10;
        bool ellipse = false;
        source.setProvider([&](double, double) { return std::vector<GlassSlab>{viewSlab(left, 40, ellipse)}; });
        view->setSlabSource(&source);
        rec.calls.clear();
        view->syncTree(); // a box for a box: in place
        QCOMPARE(rec.calls, QStringList{"element 0"});
        rec.calls.clear();
        view->syncTree(); // the same slabs
        left = 10.05;
        view->syncTree(); // under a tenth of a point
        QVERIFY(rec.calls.isEmpty());
        left = 10.2;
        view->syncTree();
        QCOMPARE(rec.calls, QStringList{"element 0"});
        rec.calls.clear();
        ellipse = true;
        view->syncTree();
        QCOMPARE(rec.calls, QStringList{"built"});
        rec.calls.clear();
        view->setParams(NativeGlassParams::standard());
        view->syncTree();
        QVERIFY(rec.calls.isEmpty());
        NativeGlassParams p = NativeGlassParams::standard();
        p.highlightAmount = 0.2;
        view->setParams(p);
        view->syncTree();
        QCOMPARE(rec.calls, QStringList{"built"});
        // A slab shrinking to nothing leaves no glass behind.
        rec.calls.clear();
        source.setProvider([&](double, double) { return std::vector<GlassSlab>{viewSlab(left, 0, true)}; });
        view->syncTree();
        QVERIFY(view->tree().elements().at(0).hidden);
        view->setSlabSource(nullptr);
        view->setTreeObserver(nullptr);
    }

    // Two contours merging (a pressed button reaching its neighbour): the members' old
    // fields stay on screen until the merged set has arrived whole, never a member lost.
    void mergedContoursShowEveryMember()
    {
        auto* view = qobject_cast<NativeGlassPillView*>(item("pair"));
        QVERIFY(view);
        const std::vector<QPointF> box{{0, 0}, {100, 0}, {100, 40}, {0, 40}};
        std::vector<GlassSlab> slabs{contourSlab(40, 8, 100, 40, box), contourSlab(180, 8, 100, 40, box)};
        view->setSlabsProvider([&](double, double) { return slabs; });
        const QPoint first = view->mapToScene(QPointF(90, 28)).toPoint();
        const QPoint second = view->mapToScene(QPointF(230, 28)).toPoint();
        const QPoint between = view->mapToScene(QPointF(160, 28)).toPoint();
        QImage image;
        const auto shows = [&](std::initializer_list<QPoint> glass, std::initializer_list<QPoint> none) {
            image = view_->grabWindow();
            image.setDevicePixelRatio(1);
            const qreal dpr = view_->devicePixelRatio();
            for (QPoint p : glass)
                if (!glassAround(image, p * dpr))
                    return false;
            for (QPoint p : none)
                if (glassAround(image, p * dpr))
                    return false;
            return true;
        };
        QTRY_VERIFY(shows({first, second}, {between}));

        // The first grows over the second, which shrinks to a dot inside it; the counts
        // of points change, so the tree is built anew.
        const auto merged = [](double top, double h) {
            return contourSlab(40, top, 240, h, {{0, 0}, {120, 0}, {240, 0}, {240, h}, {120, h}, {0, h}});
        };
        const int builds = view->tree().builds();
        slabs = {merged(8, 40), contourSlab(228, 26, 4, 4, {{0, 0}, {4, 0}, {4, 4}, {0, 4}})};
        view->syncTree();
        QCOMPARE(view->tree().builds(), builds + 1);
        // Drawn before the worker could answer: the members apart, as they were.
        QVERIFY2(shows({first, second}, {}), qPrintable(QStringLiteral("%1").arg(qGray(image.pixel(second)))));
        // Grown on every frame while it bakes, then still: the merged shape, whole.
        for (int step = 1; step <= 12; ++step) {
            slabs[0] = merged(8 - step * 0.25, 40 + step * 0.5);
            view->syncTree();
            QVERIFY(shows({first, second}, {}));
            QTest::qWait(2);
        }
        QTRY_VERIFY(shows({first, second, between}, {}));
        view->setSlabsProvider({});
    }

    // The glass is drawn in quads of three kinds (the rim, the flat inside, the shadow
    // beyond), each with only the code it needs, and each considering only the elements that
    // reach it: together they draw what quads drawing everything draw. Over a contour whose
    // field is full inside and two boxes blending into each other, with a shadow, a colour
    // split and a zoom.
    void splitQuadsDrawWhatWholeQuadsDraw()
    {
        QTest::failOnWarning(kRenderFailures);
        auto* view = qobject_cast<NativeGlassPillView*>(item("zoomed"));
        QVERIFY(view);
        NativeGlassParams p = NativeGlassParams::standard();
        p.shadowOpacity = 0.3;
        p.aberrationAmount = 3;
        p.aberrationHeight = 18;
        p.backdropZoom = 0.8;
        view->setParams(p);
        const std::vector<QPointF> octagon{{30, 0}, {120, 0}, {150, 30}, {150, 66}, {120, 96}, {30, 96}, {0, 66}, {0, 30}};
        std::vector<GlassSlab> slabs{contourSlab(0, 2, 150, 96, octagon), viewSlab(160, 56), viewSlab(222, 56)};
        for (std::size_t i : {1, 2}) {
            slabs[i].height = 96;
            slabs[i].cornerRadius = 16;
            slabs[i].top = 2;
        }
        view->setSlabsProvider([slabs](double, double) { return slabs; });
        const auto restore = qScopeGuard([view] {
            view->setUnsplit(false);
            view->setSlabsProvider({});
            view->setParams(NativeGlassParams::standard());
        });
        QTRY_VERIFY(!view->shown().empty() && view->shown()[0].field);
        const auto& rows = view->shown()[0].field->rows;
        QVERIFY2(std::any_of(rows.begin(), rows.end(), [](const SDFField::Row& r) { return r.fullEnd > r.fullFirst; }),
                 "the contour is flat nowhere inside");
        const qreal dpr = view_->devicePixelRatio();
        const QRect area = (QRectF(view->mapToScene(QPointF(0, 0)), view->size()).adjusted(-70, -70, 70, 70).toRect().intersected(
                                QRect(QPoint(0, 0), view_->size())));
        const auto drawn = [&](bool unsplit) {
            view->setUnsplit(unsplit);
            QImage image = view_->grabWindow();
            image.setDevicePixelRatio(1);
            return image.copy(QRect(area.topLeft() * dpr, area.size() * dpr));
        };
        QImage split = drawn(false);
        QTRY_VERIFY((split = drawn(false)) == drawn(false)); // settled
        const QImage whole = drawn(true);
        int differ = 0, worst = 0;
        for (int y = 0; y < split.height(); ++y)
            for (int x = 0; x < split.width(); ++x) {
                const QRgb a = split.pixel(x, y), b = whole.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                differ += d > 2;
            }
        if (differ && qEnvironmentVariableIsSet("TARVIK_GLASS_SHOT")) {
            split.save(qEnvironmentVariable("TARVIK_GLASS_SHOT") + ".split.png");
            whole.save(qEnvironmentVariable("TARVIK_GLASS_SHOT") + ".whole.png");
        }
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differ).arg(worst)));
    }

    // A row of separate glass buttons is one contour each, every one with its own field:
    // each shows its glass, up to the twelve fields one surface samples; past them the
    // view says so, once.
    // A field is sampled smoothly: the scene graph binds a texture nearest unless told, and
    // a rim's distances then stepped from texel to texel, its refraction bent in blocks.
    void fieldsAreSampledSmoothly()
    {
        std::atomic<int> filtering{-1};
        SDFField field;
        field.size = QSize(2, 2);
        field.pixels.assign(16, 0x8000);
        const QMetaObject::Connection link = connect(view_.get(), &QQuickWindow::beforeRendering, view_.get(), [&] {
            if (filtering >= 0)
                return;
            unsigned id = sdf_texture::uploadField(field);
            const std::unique_ptr<QSGTexture> wrapped(sdf_texture::wrap(view_.get(), id, field.size));
            filtering = wrapped ? int(wrapped->filtering()) : int(QSGTexture::None);
            if (id)
                QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &id);
        }, Qt::DirectConnection);
        view_->update();
        QTRY_VERIFY(filtering >= 0);
        disconnect(link);
        QCOMPARE(QSGTexture::Filtering(filtering.load()), QSGTexture::Linear);
    }

    void everySeparateContourShowsItsGlass_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        // The glass is built for 1, 4 and 12 fields: each size's last slot, and one past four.
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("4 buttons") << 4 << 4;
        QTest::newRow("5 buttons") << 5 << 5;
        QTest::newRow("8 buttons") << 8 << 8;
        QTest::newRow("12, every field") << 12 << 12;
        QTest::newRow("14, two past the fields") << 14 << 12;
    }

    void everySeparateContourShowsItsGlass()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        QTest::failOnWarning(kRenderFailures);
        const QString tooMany = QStringLiteral("glass of %1 contours: only the first 12 drawn").arg(count);
        if (count > shown)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(tooMany));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("contours: only the first")));
        // A view of its own over the wallpaper-only strip, so its one warning is its own.
        NativeGlassPillView view(view_->rootObject());
        view.setPosition(QPointF(20, 630));
        view.setSize(QSizeF(560, 56));
        double shift = 0;
        view.setSlabsProvider([&](double, double) {
            std::vector<GlassSlab> slabs;
            for (int i = 0; i < count; ++i)
                slabs.push_back(contourSlab(8 + shift + 38 * i, 8, 30, 40, {{0, 0}, {30, 0}, {30, 40}, {0, 40}}));
            return slabs;
        });
        const qreal dpr = view_->devicePixelRatio();
        int missing = -1;
        const auto allShown = [&] {
            QImage image = view_->grabWindow();
            image.setDevicePixelRatio(1);
            for (int i = 0; i < shown; ++i)
                if (!glassAround(image, view.mapToScene(QPointF(8 + shift + 38 * i + 15, 28)).toPoint() * dpr)) {
                    missing = i;
                    return false;
                }
            missing = -1;
            return true;
        };
        QTRY_VERIFY2(allShown(), qPrintable(QStringLiteral("contour %1 of %2 shows no glass").arg(missing).arg(count)));
        // Moved and baked anew: still every one, and no second warning.
        shift = 2;
        view.syncTree();
        QTRY_VERIFY2(allShown(), qPrintable(QStringLiteral("moved, contour %1 of %2 shows no glass").arg(missing).arg(count)));
    }

    // A zoom of 0.5 magnifies what lies beneath by 1.5 within the glass; beside it the
    // same stripes keep their width.
    void zoomWidensStripesInsideOnly()
    {
        QTest::failOnWarning(kRenderFailures);
        auto* view = qobject_cast<NativeGlassPillView*>(item("zoomed"));
        QVERIFY(view);
        NativeGlassParams p = NativeGlassParams::standard();
        p.backdropZoom = 0.5;
        view->setParams(p);
        const qreal dpr = view_->devicePixelRatio();
        const int y = int(380 * dpr);
        const double stripe = 14 * dpr;
        double inside = 0, beside = 0;
        const auto magnified = [&] {
            QImage image = view_->grabWindow();
            image.setDevicePixelRatio(1);
            // The glass spans 160...440, flat between 210 and 390; its centre is 300.
            inside = stripePeriod(image, y, int(240 * dpr), int(360 * dpr));
            beside = stripePeriod(image, y, int(20 * dpr), int(140 * dpr));
            return std::fabs(inside - 1.5 * stripe) < 1.5;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(magnified(),
                                  qPrintable(QStringLiteral("stripes %1 px apart inside, %2 beside").arg(inside).arg(beside)),
                                  10000);
        QVERIFY2(std::fabs(beside - stripe) < 1, qPrintable(QString::number(beside)));
    }

    // A colour split lives in the rim's band and runs along the refraction: where that runs
    // along the stripes beneath (the straight top and bottom) or the band has faded (deeper
    // in), their red, green and blue edges stay together, magnified or not; at the rounded
    // ends, where it runs across them, they part. Beside the glass the desktop shows as it lies.
    void aberrationStaysInItsBand_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("magnified");
        QTest::newRow("zoom 0.5") << 0.5 << 1.5;
        QTest::newRow("zoom 1") << 1.0 << 1.0;
    }
    void aberrationStaysInItsBand()
    {
        QTest::failOnWarning(kRenderFailures);
        QFETCH(double, zoom);
        QFETCH(double, magnified);
        auto* view = qobject_cast<NativeGlassPillView*>(item("zoomed"));
        QVERIFY(view);
        NativeGlassParams p = NativeGlassParams::standard();
        p.backdropZoom = zoom;
        p.aberrationAmount = 3;
        p.aberrationHeight = 18;
        p.aberrationOffset = 2;
        view->setParams(p);
        const qreal dpr = view_->devicePixelRatio();
        QImage image;
        // How far a row's channels drift apart from one another: 0 for grey or one tint.
        const auto split = [&](int from, int to, int y) {
            int lo[2] = {255, 255}, hi[2] = {-255, -255};
            for (int x = int(from * dpr); x < int(to * dpr); ++x) {
                const QColor c = image.pixelColor(x, int(y * dpr));
                const int d[2] = {c.red() - c.green(), c.blue() - c.green()};
                for (int k = 0; k < 2; ++k) {
                    lo[k] = std::min(lo[k], d[k]);
                    hi[k] = std::max(hi[k], d[k]);
                }
            }
            return std::max(hi[0] - lo[0], hi[1] - lo[1]);
        };
        // The glass spans 160...440 and 330...430, straight between 210 and 390; the band is
        // 18 deep.
        const auto ends = [&] { return std::min(split(161, 178, 380), split(422, 439, 380)); };
        QString seen;
        const auto drawn = [&] {
            image = view_->grabWindow();
            image.setDevicePixelRatio(1);
            const double period = stripePeriod(image, 380 * dpr, int(240 * dpr), int(360 * dpr));
            const int anySplit = std::max(ends(), split(220, 380, 338));
            seen = QStringLiteral("split by %1, stripes %2 px apart").arg(anySplit).arg(period);
            return anySplit > 80 && std::fabs(period - 14 * dpr * magnified) < 1.5;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(), qPrintable(seen), 10000);
        // Along the straight top and bottom, within the band and deeper; at the ends, deeper.
        const int together[][3] = {{220, 380, 336}, {220, 380, 344}, {220, 380, 360}, {220, 380, 380}, {220, 380, 400},
                                   {220, 380, 416}, {220, 380, 424}, {182, 205, 380}, {395, 418, 380}};
        for (const auto& [from, to, y] : together)
            QVERIFY2(split(from, to, y) < 16,
                     qPrintable(QStringLiteral("%1...%2 at %3 splits by %4").arg(from).arg(to).arg(y).arg(split(from, to, y))));
        QVERIFY2(ends() > 80, qPrintable(QString::number(ends())));
        for (int y : {340, 380, 420}) {
            QCOMPARE(split(20, 150, y), 0);
            int wrong = 0;
            for (int x = 20; x < 150; ++x) // the window's stripes, 7 points each
                wrong += brightAt(image, int((x + 0.5) * dpr), int(y * dpr)) != bool((x / 7) % 2);
            QVERIFY2(wrong == 0, qPrintable(QStringLiteral("row %1: %2 pixels beside the glass changed").arg(y).arg(wrong)));
        }
        view->setParams(NativeGlassParams::standard());
    }

    // Each highlight lights the rim where its angle points (counterclockwise from the right),
    // and the opposite one the side across; a quarter turn away the rim stays unlit.
    void highlightAtItsAngle_data()
    {
        QTest::addColumn<double>("angle");
        QTest::newRow("standard, 35 degrees") << NativeGlassParams::standard().highlightAngle;
        QTest::newRow("0: right and left") << 0.0;
        QTest::newRow("90 degrees: top and bottom") << M_PI / 2;
        QTest::newRow("120 degrees") << 2 * M_PI / 3;
    }
    void highlightAtItsAngle()
    {
        QTest::failOnWarning(kRenderFailures);
        QFETCH(double, angle);
        auto* view = qobject_cast<NativeGlassPillView*>(item("round"));
        QVERIFY(view);
        NativeGlassParams p = NativeGlassParams::standard();
        p.highlightAngle = angle;
        view->setParams(p);
        const qreal dpr = view_->devicePixelRatio();
        const QPointF centre = view->mapToScene(QPointF(60, 60));
        QString seen;
        const auto litAtItsAngle = [&] {
            QImage image = view_->grabWindow();
            image.setDevicePixelRatio(1);
            const auto rim = [&](double a) { return rimGrey(image, centre, 60, a, dpr); };
            const int lit = std::min(rim(angle), rim(angle + M_PI));
            const int unlit = std::max(rim(angle + M_PI / 2), rim(angle - M_PI / 2));
            // A quarter turn away the rim is as grey as the face the glass makes of its backdrop.
            const int face = qGray(image.pixel((centre * dpr).toPoint()));
            seen = QStringLiteral("rim %1 lit, %2 unlit; face %3").arg(lit).arg(unlit).arg(face);
            return view->tree().isBuilt() && lit > unlit + 80 && std::abs(unlit - face) < 20;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(litAtItsAngle(), qPrintable(seen), 10000);
    }

    // What a backdrop's radius and its provider give the glass: a provider's answer within
    // 0 and half the height, the backdrop's radius for one that is no finite number, and
    // square corners for a negative or non-finite radius.
    void radiusReachesTheGlassSanitised_data()
    {
        QTest::addColumn<double>("cornerRadius");
        QTest::addColumn<bool>("provided");
        QTest::addColumn<double>("answer");
        QTest::addColumn<double>("radius");
        QTest::newRow("an answer") << 12.0 << true << 7.0 << 7.0;
        QTest::newRow("an answer past half the height") << 12.0 << true << 1000.0 << 20.0;
        QTest::newRow("a negative answer") << 12.0 << true << -5.0 << 0.0;
        QTest::newRow("a NaN answer: the backdrop's radius") << 12.0 << true << qQNaN() << 12.0;
        QTest::newRow("an infinite answer: the backdrop's radius") << 12.0 << true << qInf() << 12.0;
        QTest::newRow("a NaN answer over a radius past half") << 30.0 << true << qQNaN() << 20.0;
        QTest::newRow("a NaN answer over a negative radius") << -4.0 << true << qQNaN() << 0.0;
        QTest::newRow("no provider") << 12.0 << false << 0.0 << 12.0;
        QTest::newRow("no provider, a negative radius") << -5.0 << false << 0.0 << 0.0;
        QTest::newRow("no provider, a NaN radius") << qQNaN() << false << 0.0 << 0.0;
    }
    void radiusReachesTheGlassSanitised()
    {
        QFETCH(double, cornerRadius);
        QFETCH(bool, provided);
        QFETCH(double, answer);
        QFETCH(double, radius);
        QQuickItem* backdrop = item("radii");
        backdrop->setProperty("cornerRadius", cornerRadius);
        backdrop->setProperty("provided", provided);
        backdrop->setProperty("answer", answer);
        auto* view = qobject_cast<NativeGlassPillView*>(backdrop->property("content").value<QQuickItem*>());
        QVERIFY(view);
        QCOMPARE(view->cornerRadius(), radius);
        view->syncTree();
        QCOMPARE(view->tree().elements().at(0).cornerRadius, radius);
    }

    // A pulse handed to a backdrop reaches its glass: firing it reads the slabs at once.
    void pulsePassesToTheGlass()
    {
        QQuickItem* backdrop = item("radii");
        auto* view = qobject_cast<NativeGlassPillView*>(backdrop->property("content").value<QQuickItem*>());
        QVERIFY(view);
        auto pulse = std::make_shared<GlassSlabPulse>();
        backdrop->setProperty("pulse", QVariant::fromValue(pulse));
        QVERIFY(pulse->redraw);
        const int syncs = view->syncs();
        pulse->fire();
        QCOMPARE(view->syncs(), syncs + 1);
        // Another pulse unlinks the first; none unlinks it too.
        auto other = std::make_shared<GlassSlabPulse>();
        backdrop->setProperty("pulse", QVariant::fromValue(other));
        QVERIFY(!pulse->redraw);
        QVERIFY(other->redraw);
        backdrop->setProperty("pulse", QVariant());
        QVERIFY(!other->redraw);
    }

    // The graphics pass is made once, and only for a hardware OpenGL renderer; a pass that
    // fails is not made again, and the first answer decides for every later window.
    void contourPassOnlyOnAHardwareRenderer_data()
    {
        QTest::addColumn<int>("api");
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("passWorks");
        QTest::addColumn<int>("made");
        QTest::addColumn<bool>("graphics");
        const int gl = QSGRendererInterface::OpenGL;
        QTest::newRow("llvmpipe") << gl << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true << 0 << false;
        QTest::newRow("softpipe") << gl << QByteArray("softpipe") << true << 0 << false;
        QTest::newRow("swrast") << gl << QByteArray("Mesa swrast") << true << 0 << false;
        QTest::newRow("classic software") << gl << QByteArray("Software Rasterizer") << true << 0 << false;
        QTest::newRow("nothing read") << gl << QByteArray() << true << 0 << false;
        QTest::newRow("hardware") << gl << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)") << true << 1
                                  << true;
        QTest::newRow("hardware, its pass fails")
            << gl << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false << 1 << false;
        QTest::newRow("hardware on Vulkan") << int(QSGRendererInterface::Vulkan) << QByteArray("NVIDIA GeForce RTX 3060")
                                            << true << 0 << false;
    }
    void contourPassOnlyOnAHardwareRenderer()
    {
        QFETCH(int, api);
        QFETCH(QByteArray, renderer);
        QFETCH(bool, passWorks);
        QFETCH(int, made);
        QFETCH(bool, graphics);
        testing::FakeScheduler clock;
        int calls = 0;
        GlassFields fields(&clock, [&](Scheduler&) -> std::unique_ptr<ContourFieldPass> {
            ++calls;
            return passWorks ? std::make_unique<IdlePass>() : nullptr;
        });
        QCOMPARE(fields.pass(), GlassFields::Pass::undecided);
        for (int window = 0; window < 3; ++window)
            fields.decide(QSGRendererInterface::GraphicsApi(api), renderer);
        fields.decide(QSGRendererInterface::OpenGL, "AMD Radeon RX 6600");
        QCOMPARE(calls, made);
        QCOMPARE(fields.passesMade(), made);
        QCOMPARE(fields.source().hasPass(), graphics);
        QCOMPARE(fields.pass(), graphics ? GlassFields::Pass::graphics : GlassFields::Pass::cpu);
    }

    // Here (Xvfb, llvmpipe) the first frame of a window with glass leaves the fields to
    // the CPU worker, and no pass is made.
    void thisMachineBakesOnTheWorker()
    {
        testing::FakeScheduler clock;
        int calls = 0;
        GlassFields fields(&clock, [&](Scheduler&) -> std::unique_ptr<ContourFieldPass> {
            ++calls;
            return nullptr;
        });
        GlassFields::install(&fields);
        QCOMPARE(&GlassFields::current(), &fields);
        QQuickWindow window;
        window.setFlags(Qt::FramelessWindowHint);
        window.setGeometry(700, 0, 200, 100);
        auto* view = new NativeGlassPillView;
        view->setSize(QSizeF(100, 40));
        view->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(fields.pass() != GlassFields::Pass::undecided);
        QCOMPARE(fields.pass(), GlassFields::Pass::cpu);
        QCOMPARE(calls, 0);
        QTRY_VERIFY(!view->shown().empty());
        delete view;
        GlassFields::install(nullptr);
    }

    // On the worker a large outline's field is baked sparser while the outline moves, so
    // the field keeps up with a morph; 150 ms after the last move it is baked once at its
    // full density, and then nothing is pending. A small one is always baked in full.
    void fieldSparserWhileTheOutlineMoves_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("sparser");
        QTest::newRow("open notch") << 640.0 << 240.0 << true;
        QTest::newRow("button") << 48.0 << 48.0 << false;
    }
    void fieldSparserWhileTheOutlineMoves()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, sparser);
        testing::FakeScheduler clock;
        GlassFields fields(&clock, {});
        GlassFields::install(&fields);
        NativeGlassPillView view;
        view.setSize(QSizeF(width + 100, height + 60));
        double w = width;
        view.setSlabsProvider([&](double, double) {
            return std::vector<GlassSlab>{contourSlab(50, 30, w, height, {{0, 0}, {w, 0}, {w, height}, {0, height}})};
        });
        const auto sizes = [&] {
            const SDFBakeRequest& full = *view.tree().elements().at(0).bake;
            SDFBakeRequest moving = full;
            moving.scale = sdf_density::movingScale(full);
            return std::make_pair(*full.pixelSize(), *moving.pixelSize());
        };

        view.syncTree();
        auto [full, moving] = sizes();
        QCOMPARE(full, QSize(int((width + 2 * view.tree().elements()[0].margin) * 2),
                             int((height + 2 * view.tree().elements()[0].margin) * 2)));
        QCOMPARE(moving != full, sparser);
        QVERIFY(moving.width() * moving.height() <= sdf_density::kMovingPixels || !sparser);
        QTRY_COMPARE(shownField(view), moving);
        QCOMPARE(clock.pendingCount(), std::size_t(sparser ? 1 : 0));

        // A frame of the morph later: sparse again, the re-bake moved on.
        clock.advance(0.1);
        w = width + 3;
        view.syncTree();
        std::tie(full, moving) = sizes();
        QTRY_COMPARE(shownField(view), moving);
        QCOMPARE(clock.pendingCount(), std::size_t(sparser ? 1 : 0));
        const quint64 sparse = view.shown()[0].revision;

        clock.advance(0.14); // 140 ms still: not yet
        QTest::qWait(30);
        QCOMPARE(view.shown()[0].revision, sparse);
        clock.advance(0.02);
        QTRY_COMPARE(shownField(view), full);
        QCOMPARE(view.shown()[0].revision, sparser ? sparse + 1 : sparse);
        QCOMPARE(clock.pendingCount(), std::size_t(0));

        // At rest: the same outline asks for nothing.
        view.syncTree();
        clock.advance(1);
        QTest::qWait(30);
        QCOMPARE(view.shown()[0].revision, sparser ? sparse + 1 : sparse);
        QCOMPARE(clock.pendingCount(), std::size_t(0));
        GlassFields::install(nullptr);
    }

    // Once the window has stood still, the warm-up draws once where nothing shows, then
    // leaves the window at rest; a second warm-up in the same window has nothing to do.
    void warmUpDrawsOnceAndLeavesTheWindowAsItWas()
    {
        QTest::failOnWarning(kRenderFailures);
        testing::FakeScheduler clock;
        GlassFields fields(&clock, {});
        GlassFields::install(&fields);
        QQmlComponent component(view_->engine());
        component.setData(kWarmUpScene, QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* first = window->findChild<NativeGlassWarmUp*>("first");
        auto* second = window->findChild<NativeGlassWarmUp*>("second");
        const QImage before = window->grabWindow();

        first->setWanted(true);
        clock.advance(NativeGlassWarmUp::kQuietSeconds * 0.9);
        QCOMPARE(first->draws(), 0);
        clock.advance(NativeGlassWarmUp::kQuietSeconds * 0.1);
        // The frame it draws in (a grab renders it at once) shows what the window showed.
        QCOMPARE(window->grabWindow(), before);
        QCOMPARE(first->draws(), 1);
        QTRY_VERIFY(first->done());
        QVERIFY(GlassBackdropSource::of(window.get())->madeCapture(*first));
        second->setWanted(true);
        QVERIFY(second->done());
        first->setWanted(false);
        first->setWanted(true);
        clock.advance(10);

        QVERIFY(comesToRest(*window));
        QCOMPARE(window->grabWindow(), before);
        QCOMPARE(first->draws() + second->draws(), 1);
        QCOMPARE(clock.pendingCount(), std::size_t(0));
        QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(first).isEmpty());
        GlassFields::install(nullptr);
    }

    void inputsArriveAsOneValue()
    {
        auto* view = qobject_cast<NativeGlassPillView*>(item("probe"));
        NativeGlassParams p = NativeGlassParams::standard();
        p.faceOpacity = 0.4;
        const auto in = glass_backdrop::nativePillInputs(GlassAspect::full(p), 12, {}, {}, qQNaN(), 3.0, nullptr);
        view->setInputs(in);
        QCOMPARE(view->inputs().params.faceOpacity, 0.4);
        QCOMPARE(view->shadowScale(), 1.0); // NaN counts as 1
        QCOMPARE(view->cornerRadius(), 12.0);
        // From QML: a map of numbers and colours.
        const NativeGlassParams q = NativeGlassPillView::paramsFrom(
            QVariantMap{{"faceOpacity", 0.25}, {"faceTint", QVariant()}, {"highlightColorA", QVariantList{1, 0, 0, 1}}});
        QCOMPARE(q.faceOpacity, 0.25);
        QVERIFY(!q.faceTint);
        QCOMPARE(q.highlightColorA.srgbComponents()[1], 0.0);
        // A user's stored glass reaches the view whole, colours included.
        const QVariantMap user = GlassEnvironment::instance().userGlassParams(QStringLiteral("pane"), {}, 40);
        const NativeGlassParams fromUser = NativeGlassPillView::paramsFrom(user);
        QCOMPARE(fromUser.faceOpacity, user.value("faceOpacity").toDouble());
        QCOMPARE(fromUser.highlightColorB.srgbComponents()[0], user.value("highlightColorB").toList().at(0).toDouble());
        QCOMPARE(bool(fromUser.faceTint), user.value("faceTint").isValid());
    }
};

TARVIK_TEST_MAIN(TestNativeGlassView)
#include "test_native_glass_view.moc"
