// A tray kept in the data folder comes back at launch, and hovering the closed notch of a
// running panel then opens the Tray page; an empty tray leaves the hover alone.
#include "panel/panel_environment.h"
#include "app/x11/running_panels.h"
#include "platform/linux/inotify_file_watch.h"
#include "platform/linux/posix_file_ops.h"
#include "platform/services.h"
#include "settings-model/settings_keys.h"
#include "tray/tray.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace tarvik;
using namespace tarvik::testing;
using Mode = TarvikState::NotchMode;
namespace fs = std::filesystem;

class TrayHoverX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keptTrayOpensOnHover()
    {
        constexpr int kTimeout = 10000;
        QTemporaryDir home;
        const fs::path data = fs::path(home.path().toStdString()) / "data";
        const fs::path trayFolder = data / "Tarvik" / "TrayFiles";
        fs::create_directories(trayFolder);
        std::ofstream(trayFolder / "kept.txt") << "kept";
        std::ofstream(data / "Tarvik" / "tray_state.json")
            << "[{\"url\":\"file://" << (trayFolder / "kept.txt").native()
            << "\",\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"kept.txt\"}]";
        qputenv("XDG_DATA_HOME", data.c_str());
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());

        // The program's one tray, made on the real file services before the panels start.
        QtScheduler scheduler;
        linux_platform::PosixFileOps ops;
        linux_platform::InotifyFileWatch watch;
        Services services = Services::current();
        services.scheduler = &scheduler;
        services.fileOps = &ops;
        services.fileWatch = &watch;
        Services::install(services);
        installSharedInstances(services);
        Tray* tray = PanelEnvironment::defaultEnvironment().tray();
        QTRY_VERIFY_WITH_TIMEOUT(tray->hasFiles(), kTimeout);
        QCOMPARE(tray->files().size(), std::size_t(1));

        RunningPanels run;
        // The first-run introduction would take the hover this test makes.
        introKey().write(false, *run.services.defaults);
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
        const QRectF closed = run.notchRect();
        const QPointF away(closed.center().x(), 800);
        QVERIFY(run.moveTo(away));
        QVERIFY(run.moveTo(closed.center()));
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::tray, kTimeout);
        QVERIFY(run.moveTo(away));
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::closed, kTimeout);

        // Emptied, the tray no longer opens the notch: the hover only shows.
        tray->remove(tray->files().front());
        QVERIFY(!tray->hasFiles());
        QVERIFY(run.moveTo(closed.center()));
        QTRY_VERIFY_WITH_TIMEOUT(run.model()->hovering(), kTimeout);
        QCOMPARE(run.state().mode(), Mode::closed);
        QVERIFY(run.moveTo(away));
        tray->flush();
    }
};

TARVIK_TEST_MAIN(TrayHoverX11Test)
#include "test_tray_hover_x11.moc"
