// A glass button group's merged GPU glass, in a real window on an X server: it lies under
// its buttons wherever the group sits in the window.
#include "glass/buttons/glass_button_group_root.h"
#include "glass/buttons/glass_button_services.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/glass_backdrop_rules.h"
#include "manual_frame_clock.h"
#include "platform/desktop_settings.h"
#include "platform/pointer_location.h"
#include "platform/user_defaults.h"
#include "platform/wallpaper_source.h"
#include "test_services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-1000, -1000}; }
};

// The grey of a grabbed picture at a point of the window.
int grey(const QImage& image, int x, int y)
{
    const qreal dpr = image.devicePixelRatio();
    return qGray(image.pixel(int(x * dpr), int(y * dpr)));
}

} // namespace

class GroupGlassX11Test : public QObject {
    Q_OBJECT
    QQmlEngine engine_;
    std::unique_ptr<QObject> root_;
    UserDefaults store_;
    FakeHaptics haptics_;
    StillPointer pointer_;
    DesktopSettings desktop_;
    WallpaperSource wallpaper_;

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(root_.get()); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TARVIK_GPU_GLASS", "1");
        QVERIFY(glass_graphics::prepare());
        engine_.addImportPath(QStringLiteral("qrc:/"));
        GlassButtonServices::instance().install(&store_, &haptics_, &pointer_, nullptr);
        QImage grey(1512, 982, QImage::Format_RGB32);
        grey.fill(qRgb(128, 128, 128));
        wallpaper_.setPicture(grey, WallpaperSource::Kind::desktop);
        GlassEnvironment::instance().install(&desktop_, &wallpaper_);
    }

    void glassLiesUnderItsButtons_data()
    {
        QTest::addColumn<bool>("layered");
        QTest::addColumn<int>("lowest");
        // Over the window's wallpaper, which shows through.
        QTest::newRow("in the window") << false << 60;
        // As in the notch, whose content is masked through a layer: a dark pane, lifted from
        // the black by its face.
        QTest::newRow("in a parent's layer") << true << 14;
    }

    void glassLiesUnderItsButtons()
    {
        QFETCH(bool, layered);
        QFETCH(int, lowest);
        QQmlComponent component(&engine_);
        component.setData(QByteArray(R"QML(
import QtQuick
import Tarvik.GlassButtons
Window {
    width: 800; height: 400; visible: true; color: "black"; flags: Qt.FramelessWindowHint
    x: 0; y: 0
    Item {
        x: 300; y: 200; width: 300; height: 100
        layer.enabled: )QML") + (layered ? "true" : "false") + R"QML(
        GlassButtonContainer {
            objectName: "group"
            x: 20; y: 30
            content: Row {
                spacing: 8
                Item { width: 80; height: 28; GlassButtonChrome { anchors.fill: parent; chromeHeight: 28 } }
                Item { width: 120; height: 28; GlassButtonChrome { anchors.fill: parent; chromeHeight: 28 } }
            }
        }
    }
}
)QML", QUrl(QStringLiteral("qrc:/group.qml")));
        root_.reset(component.create());
        QVERIFY2(root_, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        auto* group = root_->findChild<GlassButtonGroupRoot*>(QStringLiteral("group"));
        QVERIFY(group);
        QTRY_VERIFY(group->usesNativeGlass());

        // The grey wallpaper shows through the glass in each button and nowhere beside them:
        // the buttons span 320..400 and 408..528 across, 230..258 down.
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT((image = window()->grabWindow(), grey(image, 340, 244) > lowest), 5000);
        if (qEnvironmentVariableIsSet("TARVIK_GLASS_SHOT"))
            image.save(qEnvironmentVariable("TARVIK_GLASS_SHOT") + (layered ? "-layered.png" : ".png"));
        const QPoint inside[] = {{330, 244}, {390, 244}, {360, 236}, {420, 244}, {468, 252}, {518, 244}};
        for (const QPoint& p : inside)
            QVERIFY2(grey(image, p.x(), p.y()) > lowest, qPrintable(QStringLiteral("no glass at %1,%2").arg(p.x()).arg(p.y())));
        const QPoint beside[] = {{310, 244}, {540, 244}, {360, 215}, {460, 272}, {360, 300}, {60, 244}, {700, 244}};
        for (const QPoint& p : beside)
            QVERIFY2(grey(image, p.x(), p.y()) < 5, qPrintable(QStringLiteral("glass at %1,%2").arg(p.x()).arg(p.y())));
    }

    // As in the notch, whose glass buttons lie in its content's layer over its own glass: told
    // what it lies over, the layer's glass refracts that glass, lit by the grey wallpaper
    // beneath it, where glass that sees nothing beneath its layer is a dark pane.
    void glassInALayerRefractsTheGlassItLiesOn()
    {
        QQmlComponent component(&engine_);
        component.setData(R"QML(
import QtQuick
import Tarvik.Glass
import Tarvik.GlassButtons
Window {
    width: 800; height: 400; visible: true; color: "black"; flags: Qt.FramelessWindowHint
    x: 0; y: 0
    Item {
        id: surface
        x: 260; y: 170; width: 380; height: 160
        LiquidGlassBackdrop { anchors.fill: parent; cornerRadius: 40 }
    }
    Item {
        objectName: "layered"
        x: 300; y: 200; width: 300; height: 100
        visible: false
        layer.enabled: true
        GlassLayer.beneath: surface
        GlassButtonContainer {
            objectName: "group"
            x: 20; y: 30
            content: Row {
                spacing: 8
                Item { width: 80; height: 28; GlassButtonChrome { anchors.fill: parent; chromeHeight: 28 } }
                Item { width: 120; height: 28; GlassButtonChrome { anchors.fill: parent; chromeHeight: 28 } }
            }
        }
    }
}
)QML", QUrl(QStringLiteral("qrc:/layered.qml")));
        root_.reset(component.create());
        QVERIFY2(root_, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The glass beneath alone first: the buttons are drawn once their row differs from it.
        QImage alone;
        QTRY_VERIFY_WITH_TIMEOUT((alone = window()->grabWindow(), grey(alone, 340, 244) > 60), 5000);
        auto* layered = root_->findChild<QQuickItem*>(QStringLiteral("layered"));
        QVERIFY(layered);
        layered->setVisible(true);
        auto* group = root_->findChild<GlassButtonGroupRoot*>(QStringLiteral("group"));
        QVERIFY(group);
        QTRY_VERIFY(group->usesNativeGlass());
        QImage image;
        const auto drawn = [&] {
            image = window()->grabWindow();
            int differing = 0;
            for (int x = 300; x < 550; ++x)
                differing += std::abs(grey(image, x, 244) - grey(alone, x, 244)) > 8;
            return differing >= 20;
        };
        QVERIFY(QTest::qWaitFor(drawn, 5000));
        // The buttons span 320..400 and 408..528 across, 230..258 down, on the glass beneath.
        const QPoint inside[] = {{330, 244}, {390, 244}, {360, 236}, {420, 244}, {468, 252}, {518, 244}};
        (void)QTest::qWaitFor([&] {
            image = window()->grabWindow();
            return std::all_of(std::begin(inside), std::end(inside), [&](QPoint p) { return grey(image, p.x(), p.y()) > 60; });
        }, 5000);
        if (qEnvironmentVariableIsSet("TARVIK_GLASS_SHOT"))
            image.save(qEnvironmentVariable("TARVIK_GLASS_SHOT") + "-on-glass.png");
        for (const QPoint& p : inside)
            QVERIFY2(grey(image, p.x(), p.y()) > 60,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(grey(image, p.x(), p.y())).arg(p.x()).arg(p.y())));
        // The glass beneath is there beside them, and the desktop beyond it.
        QVERIFY(grey(image, 290, 190) > 60);
        QVERIFY(grey(image, 600, 310) > 60);
        QVERIFY(grey(image, 200, 244) < 5);
    }
};

TARVIK_TEST_MAIN(GroupGlassX11Test)
#include "test_group_glass_x11.moc"
