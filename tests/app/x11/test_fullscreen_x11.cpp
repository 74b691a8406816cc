// The running panels on a real X server with a window manager: a fullscreen window of
// another application marks the panel's screen and, where the settings say so, the notch
// steps aside until the window leaves fullscreen; shown over it, the live activities
// hidden in fullscreen leave the closed notch's halves.
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/views/live_activity_half_model.h"
#include "notch/interaction/fullscreen_monitor.h"
#include "running_panels.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QProcess>
#include <QStandardPaths>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// A window manager and another application's window, made fullscreen on demand.
class FullscreenPeer {
    // Both start as other programs do on a loaded machine: well within this, seldom within 10 s.
    static constexpr int kStartTimeout = 30000;

public:
    bool start()
    {
        wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!wm_.waitForStarted() || !QTest::qWaitFor([] { return QProcess::execute("wmctrl", {"-m"}) == 0; }, kStartTimeout))
            return false;
        // What the peer says reaches the log; a peer whose window the window manager never
        // lists (seen once in CI, cause unknown) is started again, once.
        peer_.setProcessChannelMode(QProcess::ForwardedChannels);
        for (int attempt = 0; attempt < 2; ++attempt) {
            peer_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/window_peer"),
                        {QStringLiteral("window"), QStringLiteral("fullscreen-peer")});
            if (peer_.waitForStarted() && QTest::qWaitFor(listed, kStartTimeout))
                return true;
            qWarning() << "the peer window is not listed; peer state" << peer_.state() << "exit" << peer_.exitCode();
            peer_.kill();
            peer_.waitForFinished();
        }
        return false;
    }
    bool setFullscreen(bool on)
    {
        return QProcess::execute("wmctrl", {"-r", "fullscreen-peer", "-b", on ? "add,fullscreen" : "remove,fullscreen"}) == 0;
    }
    ~FullscreenPeer()
    {
        for (QProcess* p : {&peer_, &wm_}) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    static bool listed()
    {
        QProcess l;
        l.start("wmctrl", {"-l"});
        l.waitForFinished();
        return l.readAllStandardOutput().contains("fullscreen-peer");
    }

    QProcess wm_;
    QProcess peer_;
};

bool haveWindowManagerTools()
{
    return !QStandardPaths::findExecutable("openbox").isEmpty() && !QStandardPaths::findExecutable("wmctrl").isEmpty();
}

} // namespace

class FullscreenX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFullscreenWindowHidesTheNotchUntilItLeaves()
    {
        if (!haveWindowManagerTools())
            QSKIP("openbox and wmctrl are needed");
        FullscreenPeer peer;
        QVERIFY(peer.start());

        RunningPanels run;
        // The introduction fills the notch with its pages: it stays out of this check.
        introKey().write(false, userDefaults());
        GeneralSettings general = generalSettingsKey().read(userDefaults());
        general.showInFullscreen = FullscreenOption::never;
        generalSettingsKey().write(general, userDefaults());
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));

        const QString key = run.kit().screen.key;
        // How far the notch reaches down the screen.
        const auto reach = [&run] { return run.notchRect().bottom() - run.kit().screen.frame.top(); };
        QTRY_VERIFY_WITH_TIMEOUT(reach() >= general.handleSize.height() - 0.01, 10000);
        const double shown = reach();
        QVERIFY(peer.setFullscreen(true));
        QTRY_VERIFY_WITH_TIMEOUT(FullscreenMonitor::shared().isFullScreen(key), 10000);
        // Only a sliver of the handle is left over the fullscreen window.
        QTRY_VERIFY_WITH_TIMEOUT(reach() <= 0.5 + 0.01, 10000);

        QVERIFY(peer.setFullscreen(false));
        QTRY_VERIFY_WITH_TIMEOUT(!FullscreenMonitor::shared().isFullScreen(key), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(reach() - shown) < 0.01, 10000);

        // Shown over fullscreen windows, the closed notch leaves out the cases hidden in
        // fullscreen while its screen shows one.
        general.showInFullscreen = FullscreenOption::allMonitors;
        generalSettingsKey().write(general, userDefaults());
        LiveActivitiesSettings live = liveActivitiesSettingsKey().read(userDefaults());
        live.liveActivitiesHiddenInFullscreen = {LiveActivity::media};
        liveActivitiesSettingsKey().write(live, userDefaults());
        ActiveLiveActivitiesManager::shared().insert(LiveActivity::media);
        QTRY_VERIFY(run.find("liveActivityLeft"));
        auto* half = run.find("liveActivityLeft")->property("model").value<LiveActivityHalfModel*>();
        QVERIFY(half);
        QTRY_COMPARE(half->chosenName(), QStringLiteral("media"));
        QVERIFY(peer.setFullscreen(true));
        QTRY_VERIFY_WITH_TIMEOUT(FullscreenMonitor::shared().isFullScreen(key), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(half->chosenName(), QString(), 10000);
        QVERIFY(peer.setFullscreen(false));
        QTRY_COMPARE_WITH_TIMEOUT(half->chosenName(), QStringLiteral("media"), 10000);
    }
};

TARVIK_TEST_MAIN(FullscreenX11Test)
#include "test_fullscreen_x11.moc"
