// Delayed steps, the dynamic-range decision, assets.
#include "ui-kit/assets.h"
#include "app/utilities.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

class UtilitiesTest : public QObject {
    Q_OBJECT
    // The process-wide mirrors follow the store of the first services installed.
    TestServices services_;

private Q_SLOTS:
    void doThisAfterRunsLaterInCallOrder()
    {
        QStringList log;
        // Called last, the zero delay still logs first, as it is due first; the two steps due
        // together at 0.3 keep their call order.
        doThisAfter(0.3, [&] { log << "a"; });
        doThisAfter(0.3, [&] { log << "b"; });
        doThisAfter(0, [&] { log << "zero"; });
        QVERIFY(log.isEmpty());
        services_.scheduler.advance(0.29);
        QCOMPARE(log, QStringList{"zero"});
        services_.scheduler.advance(0.01);
        QCOMPARE(log, (QStringList{"zero", "a", "b"}));
    }

    void edrWantedIsTranslucentOrIntro_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<bool>("intro");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("glass, intro") << true << true << true;
        QTest::newRow("glass, no intro") << true << false << true;
        QTest::newRow("classic, intro") << false << true << true;
        QTest::newRow("classic, no intro") << false << false << false;
    }
    void edrWantedIsTranslucentOrIntro()
    {
        QFETCH(bool, transluscent);
        QFETCH(bool, intro);
        QFETCH(bool, wanted);
        // The rows share one store, so each writes both values and does not depend on what the row
        // before left there.
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.transluscent = transluscent;
        generalSettingsKey().write(g, userDefaults());
        introKey().write(intro, userDefaults());
        // Both mirrors of the general settings see the change.
        QTRY_COMPARE(edrGeneralSettingsMirror().storage().transluscent, transluscent);
        // The mirrors may follow the store with a delay, so the decision is checked only once all
        // three show this row's values.
        QTRY_COMPARE(generalSettingsMirror().storage().transluscent, transluscent);
        QTRY_COMPARE(edrIntroMirror().storage(), intro);
        QCOMPARE(edrWanted(), wanted);
    }

    void everyAssetNameResolves()
    {
        // The fixed count keeps the loop from passing on an empty list; it has to change when a
        // colour is added or removed.
        QCOMPARE(assets::colorNames().size(), 6);
        for (const QString& name : assets::colorNames())
            QVERIFY2(assets::color(name).isValid(), qPrintable(name));
        QVERIFY(!assets::color("nope").isValid());
        for (const QString& name : assets::imageNames()) {
            const QString path = assets::imagePath(name);
            // Existence and decoding are checked apart, so a failure tells a missing file from one
            // that cannot be read as an image.
            QVERIFY2(QFile::exists(path), qPrintable(name));
            QVERIFY2(!QImage(path).isNull(), qPrintable(name));
        }
        QVERIFY(assets::imagePath("nope").isEmpty());
    }
};

TARVIK_TEST_GUILESS_MAIN(UtilitiesTest)
#include "test_utilities.moc"
