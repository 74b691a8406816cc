// Another application drags a file onto the running panel's notch on a real X server: the
// drag opens the notch, the drop lands the file in the tray and the Tray page shows. While
// a drag hovers, the targets offered follow the types it announced on entering.
#include "running_panels.h"
#include "notch/interaction/notch_file_drop.h"
#include "panel/panel_environment.h"
#include "settings-model/settings_keys.h"
#include "tray/tray.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

constexpr int kDropTimeout = 10000;

// The peer's window sits at (40, 400) on the root, 240 by 200.
const QPoint kGrab(160, 500);

// Presses in the peer's window and carries the drag to `target` in steps, so each one
// reaches the source's drag loop and the window under it. Each step ends with a one-pixel
// relative move: only those come as a mouse's raw motion, as other programs see a drag.
bool dragFromPeerTo(QPoint target)
{
    if (!xdotool(at(kGrab) << "mousedown" << "1"))
        return false;
    for (int i = 1; i <= 10; ++i) {
        if (!xdotool(at(kGrab + (target - kGrab) * i / 10 - QPoint(1, 0)) << "mousemove_relative" << "1" << "0"))
            return false;
        QTest::qWait(30);
    }
    return true;
}

QStringList ids(const QList<Pipeline>& pipelines)
{
    QStringList out;
    for (const Pipeline& p : pipelines)
        out << p.id;
    return out;
}

} // namespace

class FileDropX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failed step leaves no button held for the next drag.
    void cleanup() { xdotool({"mouseup", "1"}); }

    void initTestCase()
    {
        // The tray keeps its files between runs: this one starts from an empty tray.
        QVERIFY(data_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    }

    // Kept before the drop below: after a completed drop in this process, drags from a new
    // peer have been seen not to reach the next panel made here.
    void hoveringDragOffersTheTargetsOfItsTypes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("approaches");
        QTest::newRow("plain text") << QStringLiteral("drag-text") << QStringList{"text"} << 0;
        // A program's file drag also offers the file's path as text; it is seen approaching
        // the notch before it reaches the panel.
        QTest::newRow("a file") << QStringLiteral("drag") << QStringList{"files", "text"} << 1;
    }

    void hoveringDragOffersTheTargetsOfItsTypes()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, offered);
        QFETCH(int, approaches);
        RunningPanels run;
        introKey().write(false, *run.services.defaults);
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
        QVERIFY(xdotool(at(kGrab)));
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), NotchMode::closed, kDropTimeout);
        auto* drop = run.find("notchFileDrop")->findChild<NotchFileDrop*>();
        QVERIFY(drop);
        const auto pipeline = [](const char* id, const char* type) {
            return Pipeline{QString::fromLatin1(id), QString::fromLatin1(id), {}, {QString::fromLatin1(type)}, {}};
        };
        drop->setPipelines([pipeline] {
            return QList<Pipeline>{pipeline("files", kFileUrlPasteboardType),
                                   pipeline("text", "public.utf8-plain-text")};
        });

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        QProcess peer;
        peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/window_peer"),
                   {mode, mode == QLatin1String("drag") ? file : QStringLiteral("hello")});
        QVERIFY(peer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({"search", "--sync", "--name", "drag-peer"}), kDropTimeout);

        QVERIFY(dragFromPeerTo(nativeFromLogical(run.notchRect().center().toPoint())));
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), NotchMode::dragging, kDropTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(ids(run.model()->drops().availableActions()), offered, kDropTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(run.state().earlyFileDragBeginCount(), approaches, kDropTimeout);

        // Carried back and released over its own window, the drag drops nothing here.
        QVERIFY(xdotool(at(kGrab - QPoint(1, 0)) << "mousemove_relative" << "1" << "0"));
        QTRY_VERIFY_WITH_TIMEOUT(run.model()->drops().availableActions().isEmpty(), kDropTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(run.state().earlyFileDragEndCount(), approaches, kDropTimeout);
        QVERIFY(xdotool({"mouseup", "1"}));
        QCOMPARE(run.state().earlyFileDragBeginCount(), approaches);
        peer.kill();
        peer.waitForFinished();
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
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({"search", "--sync", "--name", "drag-peer"}), kDropTimeout);

        QVERIFY(dragFromPeerTo(nativeFromLogical(run.notchRect().center().toPoint())));
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), NotchMode::dragging, kDropTimeout);
        // Released once the open drop page has seen the drag over it, as a user lets go once
        // the page is there: a loaded machine can open it after the last move came.
        QVERIFY(xdotool({"mousemove_relative", "--", "1", "0"}));
        QTRY_VERIFY_WITH_TIMEOUT(run.model()->drops().droppingCoords().has_value(), kDropTimeout);
        QTest::qWait(300);
        QVERIFY(xdotool({"mouseup", "1"}));

        QTRY_VERIFY_WITH_TIMEOUT(tray->hasFiles(), kDropTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), NotchMode::tray, kDropTimeout);

        peer.kill();
        peer.waitForFinished();
    }

private:
    QTemporaryDir data_;
};

TARVIK_TEST_MAIN(FileDropX11Test)
#include "test_file_drop_x11.moc"
