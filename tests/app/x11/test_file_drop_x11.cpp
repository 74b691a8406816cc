// Another application drags a file onto the running panel's notch on a real X server: the
// drag opens the notch, the drop lands the file in the tray and the Tray page shows.
#include "running_panels.h"
#include "panel/panel_environment.h"
#include "settings-model/settings_keys.h"
#include "tray/tray.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

constexpr int kTimeout = 10000;

} // namespace

class FileDropX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The tray keeps its files between runs: this one starts from an empty tray.
        QVERIFY(data_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    }

    void aFileDraggedOntoTheNotchLandsInTheTray()
    {
        RunningPanels run;
        introKey().write(false, *run.services.defaults);
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
        Tray* tray = run.kit().environment->tray();
        QVERIFY(tray && !tray->hasFiles());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("report.txt"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("dropped");
        }
        QProcess peer;
        peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/window_peer"),
                   {QStringLiteral("drag"), file});
        QVERIFY(peer.waitForStarted());
        // The peer's window sits at (40, 400) on the root, 240 by 200.
        const QPoint grab(160, 500);
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({"search", "--sync", "--name", "drag-peer"}), kTimeout);

        const QRectF closed = run.notchRect();
        QVERIFY(xdotool(at(grab) << "mousedown" << "1"));
        // Moves in steps, so each one reaches the source's drag loop and the target.
        for (int i = 1; i <= 10; ++i) {
            const QPoint step = grab + (nativeFromLogical(closed.center().toPoint()) - grab) * i / 10;
            QVERIFY(xdotool(at(step)));
            QTest::qWait(30);
        }
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), NotchMode::dragging, kTimeout);
        QVERIFY(xdotool({"mouseup", "1"}));

        QTRY_VERIFY_WITH_TIMEOUT(tray->hasFiles(), kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), NotchMode::tray, kTimeout);

        peer.kill();
        peer.waitForFinished();
    }

private:
    QTemporaryDir data_;
};

QTEST_MAIN(FileDropX11Test)
#include "test_file_drop_x11.moc"
