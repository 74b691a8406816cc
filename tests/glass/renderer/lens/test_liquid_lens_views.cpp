#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/glass_painted_items.h"
#include "glass/renderer/fallback/progressive_blur.h"
#include "glass/renderer/lens/backdrop_capture.h"
#include "glass/renderer/lens/capture_root.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"
#include "glass/renderer/lens/liquid_lens.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cmath>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

// A pill inside the striped scene it captures (so it draws in an overlay), a red square
// that can pass under it, a blur over fine stripes beside it, and a clear strip at the
// bottom where nothing but the pill's own light can show.
const char* kScene = R"QML(
import QtQuick
import Tarvik.Glass
Item {
    width: 600; height: 340
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    Item {
        id: scene
        objectName: "scene"
        width: 360; height: 340
        Row {
            Repeater {
                model: 36
                Rectangle { width: 10; height: 200; color: index % 2 ? "#f0f0f0" : "#2060c0" }
            }
        }
        Rectangle { objectName: "mover"; x: 10; y: 10; width: 24; height: 24; color: "red" }
        LiquidLensPill { objectName: "pill"; x: 60; y: 60; width: 200; height: 56; cornerRadius: 28 }
    }
    Item {
        objectName: "stripes"
        x: 380; y: 20; width: 200; height: 300
        Row {
            Repeater {
                model: 200
                Rectangle { width: 1; height: 300; color: index % 2 ? "white" : "black" }
            }
        }
    }
    ProgressiveBlurItem { objectName: "blur"; x: 380; y: 20; width: 200; height: 100 }
    LiquidLensPill { objectName: "beside"; x: 270; y: 130; width: 80; height: 40; cornerRadius: 20; source: scene }
}
)QML";

double rowContrast(const QImage& image, int y, int x0, int x1)
{
    double sum = 0, sum2 = 0;
    for (int x = x0; x < x1; ++x) {
        const double v = qGray(image.pixel(x, y));
        sum += v;
        sum2 += v * v;
    }
    const double n = x1 - x0;
    return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

int largestDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

bool gpu() { return live_lens::available(); }

} // namespace

class TestLiquidLensViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QQuickView> view_;
    std::unique_ptr<QQuickItem> root_;

    QQuickItem* item(const char* name) const
    {
        return root_->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // Lets the scene draw what changed, and answers the frame.
    QImage settle()
    {
        QTest::qWait(50);
        QImage image = view_->grabWindow();
        return image.convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The first frames build every material's pipeline.
        init();
        glass_graphics::prepare();
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath(QStringLiteral("qrc:/"));
        view_->setColor(Qt::black);
        QQmlComponent component(view_->engine());
        component.setData(kScene, QUrl());
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(root_, qPrintable(component.errorString()));
        root_->setParentItem(view_->contentItem());
        view_->resize(600, 340);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Failed to build graphics pipeline|No GLSL shader code")));
    }

    void cleanupTestCase()
    {
        root_.reset();
        view_.reset();
    }

    // OpenGL on X draws the lens; the software scene graph shows the capsule, the blur
    // nothing, and nothing aborts.
    void theLensIsLiveOnlyWithGpuDrawing()
    {
        const bool software = qgetenv("QT_QUICK_BACKEND") == "software";
        QCOMPARE(GlassEnvironment::instance().liveLensAvailable(), !software);
        auto* pill = qobject_cast<LiquidLensPill*>(item("pill"));
        QVERIFY(pill);
        QCOMPARE(pill->live(), !software);
        auto* capsule = pill->findChild<PublicGlassCapsule*>();
        QCOMPARE(capsule != nullptr, software);
        if (capsule)
            QCOMPARE(capsule->size(), pill->size());
        settle();
    }

    // The pill lies inside its capture root, so it draws in an overlay just above the root.
    void theLensNeverDrawsInItsOwnCapture()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        auto* pill = qobject_cast<LiquidLensPill*>(item("pill"));
        auto* scene = item("scene");
        QCOMPARE(pill->capture()->captureRoot(), scene);
        QVERIFY(pill->capture()->inOverlay());
        QCOMPARE(pill->view()->parentItem(), scene->parentItem());
        QVERIFY(!itemIsWithin(pill->view(), scene));
        QVERIFY(!itemIsWithin(pill->capture()->textureSource(), scene));
        // The capture: the whole root, in half floats, at 0.8 of the window's pixels.
        QObject* capture = pill->capture()->textureSource();
        const QMetaProperty format = capture->metaObject()->property(capture->metaObject()->indexOfProperty("format"));
        QCOMPARE(format.enumerator().valueToKey(format.read(capture).toInt()), "RGBA16F");
        const qreal dpr = view_->effectiveDevicePixelRatio();
        QCOMPARE(capture->property("textureSize").toSize(), QSize(int(360 * dpr * 0.8), int(340 * dpr * 0.8)));
        QCOMPARE(capture->property("live").toBool(), true);
        QCOMPARE(pill->view()->position(), QPointF(60, 60));
        QCOMPARE(pill->view()->size(), QSizeF(200, 56));
        // The overlay follows the pill when an ancestor moves it.
        scene->setX(15);
        settle();
        QCOMPARE(pill->view()->position(), QPointF(75, 60));
        scene->setX(0);
        settle();
        QCOMPARE(pill->view()->position(), QPointF(60, 60));
    }

    // A capture root inside a Row: the overlay goes beside the Row, which keeps its
    // children where they were (a start button after the wheels stays put and takes clicks).
    void aPillInARowLeavesTheRowAlone()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        QQmlComponent component(view_->engine());
        component.setData(R"QML(
import QtQuick
import Tarvik.Glass
Row {
    y: 400
    Item {
        objectName: "wheels"
        width: 300; height: 60
        LiquidLensPill { objectName: "rowPill"; x: 100; y: 6; width: 100; height: 48; cornerRadius: 24 }
    }
    Rectangle {
        objectName: "start"
        width: 40; height: 60
        property int clicks: 0
        MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    }
}
)QML", QUrl());
        std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(row, qPrintable(component.errorString()));
        row->setParentItem(root_.get());
        settle();
        auto* pill = row->findChild<LiquidLensPill*>(QStringLiteral("rowPill"));
        auto* start = row->findChild<QQuickItem*>(QStringLiteral("start"));
        QCOMPARE(pill->capture()->captureRoot(), row->findChild<QQuickItem*>(QStringLiteral("wheels")));
        QVERIFY(pill->capture()->inOverlay());
        QCOMPARE(pill->view()->parentItem(), root_.get());
        QCOMPARE(pill->view()->position(), QPointF(100, 406));
        QCOMPARE(start->x(), 300.0);
        QCOMPARE(row->childItems().size(), 2);
        // Brought into the window, the start button answers a click.
        row->setY(280);
        settle();
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(320, 300));
        QCOMPARE(start->property("clicks").toInt(), 1);
        QCOMPARE(pill->view()->position(), QPointF(100, 286));
    }

    // A pill given what lies beneath it, outside that, draws in itself.
    void aPillBesideItsSourceDrawsInItself()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        auto* pill = qobject_cast<LiquidLensPill*>(item("beside"));
        QCOMPARE(pill->capture()->captureRoot(), item("scene"));
        QVERIFY(!pill->capture()->inOverlay());
        QCOMPARE(pill->view()->parentItem(), pill);
        const QImage image = settle();
        bool blue = false, light = false;
        for (int x = 290; x < 330; ++x) {
            const QRgb p = image.pixel(x, 150);
            blue = blue || (qBlue(p) > 150 && qRed(p) < 90);
            light = light || (qRed(p) > 200 && qGreen(p) > 200);
        }
        QVERIFY2(blue && light, "the stripes do not show through the pill");
    }

    // The lens refracts the stripes: its middle shows them, and the clear strip below the
    // stripes shows no lens once the pill has moved over it and back (the capture starts
    // clear each time and never holds the lens).
    void noTrailUnderAMovingPill()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        auto* pill = item("pill");
        auto* mover = item("mover");
        const QImage before = settle();
        const QRect place(60, 60, 200, 56);
        // The middle of the pill shows both stripe colours.
        bool blue = false, light = false;
        for (int x = 110; x < 210; ++x) {
            const QRgb p = before.pixel(x, 88);
            blue = blue || (qBlue(p) > 150 && qRed(p) < 90);
            light = light || (qRed(p) > 200 && qGreen(p) > 200);
        }
        QVERIFY2(blue && light, "the stripes do not show through the pill");

        // Over the clear part and back, a frame at each step; then the red square passes under.
        for (int y = 70; y <= 260; y += 10) {
            pill->setY(y);
            settle();
        }
        const QImage below = settle();
        for (int y = 250; y >= 60; y -= 10) {
            pill->setY(y);
            settle();
        }
        for (int x = 10; x <= 300; x += 15) {
            mover->setPosition({qreal(x), 70});
            settle();
        }
        mover->setPosition({10, 10});
        const QImage after = settle();
        QVERIFY2(largestDifference(before.copy(place), after.copy(place)) <= 2, "the pill kept an old frame");
        // Where the pill was over the clear strip, the window shows its own black again.
        const QImage swept = after.copy(QRect(60, 230, 200, 20));
        for (int y = 0; y < swept.height(); ++y)
            for (int x = 0; x < swept.width(); ++x)
                QCOMPARE(swept.pixel(x, y), qRgb(0, 0, 0));
        // And over the clear strip the pill itself showed no stripes.
        for (int x = 70; x < 250; ++x)
            QVERIFY2(qBlue(below.pixel(x, 288)) < 120, "stripes carried into the clear strip");
    }

    void clicksPassThroughTheGlass()
    {
        root_->setProperty("clicks", 0);
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(160, 88));  // the pill
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(480, 40));  // the blur
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, QPoint(310, 150)); // the pill beside
        QCOMPARE(root_->property("clicks").toInt(), 3);
    }

    // A still lens draws no frame and holds no timer.
    void aStillLensIsIdle()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        settle();
        QSignalSpy frames(view_.get(), &QQuickWindow::frameSwapped);
        QTest::qWait(600);
        QCOMPARE(frames.count(), 0);
        auto* pill = qobject_cast<LiquidLensPill*>(item("pill"));
        auto* blur = qobject_cast<ProgressiveBlurItem*>(item("blur"));
        auto* dispatcher = QAbstractEventDispatcher::instance();
        for (QObject* o : {static_cast<QObject*>(pill), static_cast<QObject*>(pill->view()),
                           static_cast<QObject*>(pill->capture()), static_cast<QObject*>(blur)})
            QVERIFY(dispatcher->registeredTimers(o).isEmpty());
    }

    // Over 1-pixel stripes: the rows at the top edge are flat, the end of the ramp keeps
    // some contrast, and past the ramp the stripes come through untouched.
    void theBlurIsStrongestAtItsEdge()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        const QImage image = settle();
        const int x0 = 380 + 30, x1 = 380 + 170; // clear of the sides' clamping
        const double top = rowContrast(image, 20 + 2, x0, x1);
        const double middle = rowContrast(image, 20 + 40, x0, x1);
        const double past = rowContrast(image, 20 + 70, x0, x1);
        const double below = rowContrast(image, 20 + 150, x0, x1); // no blur item there
        QVERIFY2(top < 20, qPrintable(QString::number(top)));
        QVERIFY2(top < middle && middle < past, qPrintable(QStringLiteral("%1 %2 %3").arg(top).arg(middle).arg(past)));
        QVERIFY2(std::abs(past - below) < 2, qPrintable(QStringLiteral("%1 vs %2").arg(past).arg(below)));
    }

    // The mask is made again only when its key changes.
    void theMaskFollowsSizeOnly()
    {
        if (!gpu())
            QSKIP("no GPU drawing");
        auto* blur = qobject_cast<ProgressiveBlurItem*>(item("blur"));
        settle();
        const int made = blur->masksMade();
        blur->setX(381);
        settle();
        QCOMPARE(blur->masksMade(), made);
        blur->setHeight(101);
        settle();
        QCOMPARE(blur->masksMade(), made + 1);
        blur->setHeight(100);
        blur->setX(380);
        settle();
    }
};

TARVIK_TEST_MAIN(TestLiquidLensViews)
#include "test_liquid_lens_views.moc"
