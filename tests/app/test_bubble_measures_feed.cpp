// The bubble's strip height follows the notched screen's scale and the glass look.
#include "app/bubble_measures_feed.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "notch/outline/bubble_contour.h"
#include "notch/outline/bubble_geometry.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "support/test_services.h"

#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

// Building a feed from screens and stored settings sets shared bubble measures, which the tests
// read back through free and static functions. For a notch 32 high the strip height is 32 plus one
// device pixel plus the glass rim, where a device pixel is 1 divided by the scale. One test checks
// the values right after construction, the other checks that later changes arrive.
class BubbleMeasuresFeedTest : public QObject {
    Q_OBJECT

    static ScreenInfo screen(const QString& key, double scale, double topInset)
    {
        ScreenInfo s;
        s.key = key;
        s.frame = QRect(0, 0, 1440, 900);
        s.scale = scale;
        s.topInset = topInset;
        return s;
    }

private Q_SLOTS:
    void stripFollowsScaleAndLook_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("highlight");
        QTest::addColumn<double>("stripHeight");
        // 32 + 1 + 1 gives 34.
        QTest::newRow("scale 1, glass on") << 1.0 << true << 1.0 << 34.0;
        // The device pixel halves at scale 2: 32 + 0.5 + 1 gives 33.5.
        QTest::newRow("scale 2, glass on") << 2.0 << true << 1.0 << 33.5;
        // Without glass the rim of 1 is left out: 32 + 0.5 gives 32.5.
        QTest::newRow("scale 2, glass off") << 2.0 << false << 1.0 << 32.5;
        // A rim of -3 counts as 0, so 32 + 1 gives 33 and not 30.
        QTest::newRow("negative rim reads as none") << 1.0 << true << -3.0 << 33.0;
    }

    void stripFollowsScaleAndLook()
    {
        QFETCH(double, scale);
        QFETCH(bool, glass);
        QFETCH(double, highlight);
        QFETCH(double, stripHeight);

        TestServices services;
        // A plain main screen first; the notched one decides.
        services.screens.list = {screen("main", 3.0, 0), screen("notched", scale, 32)};
        GeneralSettings general;
        general.transluscent = glass;
        QVERIFY(generalSettingsKey().write(general, *services.defaults));
        LiquidGlassSettings pane;
        pane.highlightHeight = highlight;
        QVERIFY(liquidGlassSettingsKey().write(pane, *services.defaults));

        // Settings and screens are in place before the feed is built, so its first reading must
        // already be right; nothing is polled.
        BubbleMeasuresFeed feed(services.screens, *services.defaults);
        QCOMPARE(stripTargetSize(QSizeF(200, 32)).height(), stripHeight);
    }

    void changesAreFollowed()
    {
        TestServices services;
        services.screens.list = {screen("notched", 1.0, 32)};
        BubbleMeasuresFeed feed(services.screens, *services.defaults);
        QCOMPARE(stripTargetSize(QSizeF(200, 32)).height(), 34.0);

        // The look turns classic: the rim goes, after the writer's turn.
        GeneralSettings general;
        general.transluscent = false;
        QVERIFY(generalSettingsKey().write(general, *services.defaults));
        // The new look arrives later than the write, so this polls.
        QTRY_COMPARE(BubbleGeometry::paneRim(), 0.0);

        // A rescaled screen changes the device pixel at its notice.
        services.screens.list = {screen("notched", 2.0, 32)};
        // Replacing the list tells nobody; the notice does, and the new scale must hold as soon as
        // it returns.
        services.screens.notify();
        QCOMPARE(BubbleGeometry::devicePixel(), 0.5);
        // The rim is still gone, so 32 + 0.5 is expected.
        QCOMPARE(stripTargetSize(QSizeF(200, 32)).height(), 32.5);
    }
};

TARVIK_TEST_MAIN(BubbleMeasuresFeedTest)
#include "test_bubble_measures_feed.moc"
