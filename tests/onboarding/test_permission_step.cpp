// One permission page's watch, buttons and grant reaction, on virtual time.
#include "onboarding/permission_step.h"

#include "fake_permission_service.h"
#include "fake_scheduler.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::FakePermissionService;
using tarvik::testing::FakeScheduler;

namespace {

// Runs a PermissionStep over a real permissions model, a fake service and a fake clock. A test
// changes the service's raw value, then lets the clock reach the next check or presses a button,
// and reads the step's buttons, status line and counters. The rig counts haptics, advances and the
// model's follow-ups, so a reaction that comes twice shows up. Clock, service and model are
// declared before the step, which points to them and is destroyed first.
struct PermissionRig {
    explicit PermissionRig(const QString& permission = QStringLiteral("camera"))
    {
        step = std::make_unique<PermissionStep>(&model, &clock, [this] { ++haptics; });
        step->setPermissionName(permission);
        QObject::connect(step.get(), &PermissionStep::advance, [this] { ++advances; });
    }

    FakeScheduler clock;
    FakePermissionService service;
    int grants = 0;
    // The store is null and the last callback empty, as the tests use only the camera and the
    // calendar. The one callback given counts the calendar reload.
    OnboardingPermissions model{&service, {&clock, nullptr, [this] { ++grants; }, {}}};
    std::unique_ptr<PermissionStep> step;
    int haptics = 0;
    int advances = 0;
};

} // namespace

class TestPermissionStep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsFollowTheStatus_data();
    void buttonsFollowTheStatus();
    void theFirstStatusIsShownWithoutAReaction();
    void aGrantSeenHereAdvancesOnce_data();
    void aGrantSeenHereAdvancesOnce();
    void aRevokeDropsTheBadge();
    void aPageGoneAdvancesNothing();
    void grantChecksAgain();
};

// A denied page offers a second button only where there is a settings page to open. Later stays in
// every state but granted, where Continue stands alone.
void TestPermissionStep::buttonsFollowTheStatus_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("not determined") << 0 << false << QStringList{"Later", "Grant"};
    QTest::newRow("denied, a settings page to open") << 2 << true << QStringList{"Later", "Open System Settings"};
    QTest::newRow("denied, nothing to open") << 2 << false << QStringList{"Later"};
    QTest::newRow("granted") << 3 << false << QStringList{"Continue"};
}

void TestPermissionStep::buttonsFollowTheStatus()
{
    QFETCH(int, camera);
    QFETCH(bool, canOpen);
    QFETCH(QStringList, buttons);
    PermissionRig rig;
    rig.service.camera = camera;
    rig.service.canOpen = canOpen;
    QVERIFY(rig.step->buttons().isEmpty()); // nothing until the first check answers
    rig.step->start();
    QCOMPARE(rig.step->buttons(), buttons);
    // Later is the one button that is not primary; whatever stands beside it, or alone, is.
    for (const QString& b : buttons)
        QCOMPARE(rig.step->isPrimary(b), b != QLatin1String("Later"));
}

void TestPermissionStep::theFirstStatusIsShownWithoutAReaction()
{
    PermissionRig rig;
    rig.step->start();
    QVERIFY(rig.step->granted());
    QVERIFY(!rig.step->statusAnimated());
    // Well beyond the 0.7 s wait, so an advance wrongly started by the first check would have
    // fired by now.
    rig.clock.advance(3);
    QCOMPARE(rig.step->celebrate(), 0);
    QCOMPARE(rig.haptics, 0);
    QCOMPARE(rig.advances, 0);
    QCOMPARE(rig.step->statusLine(), QStringLiteral("Granted."));
}

void TestPermissionStep::aGrantSeenHereAdvancesOnce_data()
{
    // The three rows cover a press that never comes, one before the 0.7 s are over and one after
    // the step has advanced by itself.
    QTest::addColumn<double>("pressAfter"); // Continue pressed this long after the grant; < 0: never
    QTest::newRow("by itself, 0.7 s later") << -1.0;
    QTest::newRow("Continue during the wait") << 0.3;
    QTest::newRow("Continue after the advance") << 1.5;
}

void TestPermissionStep::aGrantSeenHereAdvancesOnce()
{
    QFETCH(double, pressAfter);
    PermissionRig rig(QStringLiteral("calendar"));
    rig.step->start();
    QCOMPARE(rig.step->buttons(), (QStringList{"Later", "Grant"}));
    // Changed behind the step's back: no request is made, so the periodic check alone can find it.
    rig.service.calendar = 3;
    rig.clock.advance(0.5); // the watch sees the grant
    QVERIFY(rig.step->granted());
    QVERIFY(rig.step->statusAnimated());
    QCOMPARE(rig.step->celebrate(), 1);
    QCOMPARE(rig.haptics, 1);
    rig.clock.runPending();
    QCOMPARE(rig.grants, 1); // the calendar reload
    if (pressAfter >= 0) {
        rig.clock.advance(pressAfter);
        rig.step->press(QStringLiteral("Continue"));
    }
    // Brings the clock to 0.69 s after the grant, just short of the automatic advance. Without a
    // press it moves 0.69 s, after a press at 0.3 s another 0.39 s, and after one at 1.5 s not at
    // all.
    rig.clock.advance(std::max(0.0, 0.69 - std::max(0.0, pressAfter)));
    QCOMPARE(rig.advances, pressAfter >= 0 ? 1 : 0);
    rig.clock.advance(3);
    // Past the wait, all three rows end on a single advance: a press replaces the automatic one or
    // comes too late to add another.
    QCOMPARE(rig.advances, 1);
    QCOMPARE(rig.grants, 1);
    QCOMPARE(rig.step->celebrate(), 1);
}

void TestPermissionStep::aRevokeDropsTheBadge()
{
    PermissionRig rig;
    rig.step->start();
    QVERIFY(rig.step->granted());
    rig.service.camera = 2;
    rig.service.cause = QStringLiteral("closed to you");
    // The check goes on after a granted status, so a permission taken away is noticed as well.
    rig.clock.advance(0.5);
    QVERIFY(!rig.step->granted());
    QCOMPARE(rig.step->statusLine(), QStringLiteral("closed to you"));
    QCOMPARE(rig.advances, 0);
}

void TestPermissionStep::aPageGoneAdvancesNothing()
{
    PermissionRig rig;
    rig.service.camera = 0;
    rig.step->start();
    rig.service.camera = 3;
    rig.clock.advance(0.5);
    QCOMPARE(rig.step->celebrate(), 1);
    // The clock and the counters outlive the step, so a delayed advance still firing would be
    // counted here.
    rig.step.reset(); // the page went during the 0.7 s wait
    rig.clock.advance(3);
    QCOMPARE(rig.advances, 0);
}

void TestPermissionStep::grantChecksAgain()
{
    PermissionRig rig;
    rig.service.camera = 0;
    rig.step->start();
    rig.service.camera = 3; // the request's answer
    rig.step->press(QStringLiteral("Grant"));
    QCOMPARE(rig.service.log, QStringList{"request camera"});
    // The clock has not moved since the press, so this status comes from the check that follows
    // the request and not from the watch.
    QVERIFY(rig.step->granted());
    QCOMPARE(rig.step->celebrate(), 1);
    rig.clock.advance(0.5); // the watch sees the same grant: nothing more
    QCOMPARE(rig.step->celebrate(), 1);
}

TARVIK_TEST_GUILESS_MAIN(TestPermissionStep)
#include "test_permission_step.moc"
