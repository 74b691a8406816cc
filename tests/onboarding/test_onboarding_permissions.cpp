// The permissions model over a fake platform, and the Linux answers on injected probes.
#include "onboarding/onboarding_permissions.h"

#include "fake_permission_service.h"
#include "fake_scheduler.h"
#include "platform/linux/linux_permission_service.h"
#include "platform/user_defaults.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakePermissionService;
using tarvik::testing::FakeScheduler;
using Status = PermissionStatus;
using Permission = OnboardingPermission;

// Checks how raw platform answers become the few statuses the onboarding pages show, and what a
// request or a grant sets off. Most tests set a raw value on the fake service, put an
// OnboardingPermissions model over it and read either the status or the service's log of prompts
// and opened pages. The Linux tests use the real Linux service instead, with its probes replaced
// by lambdas, so the whole way from probe to status is covered. These two declarations let the
// enums travel through the data tables as QVariant values.
Q_DECLARE_METATYPE(PermissionStatus)
Q_DECLARE_METATYPE(OnboardingPermission)

namespace {

// Turns the model's callback into a return value. It works for answers given inside the call or in
// one pass of the event loop. Without an answer it returns notDetermined, so a test expecting that
// status cannot tell it from silence.
Status statusOf(OnboardingPermissions& model, Permission p)
{
    std::optional<Status> answer;
    model.status(p, &model, [&](Status s) { answer = s; });
    QCoreApplication::processEvents();
    return answer.value_or(Status::notDetermined);
}

} // namespace

class TestOnboardingPermissions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void authorizationMapsToStatus_data();
    void authorizationMapsToStatus();
    void automationReduces_data();
    void automationReduces();
    void requestWhileDeniedOnlyOpensSettings();
    void accessibilityPromptsOncePerRun();
    void bluetoothPromptsOnce();
    void bluetoothFollowUpFollowsTheActivity();
    void linuxAnswers_data();
    void linuxAnswers();
    void linuxNamesTheCause();
};

// Just two raw values have a status of their own, 3 and 0. Whatever else is listed, an unfamiliar
// 99 included, ends as denied, so a new platform value never passes for a grant.
void TestOnboardingPermissions::authorizationMapsToStatus_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<Status>("status");
    QTest::newRow("authorized") << 3 << Status::granted;
    QTest::newRow("not determined") << 0 << Status::notDetermined;
    QTest::newRow("restricted") << 1 << Status::denied;
    QTest::newRow("denied") << 2 << Status::denied;
    QTest::newRow("write only") << 4 << Status::denied;
    QTest::newRow("unknown value") << 99 << Status::denied;
}

void TestOnboardingPermissions::authorizationMapsToStatus()
{
    QFETCH(int, raw);
    QFETCH(Status, status);
    FakePermissionService service;
    // The three permissions get the same raw number because they must share one mapping.
    service.calendar = service.bluetooth = service.camera = raw;
    OnboardingPermissions model(&service, {});
    for (Permission p : {Permission::calendar, Permission::bluetooth, Permission::camera})
        QCOMPARE(statusOf(model, p), status);
}

// The rows fix an order of strength for several codes at once: 0 wins over a refusal, and -1744
// wins over -1743 because asking can still help. A lone -600 reads the same as an empty list.
void TestOnboardingPermissions::automationReduces_data()
{
    QTest::addColumn<QList<qint32>>("codes");
    QTest::addColumn<Status>("status");
    QTest::newRow("no player runs") << QList<qint32>{} << Status::onFirstUse;
    QTest::newRow("one granted is enough") << QList<qint32>{-1743, 0} << Status::granted;
    QTest::newRow("would ask beats refused") << QList<qint32>{-1743, -1744} << Status::notDetermined;
    QTest::newRow("refused") << QList<qint32>{-1743} << Status::denied;
    QTest::newRow("player quit meanwhile") << QList<qint32>{-600} << Status::onFirstUse;
}

void TestOnboardingPermissions::automationReduces()
{
    QFETCH(QList<qint32>, codes);
    QFETCH(Status, status);
    FakePermissionService service;
    service.automation = codes;
    OnboardingPermissions model(&service, {});
    QCOMPARE(statusOf(model, Permission::automation), status);
}

void TestOnboardingPermissions::requestWhileDeniedOnlyOpensSettings()
{
    FakePermissionService service;
    // 2 is the raw value that the mapping table above turns into denied.
    service.camera = 2;
    OnboardingPermissions model(&service, {});
    int done = 0;
    model.request(Permission::camera, &model, [&] { ++done; });
    QCOMPARE(service.log, QStringList{"open Privacy_Camera"});
    // No events are run before this check, so the callback must come within request() even though
    // no prompt was shown.
    QCOMPARE(done, 1);
}

void TestOnboardingPermissions::accessibilityPromptsOncePerRun()
{
    FakePermissionService service;
    OnboardingPermissions model(&service, {});
    model.request(Permission::accessibility, &model, [] {});
    model.request(Permission::accessibility, &model, [] {});
    // The log keeps the order of calls: the first request spends the prompt, and the second can
    // only lead to the settings page.
    QCOMPARE(service.log, (QStringList{"prompt accessibility", "open Privacy_Accessibility"}));
}

void TestOnboardingPermissions::bluetoothPromptsOnce()
{
    FakePermissionService service;
    // The test leaves the raw value undetermined through all three requests, so the status alone
    // gives the model no reason to stop prompting.
    service.bluetooth = 0;
    OnboardingPermissions model(&service, {});
    for (int i = 0; i < 3; ++i)
        model.request(Permission::bluetooth, &model, [] {});
    QCOMPARE(service.log, QStringList{"request bluetooth"});
}

