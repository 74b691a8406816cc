// The halves of the chosen live activity in the running panels on a real X server: a
// producer raises the tray, then an expired timer, then a hidden device, and the
// introduction sends both halves away.
#include "running_panels.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/views/live_activity_half_model.h"
#include "panel/panel_environment.h"
#include "platform/linux/inotify_file_watch.h"
#include "platform/linux/posix_file_ops.h"
#include "tray/tray.h"
#include "settings-model/settings_keys.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

LiveActivityHalfModel* half(const RunningPanels& run, const char* side)
{
    QQuickItem* view = run.find(side);
    return view ? view->property("model").value<LiveActivityHalfModel*>() : nullptr;
}

QQuickItem* inside(const RunningPanels& run, const char* side, const char* name)
{
    QQuickItem* view = run.find(side);
    return view ? view->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

// How many pixels of a column beside the notch are lit (the notch itself is black).
int litPixels(const QImage& frame, const QRectF& column)
{
    int lit = 0;
    const QRect r = column.toAlignedRect().intersected(frame.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            lit += qGray(frame.pixel(x, y)) > 128;
    return lit;
}

} // namespace

class LiveActivitiesX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void halvesFollowTheShownSet()
    {
        // The program's one tray, empty, in a data folder of the test's own.
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        RunningPanels run;
        linux_platform::PosixFileOps ops;
        linux_platform::InotifyFileWatch watch;
        Services services = Services::current();
        services.fileOps = &ops;
        services.fileWatch = &watch;
        Services::install(services);
        QTRY_COMPARE(PanelEnvironment::defaultEnvironment().tray()->status(), Tray::Status::ready);
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
        introKey().write(false, *run.services.defaults);
        // A handle as tall as a camera notch, so the halves have their usual height.
        GeneralSettings general = generalSettingsKey().read(*run.services.defaults);
        general.handleSize = QSizeF(184, 32);
        generalSettingsKey().write(general, *run.services.defaults);
        auto& activities = ActiveLiveActivitiesManager::shared();
        LiveActivityHalfModel* left = half(run, "liveActivityLeft");
        LiveActivityHalfModel* right = half(run, "liveActivityRight");
        QVERIFY(left && right);
        QQuickItem* notch = run.find("notch");
        QTRY_VERIFY(notch->height() >= 32.0);
        const double closedWidth = notch->width();

        activities.withLookSpring([&] { activities.insert(LiveActivity::tray); });
        QTRY_COMPARE(left->chosenName(), "tray");
        QCOMPARE(right->chosenName(), "tray");
        // Both columns widen the closed notch unless the handle is already wide enough.
        QTRY_COMPARE(notch->width(), std::max(closedWidth, run.kit().environment->notchSize().width() + 70));
        QTRY_VERIFY(inside(run, "liveActivityRight", "trayCount"));
        QCOMPARE(inside(run, "liveActivityRight", "trayCount")->property("text").toString(), "0");
        QCOMPARE(inside(run, "liveActivityRight", "traySymbol")->property("symbol").toString(), "doc.fill");
        QVERIFY(inside(run, "liveActivityLeft", "liveActivitySymbol")->property("source").toString().endsWith("tray.fill.svg"));

        // Once the halves have come in, both columns show something light on black.
        const QRectF notchRect = notch->mapRectToScene(QRectF(0, 0, notch->width(), notch->height()));
        const QRectF leftColumn(notchRect.left(), notchRect.top(), 35, notchRect.height());
        const QRectF rightColumn(notchRect.right() - 35, notchRect.top(), 35, notchRect.height());
        QImage frame;
        QTRY_VERIFY((frame = run.panel()->grabWindow(), litPixels(frame, leftColumn) > 5 && litPixels(frame, rightColumn) > 5));
        frame.copy(notchRect.adjusted(-20, 0, 20, 8).toAlignedRect()).save(QDir::current().filePath("live-activities-tray.png"));

        activities.withLookSpring([&] { activities.insert(LiveActivity::timerExpired); });
        QTRY_COMPARE(left->chosenName(), "timerExpired");
        QTRY_VERIFY(inside(run, "liveActivityRight", "expiredLabel"));
        QCOMPARE(inside(run, "liveActivityRight", "expiredLabel")->property("text").toString(), "Timer ended");
        QTRY_VERIFY(inside(run, "liveActivityLeft", "liveActivitySymbol")
                        && inside(run, "liveActivityLeft", "liveActivitySymbol")->property("source").toString().endsWith("timer.svg"));
        QTRY_VERIFY((frame = run.panel()->grabWindow(), litPixels(frame, rightColumn) > 5));
        frame.copy(notchRect.adjusted(-20, 0, 20, 8).toAlignedRect()).save(QDir::current().filePath("live-activities-timer.png"));

        // A device the settings hide changes nothing that is shown.
        QSignalSpy leftChanged(left, &LiveActivityHalfModel::halfChanged);
        QSignalSpy shown(&activities, &ActiveLiveActivitiesManager::filteredActiveChanged);
        QVERIFY(activities.insert(LiveActivity::bluetoothDevice));
        QCOMPARE(shown.size(), 0);
        QCOMPARE(leftChanged.size(), 0);

        // The introduction hides every half, and the notch takes back its width.
        introKey().write(true, *run.services.defaults);
        QTRY_COMPARE(left->chosenName(), "");
        QCOMPARE(right->chosenName(), "");
        QTRY_COMPARE(notch->width(), closedWidth);
        QTRY_VERIFY((frame = run.panel()->grabWindow(),
                     litPixels(frame, leftColumn) == 0 && litPixels(frame, rightColumn) == 0));
    }
};

TARVIK_TEST_MAIN(LiveActivitiesX11Test)
#include "test_live_activities_x11.moc"
