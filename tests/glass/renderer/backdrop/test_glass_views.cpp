/*
 * Draws the QML glass items in a real window over a two-coloured wallpaper, then checks grabbed
 * pixels and item properties. The picture goes to the X root window, the reader takes it from
 * there into wallpaper_, and GlassEnvironment hands that and settings_ to the items; all this is
 * in place before the scene is created. The tests share one window and one settings object, so
 * those that switch a desktop setting switch it back. Pictures arrive late, so pixel checks that
 * depend on the wallpaper poll first.
 */
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_painted_items.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "codec/json_codec.h"
#include "platform/desktop_settings.h"
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "platform/wallpaper_source.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

// Backdrops on each path and the three fallbacks over a black window, a MouseArea below all.
const char* kScene = R"QML(
import QtQuick
import Tarvik.Glass
Item {
    width: 600; height: 300
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    LiquidGlassBackdrop { objectName: "material"; x: 20; y: 20; width: 200; height: 60; cornerRadius: 30 }
    LiquidGlassBackdrop {
        objectName: "capsule"; x: 260; y: 20; width: 120; height: 40
        fallback: Component { PublicGlassCapsule {} }
    }
    LiquidGlassBackdrop {
        objectName: "sized"; x: 20; y: 120; width: 200; height: 40; cornerRadius: 4; changeDuration: 400
        radiusProvider: function(h) { return 1000 }
    }
    PublicGlassLiveRect { objectName: "live"; x: 260; y: 120; width: 140; height: 90; rect: Qt.rect(20, 20, 100, 50); cornerRadius: 8 }
    PublicGlassShapeFill { objectName: "shape"; x: 420; y: 20; width: 160; height: 100; cornerRadius: 20 }
    QtObject {
        id: env
        objectName: "env"
        property var liquidGlassSettings: ({})
        property var secondaryGlassSettings: ({})
        property var floatablesGlassSettings: ({})
        property var selectorsGlassSettings: ({})
        property var trackGlassSettings: ({})
    }
    UserLiquidGlass { objectName: "userPane"; x: 20; y: 200; width: 100; height: 40; surface: "pane"; environment: env }
    UserLiquidGlass { objectName: "userTrack"; x: 140; y: 200; width: 100; height: 40; surface: "track"; environment: env }
    // A material moved only by its parent, as a scrub slides the notch.
    Item {
        objectName: "mover"; y: 250; width: 600; height: 40
        PublicGlassShapeFill { x: 200; width: 100; height: 40 }
    }
}
)QML";

// Takes a place in window points and scales it to device pixels, rounding down: at a ratio of 2, x
// = 120 reads column 240.
QColor at(const QImage& image, int x, int y, qreal dpr) { return image.pixelColor(int(x * dpr), int(y * dpr)); }

// The tolerance holds for each channel by itself and includes its bound; alpha is not compared.
bool near(const QColor& c, int r, int g, int b, int tolerance)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance && std::abs(c.blue() - b) <= tolerance;
}

QString describe(const QColor& c) { return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

} // namespace

class TestGlassViews : public QObject {
    Q_OBJECT

private:
    // Members are destroyed from the last to the first, so the view and the reader go before the
    // settings and the wallpaper they were given pointers to.
    QTemporaryDir dir_;
    DesktopSettings settings_;
    WallpaperSource wallpaper_;
    std::unique_ptr<x11::X11RootWallpaper> reader_;
    std::unique_ptr<QQuickView> view_;

