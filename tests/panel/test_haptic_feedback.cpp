// The haptic gated by the user's switch.
#include "panel/haptic_feedback.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

// Checks that a haptic reaches the device only while the user's switch allows it. The setting is
// written to the store, and the feedback object follows it through a copy that updates later, so
// the test waits for disabled() to change before it performs again.
class HapticFeedbackTest : public QObject {
    Q_OBJECT
    TestServices services_;

private Q_SLOTS:
    void followsTheSettingFromTheNextAction()
    {
        UserDefaults& store = *services_.defaults;
        const HapticFeedback feedback(&services_.haptics, store);
        const int before = services_.haptics.count;
        feedback.perform();
        QCOMPARE(services_.haptics.count, before + 1);

        GeneralSettings g = generalSettingsKey().read(store);
        g.disableHaptics = true;
        QVERIFY(generalSettingsKey().write(g, store));
        QTRY_VERIFY(feedback.disabled());
        feedback.perform();
        // Still one above the start: the call made while the switch was off added nothing.
        QCOMPARE(services_.haptics.count, before + 1);

        g.disableHaptics = false;
        QVERIFY(generalSettingsKey().write(g, store));
        QTRY_VERIFY(!feedback.disabled());
        feedback.perform();
        QCOMPARE(services_.haptics.count, before + 2);
    }

    void withoutADeviceNothingPlays()
    {
        // The device may be null; perform() then does nothing, and the switch still reads as
        // enabled.
        const HapticFeedback feedback(nullptr, *services_.defaults);
        feedback.perform(); // must not crash
        QVERIFY(!feedback.disabled());
    }
};

TARVIK_TEST_GUILESS_MAIN(HapticFeedbackTest)
#include "test_haptic_feedback.moc"
