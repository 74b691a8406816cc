// The look page's morph against a store that counts the writes of the look setting, on
// virtual time.
#include "onboarding/intro_look_morph.h"

#include "fake_scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "ui-kit/motion/springs.h"

#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Drives IntroLookMorph by hand: a test builds a Rig with a stored look, sends picks through
// choose() and moves the fake clock. The pose, the running target and the haptic count then tell
// how each pick went. The rig reads the setting back on every change signal for its key, so the
// order and number of writes are known as well as the last value. The clock, the store and the
// counters stand before the morph, which holds pointers to them and so must be built last and
// destroyed first.
struct Rig {
    explicit Rig(bool storedGlass)
    {
        GeneralSettings g;
        g.transluscent = storedGlass;
        // The morph is a member and already built when this body runs, so the stored look reaches
        // it only after its construction.
        generalSettingsKey().write(g, store);
        QObject::connect(&store, &UserDefaults::objectChanged, [this](const QString& name, const QVariant&) {
            if (name == generalSettingsKey().name())
                writes << look();
        });
    }
    bool look() { return generalSettingsKey().read(store).transluscent; }

    FakeScheduler clock;
    UserDefaults store;
    int haptics = 0;
    QList<bool> writes;
    IntroLookMorph morph{&clock, &store, [this] { ++haptics; }};
};

// When a classic collapse has fully ended.
const double kCollapse = glassSpringAnimation.settlingDuration();

} // namespace

class TestIntroLookMorph : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picks_data();
    void picks();
    void theLookInEffectDoesNothing();
    void settleRestoresThePoseOnlyWithNoPickRunning();
    void manyAlternatingPicksEndOnTheLast();
    void reduceMotionPicksInAFifthOfASecond();
};

void TestIntroLookMorph::picks_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QList<bool>>("picks");  // glass true
    QTest::addColumn<QList<double>>("gaps"); // seconds after each pick
    QTest::addColumn<QList<bool>>("writes");
    QTest::addColumn<double>("pose");

    QTest::newRow("classic: written once the collapse has ended") << true << QList<bool>{false}
                                                                   << QList<double>{kCollapse + 0.1}
                                                                   << QList<bool>{false} << 0.0;
    QTest::newRow("glass from classic: written at once, then grows")
        << false << QList<bool>{true} << QList<double>{3.0} << QList<bool>{true} << 1.0;
    // The classic write waits for the collapse, so at 0.3 s the store still holds true. The second
    // pick asks for what is stored, and no write is expected at all.
    QTest::newRow("classic then glass before the collapse ends: never written false")
        << true << QList<bool>{false, true} << QList<double>{0.3, 3.0} << QList<bool>{} << 1.0;
    // Glass is written at once, so a classic pick 0.05 s later cannot take that write back; false
    // follows when the collapse is over.
    QTest::newRow("glass then classic within 0.12 s: true, then false")
        << false << QList<bool>{true, false} << QList<double>{0.05, kCollapse + 0.1} << QList<bool>{true, false}
        << 0.0;
}

void TestIntroLookMorph::picks()
{
    QFETCH(bool, stored);
    QFETCH(QList<bool>, picks);
    QFETCH(QList<double>, gaps);
    QFETCH(QList<bool>, writes);
    QFETCH(double, pose);

    Rig rig(stored);
    rig.writes.clear();
    for (int i = 0; i < picks.size(); ++i) {
        rig.morph.choose(picks[i], false);
        QCOMPARE(rig.morph.effectiveLook(), picks[i]); // the tiles follow the pick at once
        rig.clock.advance(gaps[i]);
    }
    QCOMPARE(rig.writes, writes);
    QVERIFY(!rig.morph.target());
    QCOMPARE(rig.morph.pose(), pose);
    QCOMPARE(rig.look(), picks.last());
}

void TestIntroLookMorph::theLookInEffectDoesNothing()
{
    Rig rig(true);
    rig.writes.clear();
    rig.morph.choose(true, false);
    rig.clock.advance(3);
    QCOMPARE(rig.haptics, 0);
    QVERIFY(rig.writes.isEmpty());
    QVERIFY(!rig.morph.target());
    QCOMPARE(rig.morph.pose(), 1.0);
}

void TestIntroLookMorph::settleRestoresThePoseOnlyWithNoPickRunning()
{
    Rig rig(true);
    rig.morph.choose(false, false);
    rig.clock.advance(0.2);
    // The introduction went mid-collapse: the running pick is left alone.
    rig.morph.settle();
    QVERIFY(rig.morph.target());
    // 0.2 s of the collapse are already gone, so a whole kCollapse more takes the clock past its
    // end.
    rig.clock.advance(kCollapse);
    QCOMPARE(rig.morph.pose(), 0.0);
    // It shows again (the tutorial repeated): whole again, at once.
    rig.morph.settle();
    QCOMPARE(rig.morph.pose(), 1.0);
    // Only the pose is restored: it stands at 1.0 while the stored look is still classic.
    QCOMPARE(rig.look(), false);
}

void TestIntroLookMorph::manyAlternatingPicksEndOnTheLast()
{
    Rig rig(true);
    bool glass = true;
    // Twenty flips that start from glass end on glass again, and each pick comes just 0.03 s after
    // the one before.
    for (int i = 0; i < 20; ++i) {
        glass = !glass;
        rig.morph.choose(glass, false);
        rig.clock.advance(0.03);
    }
    rig.clock.advance(5);
    QCOMPARE(rig.look(), glass);
    QVERIFY(!rig.morph.target());
    QCOMPARE(rig.morph.pose(), glass ? 1.0 : 0.0);
    // The haptic goes with the pick and not with the write: every pick here differs from the one
    // before it, so all 20 count.
    QCOMPARE(rig.haptics, 20);
}

void TestIntroLookMorph::reduceMotionPicksInAFifthOfASecond()
{
    Rig rig(true);
    rig.morph.choose(false, true);
    rig.clock.advance(0.1);
    QVERIFY(rig.morph.pose() > 0.0 && rig.morph.pose() < 1.0);
    // 0.1 s plus 0.11 s is 0.21 s, just over the fifth of a second the change may take.
    rig.clock.advance(0.11);
    QCOMPARE(rig.look(), false);
    QCOMPARE(rig.morph.pose(), 0.0);
}

TARVIK_TEST_GUILESS_MAIN(TestIntroLookMorph)
#include "test_intro_look_morph.moc"