void TestOnboardingPermissions::bluetoothFollowUpFollowsTheActivity()
{
    FakeScheduler clock;
    UserDefaults store;
    FakePermissionService service;
    int starts = 0, reloads = 0;
    // The third entry counts calendar reloads and the fourth counts Bluetooth starts. The clock
    // runs both follow-ups, and the store tells whether the Bluetooth activity is enabled.
    OnboardingPermissions model(&service, {&clock, &store, [&] { ++reloads; }, [&] { ++starts; }});

    LiveActivitiesSettings live;
    live.enabledLiveActivities.erase(LiveActivity::bluetoothDevice);
    liveActivitiesSettingsKey().write(live, store);
    model.afterGrant(Permission::bluetooth);
    // The follow-up is deferred, so the clock has to run before zero starts proves anything.
    clock.runPending();
    QCOMPARE(starts, 0);

    live.enabledLiveActivities.insert(LiveActivity::bluetoothDevice);
    liveActivitiesSettingsKey().write(live, store);
    model.afterGrant(Permission::bluetooth);
    QCOMPARE(starts, 0); // a task of its own, not inside the call
    // The same grant now leads to one start, since the activity was put back into the stored set
    // first.
    clock.runPending();
    QCOMPARE(starts, 1);

    model.afterGrant(Permission::calendar);
    model.afterGrant(Permission::camera);
    clock.runPending();
    // One reload for two grants: the calendar has this follow-up and the camera has none.
    QCOMPARE(reloads, 1);
    QCOMPARE(starts, 1);
}

void TestOnboardingPermissions::linuxAnswers_data()
{
    QTest::addColumn<bool>("xinput");
    QTest::addColumn<int>("calendar");
    QTest::addColumn<QString>("bluezError");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QStringList>("closed"); // nodes the account cannot open
    // The list follows the order of onboarding::allPermissions(). From the rows, the first status
    // follows the XInput probe and the second the calendar number, while the last stays granted
    // throughout.
    QTest::addColumn<QList<Status>>("statuses");

    // Taken from the service itself, so the row and the code under test compare the same error
    // name.
    const QString denied = QString::fromLatin1(linux_platform::LinuxPermissionService::kAccessDenied);
    QTest::newRow("a desktop with everything")
        << true << 3 << QString() << QStringList{"/dev/video0"} << QStringList{}
        << QList<Status>{Status::granted, Status::granted, Status::granted, Status::granted, Status::granted};
    // What is absent cannot refuse: a missing BlueZ service and an empty camera list both count as
    // granted, whereas the first two entries stay undetermined.
    QTest::newRow("no XInput 2, no calendar folder, no BlueZ, no camera")
        << false << 0 << "org.freedesktop.DBus.Error.ServiceUnknown" << QStringList{} << QStringList{}
        << QList<Status>{Status::notDetermined, Status::notDetermined, Status::granted, Status::granted, Status::granted};
    // One closed node is enough to deny the camera, though /dev/video0 opens. The access error
    // denies Bluetooth, unlike the unknown service in the row above.
    QTest::newRow("the bus refuses BlueZ, a camera is closed")
        << true << 2 << denied << QStringList{"/dev/video0", "/dev/video2"} << QStringList{"/dev/video2"}
        << QList<Status>{Status::granted, Status::denied, Status::denied, Status::denied, Status::granted};
}

void TestOnboardingPermissions::linuxAnswers()
{
    QFETCH(bool, xinput);
    QFETCH(int, calendar);
    QFETCH(QString, bluezError);
    QFETCH(QStringList, nodes);
    QFETCH(QStringList, closed);
    QFETCH(QList<Status>, statuses);

    linux_platform::LinuxPermissionService::Probes probes;
    probes.xinput2 = [xinput] { return xinput; };
    probes.calendarAccess = [calendar] { return calendar; };
    probes.cameraNodes = [nodes] { return nodes; };
    probes.canOpenReadWrite = [closed](const QString& node) { return !closed.contains(node); };
    // This probe answers inside the call; the loop below still waits, so the test does not depend
    // on that.
    probes.askBluez = [bluezError](QObject*, std::function<void(QString)> answer) { answer(bluezError); };
    linux_platform::LinuxPermissionService service(probes);
    OnboardingPermissions model(&service, {});
    QList<Status> got;
    for (Permission p : onboarding::allPermissions()) {
        // A fresh optional for each permission keeps an earlier answer from ending the next wait
        // too soon.
        std::optional<Status> answer;
        model.status(p, &model, [&](Status s) { answer = s; });
        QTRY_VERIFY(answer.has_value());
        got << *answer;
    }
    QCOMPARE(got, statuses);
    // Nothing here has a settings page to open: no button offers one.
    QVERIFY(!model.canOpenSystemSettings());
}

void TestOnboardingPermissions::linuxNamesTheCause()
{
    // Just the camera probes are set, as the test asks about no other permission.
    linux_platform::LinuxPermissionService::Probes probes;
    probes.cameraNodes = [] { return QStringList{"/dev/video0"}; };
    probes.canOpenReadWrite = [](const QString&) { return false; };
    linux_platform::LinuxPermissionService service(probes);
    OnboardingPermissions model(&service, {});
    QCOMPARE(statusOf(model, Permission::camera), Status::denied);
    const QString line = model.deniedLine(Permission::camera);
    // The line has to name the device that is closed and must not send a Linux user to a settings
    // page of another platform. On failure the text itself is printed.
    QVERIFY2(line.contains("/dev/video0") && !line.contains("System Settings"), qPrintable(line));
}

TARVIK_TEST_GUILESS_MAIN(TestOnboardingPermissions)
#include "test_onboarding_permissions.moc"
