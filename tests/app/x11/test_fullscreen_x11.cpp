// The running panels on a real X server with a window manager: a fullscreen window of
// another application marks the panel's screen and, where the settings say so, the notch
// steps aside until the window leaves fullscreen.
#include "notch/interaction/fullscreen_monitor.h"
#include "running_panels.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QProcess>
#include <QStandardPaths>

using namespace tarvik;
using namespace tarvik::testing;

class FullscreenX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFullscreenWindowHidesTheNotchUntilItLeaves()
    {
        if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("wmctrl").isEmpty())
            QSKIP("openbox and wmctrl are needed");
        QProcess wm;
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QVERIFY(wm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute("wmctrl", {"-m"}) == 0, 10000);

        RunningPanels run;
        // The introduction fills the notch with its pages: it stays out of this check.
        introKey().write(false, userDefaults());
        GeneralSettings general = generalSettingsKey().read(userDefaults());
        general.showInFullscreen = FullscreenOption::never;
        generalSettingsKey().write(general, userDefaults());
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));

        QProcess peer;
        peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/window_peer"),
                   {QStringLiteral("window"), QStringLiteral("fullscreen-peer")});
        QVERIFY(peer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute("wmctrl", {"-l"}) == 0 && [] {
            QProcess l;
            l.start("wmctrl", {"-l"});
            l.waitForFinished();
            return l.readAllStandardOutput().contains("fullscreen-peer");
        }(), 10000);

        const QString key = run.kit().screen.key;
        // How far the notch reaches down the screen.
        const auto reach = [&run] { return run.notchRect().bottom() - run.kit().screen.frame.top(); };
        QTRY_VERIFY_WITH_TIMEOUT(reach() >= general.handleSize.height() - 0.01, 10000);
        const double shown = reach();
        QVERIFY(QProcess::execute("wmctrl", {"-r", "fullscreen-peer", "-b", "add,fullscreen"}) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(FullscreenMonitor::shared().isFullScreen(key), 10000);
        // Only a sliver of the handle is left over the fullscreen window.
        QTRY_VERIFY_WITH_TIMEOUT(reach() <= 0.5 + 0.01, 10000);

        QVERIFY(QProcess::execute("wmctrl", {"-r", "fullscreen-peer", "-b", "remove,fullscreen"}) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!FullscreenMonitor::shared().isFullScreen(key), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(reach() - shown) < 0.01, 10000);

        peer.kill();
        peer.waitForFinished();
        wm.kill();
        wm.waitForFinished();
    }
};

QTEST_MAIN(FullscreenX11Test)
#include "test_fullscreen_x11.moc"