    // Each call renders a new frame, so a condition that calls it twice compares two frames. The
    // image stays in device pixels; callers scale by dpr().
    QImage grab()
    {
        // Paint once more after every pending wallpaper blur has landed.
        view_->update();
        QImage image = view_->grabWindow();
        image.setDevicePixelRatio(1);
        return image;
    }
    qreal dpr() const { return view_->devicePixelRatio(); }
    // Null if no item has that name. The scene's env is no QQuickItem and has to be looked up as a
    // QObject.
    QQuickItem* item(const char* name) { return view_->rootObject()->findChild<QQuickItem*>(QLatin1String(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Red left of x = 400, blue right of it: blur and position both show in the material.
        QVERIFY(dir_.isValid());
        QImage picture(1512, 982, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < 400; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        const QString file = dir_.filePath(QStringLiteral("wallpaper.png"));
        QVERIFY(picture.save(file));
        // A result below zero means that hsetroot could not be started or crashed. The colours
        // meet at x = 400 on screen only if the screen has the picture's size, as -fill scales to
        // the screen.
        const int rc = QProcess::execute(QStringLiteral("hsetroot"), {QStringLiteral("-fill"), file});
        QCOMPARE(rc, 0);
        reader_ = std::make_unique<x11::X11RootWallpaper>(&wallpaper_, &settings_);
        QSignalSpy updated(reader_.get(), &x11::X11RootWallpaper::updated);
        // The spy is connected after the reader was built, so this relies on updated coming later,
        // from the event loop.
        QVERIFY(updated.wait(10000));
        QCOMPARE(wallpaper_.kind(), WallpaperSource::Kind::desktop);
        GlassEnvironment::instance().install(&settings_, &wallpaper_);

        view_ = std::make_unique<QQuickView>();
        // Lets the scene's import of Tarvik.Glass be found among the resources, so it must come
        // before the component is compiled.
        view_->engine()->addImportPath(QStringLiteral("qrc:/"));
        view_->setColor(Qt::black);
        view_->setFlags(Qt::FramelessWindowHint);
        // With no frame and its origin at the screen's, a point in the window has the same
        // coordinates on the wallpaper. The expected colours depend on this.
        view_->setPosition(0, 0);
        QQmlComponent component(view_->engine());
        component.setData(kScene, QUrl());
        QObject* root = component.create();
        QVERIFY2(root, qPrintable(component.errorString()));
        view_->setContent(QUrl(), &component, root);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // A window manager may move the window after it is shown, so the place is waited for.
        QTRY_VERIFY(view_->position() == QPoint(0, 0) || view_->framePosition() == QPoint(0, 0));
    }

    // The items go first, while their environment still works. Then the environment drops its
    // pointers, and last the reader goes.
    void cleanupTestCase()
    {
        view_.reset();
        GlassEnvironment::instance().install(nullptr, nullptr);
        reader_.reset();
    }

    // The corner probe at (21, 21) lies 29 points each way from the arc's centre at (50, 50),
    // about 41 away and so beyond the radius of 30.
    void materialShowsTheBlurredWallpaperClippedToItsShape()
    {
        // The blurred picture arrives from a worker; the pane repaints when it does.
        QTRY_VERIFY_WITH_TIMEOUT(at(grab(), 120, 50, dpr()).red() > at(grab(), 120, 50, dpr()).blue() + 60, 20000);
        const QImage image = grab();
        const QPointF origin = view_->mapToGlobal(QPointF(0, 0));
        const QColor middle = at(image, 120, 50, dpr());
        // The wallpaper under x = 120 is red, veiled and blurred.
        QVERIFY2(middle.red() > middle.blue() + 60, qPrintable(describe(middle) + QStringLiteral(" at ") +
                                                               QString::number(origin.x())));
        QVERIFY(middle.red() > 240 && middle.green() > 20 && middle.blue() > 20); // the veil lightens it
        // Outside the rounded corner: the window's black.
        QVERIFY2(near(at(image, 21, 21, dpr()), 0, 0, 0, 8), qPrintable(describe(at(image, 21, 21, dpr()))));
    }

    // Moved by an ancestor, the material shows the wallpaper under its new place: red left
    // of x = 400, blue past it.
    void materialFollowsAMovingAncestor()
    {
        // A lead of 60 is needed, so a blurred mix near the border of the colours counts as
        // neither. Row 270 is the middle of the fill.
        const auto redder = [&](int x) { const QColor c = at(grab(), x, 270, dpr()); return c.red() > c.blue() + 60; };
        const auto bluer = [&](int x) { const QColor c = at(grab(), x, 270, dpr()); return c.blue() > c.red() + 60; };
        QTRY_VERIFY_WITH_TIMEOUT(redder(250), 20000);
        QQuickItem* mover = item("mover");
        QVERIFY(mover);
        // The fill's own x stays 200, so it gets no change of its own geometry and has to notice
        // that its place in the window moved.
        mover->setX(250); // the fill now spans x 450 to 550
        QTRY_VERIFY_WITH_TIMEOUT(bluer(500), 5000);
        mover->setX(0);
        QTRY_VERIFY_WITH_TIMEOUT(redder(250), 5000);
    }

    void capsuleAndLiveRectFallbacks()
    {
        const QImage image = grab();
        // 12 % white over black, and the 20 % border inside the capsule's edge.
        const QColor fill = at(image, 320, 40, dpr());
        QVERIFY2(near(fill, 31, 31, 31, 4), qPrintable(describe(fill)));
        // 20 % white gives 51 over black and about 76 over the fill of 31; both lie between the
        // bounds, 35 and 90.
        const QColor border = at(image, 320, 20, dpr());
        QVERIFY2(border.red() > fill.red() + 4 && border.red() < 90, qPrintable(describe(border)));
        QVERIFY(near(at(image, 261, 21, dpr()), 0, 0, 0, 8)); // outside the capsule's end

        // The live rect: 100 x 50 centred at (70, 45) of its item.
        QVERIFY(near(at(image, 260 + 70, 120 + 45, dpr()), 31, 31, 31, 4));
        // The rect spans x 20 to 120 and y 20 to 70 of the item: 24 is just inside its left edge,
        // 15 is outside it, and 17 is above its top.
        QVERIFY(near(at(image, 260 + 24, 120 + 45, dpr()), 31, 31, 31, 4));
        QVERIFY(near(at(image, 260 + 15, 120 + 45, dpr()), 0, 0, 0, 4));
        QVERIFY(near(at(image, 260 + 70, 120 + 17, dpr()), 0, 0, 0, 4));
    }

    void shapeFillUsesTheSidebarMaterial()
    {
        // Grey under the veil until the blurred wallpaper has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(at(grab(), 500, 70, dpr()).blue() > at(grab(), 500, 70, dpr()).red() + 20, 20000);
        const QColor c = at(grab(), 500, 70, dpr());
        QVERIFY2(c.blue() > c.red(), qPrintable(describe(c))); // the right part is blue
        // Blurred: red from left of x = 400 reaches into the fill near its left edge.
        const QColor nearEdge = at(grab(), 424, 70, dpr());
        QVERIFY2(nearEdge.red() > c.red() + 20, qPrintable(describe(nearEdge) + describe(c)));
        QVERIFY(near(at(grab(), 421, 21, dpr()), 0, 0, 0, 8));
    }

    // The provider asks for 1000 on an item 40 high, so 20 is shown; the item's cornerRadius of 4
    // plays no part.
    void radiusProviderIsClampedToHalfTheHeight()
    {
        auto* pane = item("sized")->property("content").value<QQuickItem*>();
        QVERIFY(pane);
        QCOMPARE(pane->property("shownRadius").toReal(), 20.0);
    }

    void clicksReachTheMouseAreaBelow()
    {
        QObject* root = view_->rootObject();
        // One point on each of four glass items. No earlier test clicks, so the total must be
        // exactly 4: a swallowed click gives fewer, one delivered twice gives more.
        for (QPoint p : {QPoint(120, 50), QPoint(320, 40), QPoint(330, 165), QPoint(500, 70)})
            QTest::mouseClick(view_.get(), Qt::LeftButton, {}, p);
        QTRY_COMPARE(root->property("clicks").toInt(), 4);
    }

    void increasedContrastShowsTheWindowPaneAndBack()
    {
        QQuickItem* material = item("material");
        QQuickItem* before = material->property("content").value<QQuickItem*>();
        // The raw pointer serves only to compare addresses after the switch; this one turns null
        // once the old item is destroyed.
        QPointer<QQuickItem> beforeGone(before);
        settings_.setIncreasedContrast(true);
        // Read without waiting: the new branch must be in place when the setter returns, while the
        // old one may be destroyed later.
        QQuickItem* accessible = material->property("content").value<QQuickItem*>();
        QVERIFY(accessible != before);
        QTRY_VERIFY(beforeGone.isNull()); // a change of path destroys the old branch
        QVERIFY(accessible->property("accessible").toBool());
        // The capsule's caller gave no accessibility fallback: it shows the pane too.
        QVERIFY(item("capsule")->property("content").value<QQuickItem*>()->property("accessible").toBool());

        const QPalette palette = QGuiApplication::palette();
        const QColor window = palette.color(QPalette::Window);
        // A tolerance of 3 shows that the pane is opaque, as the red wallpaper below would
        // otherwise tint it.
        QTRY_VERIFY(near(at(grab(), 120, 50, dpr()), window.red(), window.green(), window.blue(), 3));
        // The 1-point border at 65 % of the text colour, inside the edge.
        const QColor border = at(grab(), 120, 20, dpr());
        const QColor text = palette.color(QPalette::WindowText);
        // With black text on a window of 240 this gives about 84. The tolerance of 40 still tells
        // the border from the window's colour.
        const auto mix = [&](int t, int w) { return int(0.65 * t + 0.35 * w); };
        QVERIFY2(near(border, mix(text.red(), window.red()), mix(text.green(), window.green()), mix(text.blue(), window.blue()), 40),
                 qPrintable(describe(border)));

        settings_.setIncreasedContrast(false);
        // The branch changes back at once, but its picture may take a while, so only the pixels
        // are polled.
        QVERIFY(!material->property("content").value<QQuickItem*>()->property("accessible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(at(grab(), 120, 50, dpr()).red() > at(grab(), 120, 50, dpr()).blue() + 60, 10000);
    }

    void aRecordChangeReachesOnlyItsSurface()
    {
        QObject* env = view_->rootObject()->findChild<QObject*>(QStringLiteral("env"));
        QQuickItem* pane = item("userPane");
        QQuickItem* track = item("userTrack");
        // The string form of the signal is needed because the items are known here only as
        // QQuickItem, which has no paramsChanged.
        QSignalSpy paneParams(pane, SIGNAL(paramsChanged()));
        QSignalSpy trackParams(track, SIGNAL(paramsChanged()));
        auto blur = [](QQuickItem* i) { return i->property("params").toMap().value(QStringLiteral("backdropBlurRadius")).toDouble(); };
        // An empty record reads as the surface's built-in look.
        const double builtIn = LiquidGlassSettings::defaults(LiquidSurface::pane).nativeParams(40).backdropBlurRadius;
        QCOMPARE(blur(pane), builtIn);
        LiquidGlassSettings edited = LiquidGlassSettings::defaults(LiquidSurface::pane);
        edited.backdropBlurRadius = 11;
        const auto json = json::Codec<LiquidGlassSettings>::encode(edited);
        QVERIFY(json);
        // Only the pane's record is replaced. The bindings run inside setProperty, so the counts
        // can be read right after it, and a single change must signal once.
        env->setProperty("liquidGlassSettings", json->toObject().toVariantMap());
        QCOMPARE(paneParams.count(), 1);
        QCOMPARE(trackParams.count(), 0);
        // The edited radius is scaled by the root of the height over 42: 11 becomes about 10.73 at
        // a height of 40.
        QVERIFY(std::fabs(blur(pane) - 11 * std::sqrt(40.0 / 42.0)) < 1e-9);
    }

    void reduceMotionAppliesChangesAtOnce()
    {
        QQuickItem* sized = item("sized");
        settings_.setReduceMotion(true);
        // The scene starts this at 4, so 2 is a real change, and it must show without any turn of
        // the event loop.
        sized->setProperty("cornerRadius", 2.0);
        QCOMPARE(sized->property("shownCornerRadius").toReal(), 2.0);
        settings_.setReduceMotion(false);
        sized->setProperty("cornerRadius", 12.0);
        // Animated otherwise: the change is still under way right after it is made.
        QVERIFY(sized->property("shownCornerRadius").toReal() < 12.0);
        // The scene's changeDuration of 400 leaves time to see a value below 12 first; the end
        // value is then waited for.
        QTRY_COMPARE(sized->property("shownCornerRadius").toReal(), 12.0);
    }
};

TARVIK_TEST_MAIN(TestGlassViews)
#include "test_glass_views.moc"
