// The halves' items and their wiring: the media and calendar views, the tray count, the
// expired-timer text, the held battery case of a new half, the update items' peek,
// playback and click.
#include "fake_live_activity_calendar.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_manager.h"
#include "live-activities/views/reel_player.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/power_monitor.h"
#include "live-activities/views/live_activities_glue.h"
#include "live-activities/views/live_activity_half_model.h"
#include "live-activities/views/media_peek.h"
#include "live-activities/views/update_items.h"
#include "live_activity_names.h"
#include "../../media/views/media_views_rig.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/updater.h"
#include "platform/url_opener.h"
#include "qml_objects.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"
#include "updates/welkor_manager.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <algorithm>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_LiveActivitiesPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_PanelPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

class CountingUpdater final : public Updater {
public:
    bool isAvailable() const override { return available; }
    void start() override {}
    void checkForUpdates() override { ++checks; }
    bool available = true;
    int checks = 0;
};

// The shown set, selection and battery monitor of one test, with the introduction done.
struct Rig {
    Rig()
    {
        introKey().write(false, *services.defaults);
        activities = std::make_unique<ActiveLiveActivitiesManager>(services.defaults.get());
        QCoreApplication::processEvents();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(200, 60);
    }

    // A view of `qml` (one type of Tarvik.LiveActivities) in the window.
    QQuickItem* make(const QByteArray& type, QVariantMap properties, QSizeF size = {35, 32})
    {
        QQmlComponent component(&engine);
        component.setData("import Tarvik.LiveActivities\n" + type + " {}", QUrl("qrc:/test/" + type + ".qml"));
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        properties.insert("activities", QVariant::fromValue<QObject*>(activities.get()));
        if (type == "LiveActivityView") {
            properties.insert("selection", QVariant::fromValue<QObject*>(&selection));
            properties.insert("powerMonitor", QVariant::fromValue<QObject*>(&power));
        }
        objects.push_back(create(engine, component, properties));
        auto* item = qobject_cast<QQuickItem*>(objects.back().get());
        if (item) {
            item->setParentItem(window.contentItem());
            item->setSize(size);
        }
        return item;
    }

    TestServices services;
    std::unique_ptr<ActiveLiveActivitiesManager> activities;
    FakeLiveActivityCalendar calendar;
    LiveActivitySelectionManager selection{&calendar};
    PowerMonitor power;
    QQmlEngine engine;
    QQuickWindow window;
    std::vector<std::unique_ptr<QObject>> objects;
};

template <class T = QQuickItem>
T* child(QObject* root, const char* name)
{
    return root->findChild<T*>(QLatin1String(name));
}

// `inner` (items of Tarvik.LiveActivities) inside a scope whose environment is `env`; the
// scope's `event` property is there for the items to read.
std::unique_ptr<QObject> makeScoped(Rig& rig, PanelEnvironment& env, const QByteArray& inner, const QVariant& event = {})
{
    QQmlComponent component(&rig.engine);
    component.setData("import QtQuick\nimport Tarvik.Panel\nimport Tarvik.LiveActivities\n"
                      "EnvironmentScope { id: scope; required property PanelEnvironment env; property var event\n"
                      "environment: env; width: 35; height: 32\n"
                          + inner + " }",
                      QUrl("qrc:/test/Scoped.qml"));
    if (component.isError()) {
        qWarning() << component.errors();
        return nullptr;
    }
    auto root = create(rig.engine, component, {{"env", QVariant::fromValue<QObject*>(&env)}, {"event", event}});
    if (auto* item = qobject_cast<QQuickItem*>(root.get()))
        item->setParentItem(rig.window.contentItem());
    return root;
}

class RecordingOpener final : public UrlOpener {
public:
    QStringList opened;

protected:
    void openWebUrl(const QUrl&, const QString& link) override { opened << link; }
    void openFileUrl(const QByteArray&, std::function<void(bool)>) override {}
};

} // namespace

class TestLiveActivityViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trayCountAndSymbol_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("alone") << "tray" << 1 << "1" << "doc.fill";
        QTest::newRow("beside media") << "tray,media" << 1 << "1" << "tray.fill";
        QTest::newRow("empty tray still drawn") << "tray" << 0 << "0" << "doc.fill";
    }
    void trayCountAndSymbol()
    {
        QFETCH(QString, shown);
        QFETCH(int, files);
        QFETCH(QString, count);
        QFETCH(QString, symbol);
        Rig rig;
        for (LiveActivity a : activities(shown))
            rig.activities->insert(a);
        QQuickItem* view = rig.make("LiveActivityView", {{"leftSide", false}, {"trayFileCount", files}});
        QVERIFY(view);
        QCOMPARE(view->property("model").value<LiveActivityHalfModel*>()->itemName(), "trayFilesCount");
        QTRY_VERIFY(child(view, "trayCount"));
        QCOMPARE(child(view, "trayCount")->property("text").toString(), count);
        QCOMPARE(child(view, "traySymbol")->property("symbol").toString(), symbol);
        // Lowering the other case switches the symbol back.
        rig.activities->remove(LiveActivity::media);
        QCOMPARE(child(view, "traySymbol")->property("symbol").toString(), "doc.fill");
    }

    void expiredLabelStaysOnePlainLine()
    {
        Rig rig;
        rig.activities->insert(LiveActivity::timerExpired);
        QQuickItem* view = rig.make("LiveActivityView", {{"leftSide", false}});
        QTRY_VERIFY(child(view, "expiredLabel"));
        QQuickItem* text = child(view, "expiredLabel");
        QCOMPARE(text->property("text").toString(), "Timer ended");
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 11); // points of the layout are logical pixels
        QCOMPARE(font.weight(), QFont::DemiBold);
        QVERIFY(qAbs(text->property("color").value<QColor>().alphaF() - 0.85) < 0.005);

        QString long_ = QString("\u05e9\u05e2\u05d5\u05df <b>tea</b>\nsecond line ").repeated(400);
        view->setProperty("expiredLabels", QStringList{long_});
        QVERIFY(text->property("text").toString().size() > 10000);
        QCOMPARE(text->property("lineCount").toInt(), 1);
        QVERIFY(text->property("truncated").toBool());
        QVERIFY(text->property("height").toDouble() < 20);
    }

    // A half made while the battery case is held shows it at once.
    void newHalfKeepsTheHeldBatteryCase()
    {
        Rig rig;
        auto settings = liveActivitiesSettingsKey().read(*rig.services.defaults);
        settings.enabledLiveActivities.insert(LiveActivity::batteryVisualizer);
        liveActivitiesSettingsKey().write(settings, *rig.services.defaults);
        QCoreApplication::processEvents();
        rig.activities->insert(LiveActivity::batteryVisualizer);
        rig.power.setStatus(PowerMonitor::BatteryStatus{12, false, 40, std::nullopt});

        LiveActivityHalfModel half;
        half.setActivities(rig.activities.get());
        half.setSelection(&rig.selection);
        half.setPowerMonitor(&rig.power);
        QCOMPARE(half.chosenName(), "batteryVisualizer");
        QCOMPARE(half.itemName(), "batteryIcon");

        QSignalSpy changed(&half, &LiveActivityHalfModel::halfChanged);
        rig.power.setStatus(std::nullopt);
        QCOMPARE(half.chosenName(), "");
        rig.power.setStatus(PowerMonitor::BatteryStatus{13, true, std::nullopt, 90});
        QCOMPARE(changed.size(), 2);
        QCOMPARE(half.chosenName(), "batteryVisualizer");
    }

    // With quick peeks on, entering shows the one update notice and grows the icon;
    // leaving clears any list, one another producer raised too.
    void updateIconPeek()
    {
        Rig rig;
        TarvikState state(rig.services.scheduler, *rig.services.defaults, nullptr);
        const QPointF topLeading(0, 0);
        updateIconHovered(state, true, false);
        QVERIFY(!state._quickPeek());

        updateIconHovered(state, true, true);
        QVERIFY(state._quickPeek() && state._quickPeek()->size() == 1);
        const TarvikState::QuickPeek peek = state._quickPeek()->first();
        QCOMPARE(peek.icon, QString("sparkles"));
        QCOMPARE(peek.text, "New update available for TARVIK!");
        QCOMPARE(peek.iconColor, QColor(255, 204, 0));
        QVERIFY(firstPeekAnchoredAt(state.qmlQuickPeek(), topLeading));

        TarvikState::QuickPeek other;
        other.text = "elsewhere";
        other.anchor = QPointF(1, 0);
        state.showQuickPeeks(TarvikState::QuickPeeks{other});
        QVERIFY(!firstPeekAnchoredAt(state.qmlQuickPeek(), topLeading));
        updateIconHovered(state, false, true);
        QVERIFY(!state._quickPeek());
    }

    // Steps: "in"/"out" of the pointer, "done"/"cut" a run that ended or was cut short.
    void playbackCycle_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("states"); // p playing, r resting, after each step
        QTest::addColumn<int>("starts");
        QTest::newRow("plays once on entry") << QStringList{"in", "out", "done"} << "ppr" << 1;
        QTest::newRow("re-entry does not restart") << QStringList{"in", "out", "in", "out", "done"} << "ppppr" << 1;
        QTest::newRow("a cut run keeps playing") << QStringList{"in", "cut", "done"} << "ppr" << 1;
        QTest::newRow("next entry plays again") << QStringList{"in", "done", "out", "in"} << "prrp" << 2;
        QTest::newRow("a finish at rest changes nothing") << QStringList{"done", "out"} << "rr" << 0;
    }
    void playbackCycle()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, states);
        QFETCH(int, starts);
        UpdateButtonPlayback playback;
        int started = 0;
        connect(&playback, &UpdateButtonPlayback::playingChanged, this, [&] { started += playback.playing(); });
        QString seen;
        for (const QString& step : steps) {
            if (step == "in" || step == "out")
                playback.setHover(step == "in");
            else
                playback.finished(step == "done");
            seen += playback.playing() ? 'p' : 'r';
        }
        QCOMPARE(seen, states);
        QCOMPARE(started, starts);
    }

    // A click asks an available updater for one check and lowers only the update case.
    void clickAsksForOneCheckAndLowersOnlyTheUpdate_data()
    {
        QTest::addColumn<int>("updater"); // 0 none, 1 unavailable, 2 available
        QTest::addColumn<int>("checks");
        QTest::newRow("no controller") << 0 << 0;
        QTest::newRow("unavailable updater") << 1 << 0;
        QTest::newRow("available updater") << 2 << 1;
    }
    void clickAsksForOneCheckAndLowersOnlyTheUpdate()
    {
        QFETCH(int, updater);
        QFETCH(int, checks);
        Rig rig;
        CountingUpdater controller;
        controller.available = updater == 2;
        WelkorManager welkor(updater ? &controller : nullptr);
        rig.activities->insert(LiveActivity::updateAvailable);
        rig.activities->insert(LiveActivity::bluetoothDevice); // hidden by the defaults
        beginUpdate(&welkor, *rig.activities);
        QCoreApplication::processEvents();
        QCOMPARE(controller.checks, checks);
        QCOMPARE(names(rig.activities->activeLiveActivities()), "bluetoothDevice");
    }

    // Our own animation loads; a missing one draws nothing, and its frame still takes
    // the pointer and the click.
    void updateButtonAnimation_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("packaged animation") << "qrc:/tarvik/animations/update.json" << true;
        QTest::newRow("missing animation") << "qrc:/tarvik/animations/none.json" << false;
    }
    void updateButtonAnimation()
    {
        QFETCH(QString, source);
        QFETCH(bool, drawn);
        Rig rig;
        rig.activities->insert(LiveActivity::updateAvailable);
        QQuickItem* button = rig.make("UpdateButtonIconView", {{"source", QUrl(source)}}, {35, 32});
        QVERIFY(button);
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        const auto player = [button] { return child(button, "updateAnimation"); };
        QTRY_VERIFY_WITH_TIMEOUT(player() && player()->property("status").toInt() >= 2, 15000); // ready or failed
        QCOMPARE(player()->isVisible(), drawn);

        auto* playback = button->property("playback").value<UpdateButtonPlayback*>();
        QTest::mouseMove(&rig.window, QPoint(150, 50));
        QTest::mouseMove(&rig.window, QPoint(17, 16));
        QTRY_VERIFY_WITH_TIMEOUT(playback->hovered(), 15000);
        QVERIFY(playback->playing());
        if (drawn)
            QTRY_VERIFY_WITH_TIMEOUT(!playback->playing(), 15000); // one full run, then rest
        QTest::mouseClick(&rig.window, Qt::LeftButton, {}, QPoint(17, 16));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.activities->contains(LiveActivity::updateAvailable), 15000);
    }

    // Each kind's halves load their items with what they draw.
    void deviceAndBatteryHalves_data()
    {
        QTest::addColumn<QString>("product");   // previewed on the shared monitor
        QTest::addColumn<int>("moment");         // a BluetoothMoment
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("mark");       // symbol source's file, or the level text
        QTest::newRow("buds connected: reel, green check") << "airpods-pro-2nd-generation" << int(BluetoothMoment::connected)
                                                           << "bluetoothReel" << "bluetoothMomentSymbol"
                                                           << "checkmark.circle.fill.svg";
        QTest::newRow("disconnected: red mark") << "beats-flex" << int(BluetoothMoment::disconnected) << "bluetoothReel"
                                                << "bluetoothMomentSymbol" << "xmark.circle.fill.svg";
        QTest::newRow("speaker charging: symbol, level") << "homepod-white" << int(BluetoothMoment::caseCharging)
                                                         << "bluetoothDeviceSymbol" << "bluetoothChargeLabel" << "72%";
        QTest::newRow("charged: full battery") << "airpods-4" << int(BluetoothMoment::budsCharged) << "bluetoothReel"
                                               << "bluetoothMomentSymbol" << "battery.100percent.svg";
    }
    void deviceAndBatteryHalves()
    {
        QFETCH(QString, product);
        QFETCH(int, moment);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, mark);
        Rig rig;
        rig.window.show();
        BluetoothManager::shared().preview(*BluetoothProduct::product(product), BluetoothMoment(moment));
        rig.activities->insert(LiveActivity::bluetoothDevice);
        auto settings = liveActivitiesSettingsKey().read(*rig.services.defaults);
        settings.enabledLiveActivities.insert(LiveActivity::bluetoothDevice);
        liveActivitiesSettingsKey().write(settings, *rig.services.defaults);
        QQuickItem* leftView = rig.make("LiveActivityView", {{"leftSide", true}});
        QQuickItem* rightView = rig.make("LiveActivityView", {{"leftSide", false}});
        QTRY_VERIFY(child(leftView, qPrintable(left)) && child(leftView, qPrintable(left))->isVisible());
        QTRY_VERIFY(child(rightView, qPrintable(right)) && child(rightView, qPrintable(right))->isVisible());
        QQuickItem* shown = child(rightView, qPrintable(right));
        if (mark.endsWith(".svg"))
            QCOMPARE(shown->property("source").toUrl().fileName(), mark);
        else
            QCOMPARE(child(rightView, "bluetoothChargeText")->property("text").toString(), mark);
        if (left == "bluetoothReel") // each presentation plays from its intro
            QTRY_VERIFY(child(leftView, "bluetoothReel")->property("clip").toString().startsWith("bt-" + product + "--"));
    }

    // Each item of the media and calendar halves loads its view; the spacer is an empty item.
    void mediaAndCalendarHalvesLoadTheirViews_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("eventIn"); // minutes from the calendar's clock
        QTest::addColumn<QString>("left"); // the loaded view's type; "" an empty item
        QTest::addColumn<QString>("right");
        QTest::newRow("media: cover, animation") << "media" << 0 << "MiniAlbumCoverView" << "AudioAnimationView";
        QTest::newRow("event ahead: icon, time") << "calendar" << 10 << "EventIconView" << "EventTimeView";
        QTest::newRow("event begun, lapse hidden: icon, spacer") << "calendar" << -3 << "EventIconView" << "";
    }
    void mediaAndCalendarHalvesLoadTheirViews()
    {
        QFETCH(QString, shown);
        QFETCH(int, eventIn);
        QFETCH(QString, left);
        QFETCH(QString, right);
        Rig rig;
        rig.window.show();
        MediaViewsRig::instance().sendTrack("a", QColor(Qt::red));
        if (eventIn)
            rig.calendar.setCandidate(testing::eventIn(rig.calendar, eventIn));
        auto settings = liveActivitiesSettingsKey().read(*rig.services.defaults);
        for (LiveActivity a : activities(shown))
            settings.enabledLiveActivities.insert(a);
        liveActivitiesSettingsKey().write(settings, *rig.services.defaults);
        QCoreApplication::processEvents();
        for (LiveActivity a : activities(shown))
            rig.activities->insert(a);
        const auto loaded = [](QQuickItem* view) -> QQuickItem* {
            QQuickItem* content = child(view, "liveActivityContent");
            return content && !content->childItems().isEmpty() ? content->childItems().first() : nullptr;
        };
        for (const auto& [leftSide, type] : {std::pair{true, left}, std::pair{false, right}}) {
            QQuickItem* view = rig.make("LiveActivityView", {{"leftSide", leftSide}});
            QVERIFY(view);
            QTRY_VERIFY(loaded(view));
            QQuickItem* item = loaded(view);
            const QString className = QString::fromLatin1(item->metaObject()->className());
            // The view itself, or a file of its own that sets it up.
            const auto isA = [&](const QMetaObject* meta) {
                for (; meta; meta = meta->superClass())
                    if (QString::fromLatin1(meta->className()).startsWith(type + "_QMLTYPE_"))
                        return true;
                return false;
            };
            if (type.isEmpty()) {
                QCOMPARE(className, QString("QQuickItem"));
                QVERIFY(item->childItems().isEmpty());
            } else {
                QVERIFY2(isA(item->metaObject()), qPrintable(className));
                QVERIFY(!item->childItems().isEmpty());
            }
            QCOMPARE(item->size(), view->size());
        }
    }

    void symbolWithoutProductIsAirpods()
    {
        Rig rig;
        QQuickItem* view = rig.make("BluetoothDeviceIconView", {});
        QVERIFY(view);
        BluetoothManager fresh; // no moment yet: no product, no symbol name
        view->setProperty("manager", QVariant::fromValue<QObject*>(&fresh));
        QCOMPARE(child(view, "bluetoothDeviceSymbol")->property("source").toUrl().fileName(), "airpods.svg");
        QVERIFY(!child(view, "bluetoothReel")->isVisible());
    }

    void batteryHalves()
    {
        Rig rig;
        auto settings = liveActivitiesSettingsKey().read(*rig.services.defaults);
        settings.enabledLiveActivities.insert(LiveActivity::batteryVisualizer);
        liveActivitiesSettingsKey().write(settings, *rig.services.defaults);
        QCoreApplication::processEvents();
        rig.activities->insert(LiveActivity::batteryVisualizer);
        rig.power.setStatus(PowerMonitor::BatteryStatus{64, false, 95, std::nullopt});
        QQuickItem* leftView = rig.make("LiveActivityView", {{"leftSide", true}});
        QQuickItem* rightView = rig.make("LiveActivityView", {{"leftSide", false}});
        QTRY_VERIFY(child(leftView, "batteryIcon"));
        QQuickItem* icon = child(leftView, "batteryIcon");
        QCOMPARE(icon->property("ringInset").toDouble(), 5.5);
        QCOMPARE(icon->property("percentage").toInt(), 64);
        // The level's label is 7.5 px on screen.
        QQuickItem* centre = child(icon, "centreText");
        QCOMPARE(centre->property("font").value<QFont>().pixelSize() * centre->scale(), 7.5);
        QTRY_VERIFY(child(rightView, "timeLeftText"));
        QCOMPARE(child(rightView, "timeLeftText")->property("text").toString(), "1h");

        // Crossing into red moves the ring's colour instead of jumping to it.
        rig.power.setStatus(PowerMonitor::BatteryStatus{12, false, 20, std::nullopt});
        const QColor red("#ff453a");
        QVERIFY(icon->property("ringColor").value<QColor>() != red);
        QTRY_COMPARE(icon->property("ringColor").value<QColor>(), red);
    }

    // The reel player: same reel keeps playing, a new token or reel restarts from the
    // intro, the newest of two quick configurations wins, the loop follows the intro,
    // an intro alone rests on its last frame, and a hidden player pauses.
    void reelPlayback()
    {
        QQuickWindow window;
        window.resize(60, 60);
        window.show();
        BluetoothReelPlayer player(window.contentItem());
        player.setSize({40, 40});
        const QUrl introA("qrc:/tarvik/reels/bt-airtag--connect-engage.webp");
        const QUrl loopA("qrc:/tarvik/reels/bt-airtag--loop.webp");
        const QUrl introB("qrc:/tarvik/reels/bt-beats-flex--connect-engage.webp");
        const QUrl loopB("qrc:/tarvik/reels/bt-beats-flex--loop.webp");
        player.setIntro(introA);
        player.setLoop(loopA);
        player.setIntro(introB); // a second configuration before the first started
        player.setLoop(loopB);
        QTRY_COMPARE(player.clip(), introB.fileName());
        QTRY_COMPARE_WITH_TIMEOUT(player.clip(), loopB.fileName(), 5000);
        QVERIFY(player.playing());

        QSignalSpy restarted(&player, &BluetoothReelPlayer::playingChanged);
        player.setIntro(introB); // an ordinary update: same reel
        player.setLoop(loopB);
        QCoreApplication::processEvents();
        QCOMPARE(player.clip(), loopB.fileName());
        player.setToken(7); // a new presentation
        QTRY_COMPARE(player.clip(), introB.fileName());

        player.setVisible(false);
        QVERIFY(!player.playing());
        player.setVisible(true);
        QVERIFY(player.playing());

        player.setLoop(QUrl()); // an intro alone
        player.setIntro(QUrl("qrc:/tarvik/reels/bt-homepod-white--connect-engage.webp"));
        QTRY_COMPARE(player.clip(), QStringLiteral("bt-homepod-white--connect-engage.webp"));
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 5000);
        QCOMPARE(player.clip(), QStringLiteral("bt-homepod-white--connect-engage.webp"));
        QImage shot = window.grabWindow();
        QVERIFY(!shot.isNull());
        bool drawn = false;
        for (int y = 10; y < 50 && !drawn; ++y)
            for (int x = 10; x < 50 && !drawn; ++x)
                drawn = qGray(shot.pixel(x, y)) > 200;
        QVERIFY2(drawn, "the last frame stays");
    }
    // The media cover's peeks on virtual time. Steps: "enter"/"leave" the cover, "wing"/
    // "unwing" the notch's left wing, "other" another producer's list, "title X" a new
    // track, "gone" the player quit, "wait S" seconds; "=X" checks the first peek's text
    // ("=" none).
    void mediaPeeks_data()
    {
        QTest::addColumn<bool>("enableQuickPeek");
        QTest::addColumn<bool>("quickPeekEvent");
        QTest::addColumn<QStringList>("steps");

        const auto steps = [](const char* text) { return QString(text).split(';'); };
        QTest::newRow("enter shows, leave clears after 0.15 s")
            << true << false << steps("enter;=a;leave;wait 0.14;=a;wait 0.02;=");
        QTest::newRow("peeks off: none shown, leaving still clears another's")
            << false << false << steps("enter;=;other;leave;wait 0.15;=");
        QTest::newRow("another's list shown: left alone on entry")
            << true << false << steps("other;enter;=elsewhere");
        QTest::newRow("re-entered within 0.15 s: kept")
            << true << false << steps("enter;leave;wait 0.1;enter;wait 1;=a");
        QTest::newRow("cover to wing: kept until the wing is left")
            << true << false << steps("enter;wing;leave;wait 1;=a;unwing;wait 0.15;=");
        QTest::newRow("title change asked: shown 2.5 s after the first change")
            << false << true << steps("title b;=b;wait 2;title c;=c;wait 0.49;=c;wait 0.02;=");
        QTest::newRow("title change not asked: none")
            << true << false << steps("title b;=");
        QTest::newRow("title change over another's list: refreshed with the new title")
            << false << false << steps("other;title b;=b");
        QTest::newRow("the placeholder raises none")
            << false << true << steps("gone;=");
    }
    void mediaPeeks()
    {
        QFETCH(bool, enableQuickPeek);
        QFETCH(bool, quickPeekEvent);
        QFETCH(QStringList, steps);

        Rig rig;
        MediaViewsRig& media = MediaViewsRig::instance();
        media.sendTrack("a", QColor());
        TarvikState state(rig.services.scheduler, *rig.services.defaults, nullptr);
        MediaPeekController peeks;
        peeks.setScheduler(&rig.services.scheduler);
        peeks.setState(&state);
        peeks.setModel(&media.model());
        peeks.setEnableQuickPeek(enableQuickPeek);
        peeks.setQuickPeekEvent(quickPeekEvent);
        for (const QString& step : steps) {
            const QString verb = step.section(' ', 0, 0);
            const QString arg = step.section(' ', 1);
            if (verb == "enter" || verb == "leave") {
                peeks.setDirectHover(verb == "enter");
            } else if (verb == "wing" || verb == "unwing") {
                state.setPointerOverLeftWing(verb == "wing");
            } else if (verb == "other") {
                TarvikState::QuickPeek other;
                other.text = "elsewhere";
                state.showQuickPeeks(TarvikState::QuickPeeks{other});
            } else if (verb == "title") {
                media.sendTrack(arg, QColor());
            } else if (verb == "gone") {
                media.sendNothing();
            } else if (verb == "wait") {
                rig.services.scheduler.advance(arg.toDouble());
            } else {
                const QString shown = state._quickPeek() && !state._quickPeek()->isEmpty()
                                          ? state._quickPeek()->first().text : QString();
                QVERIFY2(shown == step.mid(1), qPrintable(step + " but shown: " + shown));
            }
        }
        if (state._quickPeek() && state._quickPeek()->size() == 2) {
            QCOMPARE(state._quickPeek()->at(0).icon, QString("music.note"));
            QCOMPARE(state._quickPeek()->at(1).icon, QString("music.mic"));
            QVERIFY(firstPeekAnchoredAt(state.qmlQuickPeek(), QPointF(0, 0)));
        }
    }

    // In the glass look the mini cover tells the flight where it is drawn, measured from the
    // space's middle, and hides while the flying cover stands in, yet still takes clicks.
    void miniCoverReportsAndHidesWhileItCanFly()
    {
        Rig rig;
        MediaViewsRig::instance().sendTrack("a", QColor(Qt::red));
        QQmlComponent flightType(&rig.engine);
        flightType.setData("import QtQuick\nQtObject { property var frames: []\n"
                           "function reportClosedLive(f) { frames.push(f) } }",
                           QUrl("qrc:/test/Flight.qml"));
        std::unique_ptr<QObject> flight(flightType.create());
        QVERIFY(flight);
        QQuickItem* cover = rig.make("MiniAlbumCoverView",
                                     {{"enableQuickPeek", false},
                                      {"coverFlight", QVariant::fromValue(flight.get())},
                                      {"flightSpace", QVariant::fromValue(rig.window.contentItem())}});
        QVERIFY(cover);
        rig.window.contentItem()->setSize(QSizeF(200, 60));
        // 200 wide space: the 20-pt face at (7, 5) inside its 6-pt padding, moved by (1, -1).
        QTRY_COMPARE(flight->property("frames").toList().last().toRectF(), QRectF(7 - 100, 5, 20, 20));
        auto* face = child(cover, "miniAlbumCover")->parentItem();
        QCOMPARE(face->opacity(), 1.0);
        cover->setProperty("canFly", true);
        QCOMPARE(face->opacity(), 0.0);
        const auto areas = cover->findChildren<QQuickItem*>();
        const bool clickable = std::any_of(areas.begin(), areas.end(), [](QQuickItem* i) {
            return QByteArray(i->metaObject()->className()).startsWith("QQuickMouseArea") && i->isEnabled()
                && i->isVisible() && i->opacity() == 1.0 && i->width() > 0;
        });
        QVERIFY2(clickable, "the hidden cover no longer takes clicks");
        cover->setX(10);
        QTRY_COMPARE(flight->property("frames").toList().last().toRectF(), QRectF(17 - 100, 5, 20, 20));
        // A pose on the way (a press, a growing panel) is no place to fly to: the frame is
        // where the cover is laid out.
        const int told = flight->property("frames").toList().size();
        cover->setScale(0.5);
        cover->setProperty("transformOrigin", QQuickItem::TopLeft);
        QTest::qWait(50);
        const QVariantList frames = flight->property("frames").toList();
        QVERIFY(frames.size() >= told);
        QCOMPARE(frames.last().toRectF(), QRectF(17 - 100, 5, 20, 20));
    }

    // The calendar's right item under the pointer. With a meeting link the time dims to 0.3
    // and softens while the service's logo grows in, both on a short spring, and a click
    // opens the link once and shrinks the item on the shared shrink spring; without a link
    // and with peeks off, the item lets the pointer and clicks through.
    void eventTimeHoverAndClick_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("takesPointer");
        QTest::newRow("meeting link") << "https://meet.example.com/abc-defg" << true;
        QTest::newRow("no link, peeks off") << "" << false;
    }
    void eventTimeHoverAndClick()
    {
        QFETCH(QString, link);
        QFETCH(bool, takesPointer);
        Rig rig;
        RecordingOpener opener;
        LiveActivities::installUrlOpener(&opener);
        const QDateTime start = QDateTime::currentDateTime().addSecs(600);
        QQuickItem* view = rig.make("EventTimeView",
                                    {{"enableQuickPeek", false},
                                     {"event", QVariantMap{{"title", "Review"}, {"startDate", start},
                                                           {"endDate", start.addSecs(1800)},
                                                           {"meetingUrl", link}, {"meetingLogo", "zoom"}}}},
                                    {40, 32});
        QVERIFY(view);
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QQuickItem* block = child(view, "eventTimeBlock");
        QQuickItem* logo = child(view, "meetingLogo");
        const double resting = block->opacity();
        QVERIFY(!logo->isVisible());

        QTest::mouseMove(&rig.window, QPoint(150, 50));
        QTest::mouseMove(&rig.window, QPoint(20, 16));
        if (!takesPointer) {
            QTest::qWait(400);
            QCOMPARE(view->property("hover").toDouble(), 0.0);
            QCOMPARE(block->opacity(), resting);
            QTest::mouseClick(&rig.window, Qt::LeftButton, {}, QPoint(20, 16));
            QVERIFY(opener.opened.isEmpty());
            LiveActivities::installUrlOpener(nullptr);
            return;
        }
        QTRY_VERIFY2(view->property("hover").toDouble() > 0.2 && view->property("hover").toDouble() < 0.9,
                     "no step between away and over");
        QVERIFY(logo->isVisible());
        QVERIFY(block->property("layer").value<QObject*>()->property("enabled").toBool());
        QTRY_COMPARE(view->property("hover").toDouble(), 1.0);
        QCOMPARE(block->opacity(), 0.3);
        QCOMPARE(logo->property("shown").toDouble(), 1.0);

        QQuickItem* face = child(view, "eventTimeFace");
        double smallest = 1;
        connect(face, &QQuickItem::scaleChanged, face, [&] { smallest = std::min(smallest, face->scale()); });
        QTest::mousePress(&rig.window, Qt::LeftButton, {}, QPoint(20, 16));
        QTRY_COMPARE(face->scale(), 0.85);
        QVERIFY2(smallest < 0.849, "no spring in the press");
        QTest::mouseRelease(&rig.window, Qt::LeftButton, {}, QPoint(20, 16));
        QCOMPARE(opener.opened, QStringList{link});

        QTest::mouseMove(&rig.window, QPoint(150, 50));
        QTRY_COMPARE(view->property("hover").toDouble(), 0.0);
        QCOMPARE(block->opacity(), resting);
        QVERIFY(!logo->isVisible());
        QVERIFY(!block->property("layer").value<QObject*>()->property("enabled").toBool());
        LiveActivities::installUrlOpener(nullptr);
    }

    // Peeks grown out of an item's side grow it 1.2 times on the notch's spring (the glass
    // one overshoots), and it shrinks back on it as they clear.
    void peekGrowthFollowsTheNotchSpring_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QPointF>("anchor");
        QTest::newRow("media cover") << "MiniAlbumCoverView" << QPointF(0, 0);
        QTest::newRow("event icon") << "EventIconView" << QPointF(0, 0);
        QTest::newRow("event time") << "EventTimeView" << QPointF(1, 0);
    }
    void peekGrowthFollowsTheNotchSpring()
    {
        QFETCH(QString, type);
        QFETCH(QPointF, anchor);
        Rig rig;
        MediaViewsRig::instance().sendTrack("a", QColor(Qt::red));
        TarvikState state(rig.services.scheduler, *rig.services.defaults, nullptr);
        EnvironmentDefaults defaults;
        defaults.tarvik = [&state] { return &state; };
        PanelEnvironment env(rig.services.defaults.get(), defaults);
        const QDateTime start = rig.services.scheduler.wallNow().addSecs(600);
        const QVariantMap event{
            {"title", "Review"}, {"startDate", start}, {"endDate", start.addSecs(1800)}, {"meetingUrl", ""}};
        // The cover takes no event.
        const auto root = makeScoped(rig, env,
                                     type.toUtf8() + " { anchors.fill: parent; enableQuickPeek: false"
                                         + (type == "MiniAlbumCoverView" ? "" : "; event: scope.event") + " }",
                                     event);
        QVERIFY(root);
        QObject* growth = root->findChild<QObject*>("peekGrowth");
        QVERIFY(growth);
        QCOMPARE(growth->property("xScale").toDouble(), 1.0);

        TarvikState::QuickPeek peek;
        peek.anchor = anchor;
        state.showQuickPeeks(TarvikState::QuickPeeks{peek, peek});
        double largest = 1;
        bool between = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000) {
            QTest::qWait(5);
            const double s = growth->property("xScale").toDouble();
            largest = std::max(largest, s);
            between = between || (s > 1.02 && s < 1.18);
        }
        QVERIFY2(between, "no step on the way");
        QVERIFY2(largest > 1.201, "the glass spring does not overshoot");
        QCOMPARE(growth->property("xScale").toDouble(), 1.2);
        QCOMPARE(growth->property("yScale").toDouble(), 1.2);

        state.showQuickPeeks(std::nullopt);
        QTRY_COMPARE(growth->property("xScale").toDouble(), 1.0);
    }

    // On a virtual clock: each new countdown value rolls in, and when the event begins the
    // countdown goes into a blur, keeping its last value, as the pill with the time left
    // comes out of one.
    void eventTimeRollsAndSwapsAtTheStart()
    {
        Rig rig;
        FakeScheduler& clock = rig.services.scheduler;
        EnvironmentDefaults defaults;
        defaults.clock = &clock;
        PanelEnvironment env(rig.services.defaults.get(), defaults);
        const QDateTime start = clock.wallNow().addMSecs(61500);
        const auto root = makeScoped(rig, env,
                                     "EventTimeView { anchors.fill: parent; enableQuickPeek: false;"
                                     " showEventTimeLapsed: true; event: scope.event }",
                                     QVariantMap{{"title", "Review"}, {"startDate", start},
                                                 {"endDate", start.addSecs(1800)}, {"meetingUrl", ""}});
        QVERIFY(root);
        auto* before = child(root.get(), "eventTimeBlock");
        auto* after = child(root.get(), "eventTimeBlockStarted");
        auto* digits = child(before, "eventTime");
        QCOMPARE(digits->property("text").toString(), QString("1m"));
        QCOMPARE(digits->property("roll").toDouble(), 1.0);
        QVERIFY(before->isVisible() && !after->isVisible());

        clock.advance(1);
        QCOMPARE(digits->property("text").toString(), QString("1m")); // no wake within the minute
        clock.advance(1);
        QCOMPARE(digits->property("text").toString(), QString("59s"));
        QTRY_VERIFY2(digits->property("roll").toDouble() > 0.1 && digits->property("roll").toDouble() < 0.9,
                     "the new value did not roll in");
        QTRY_COMPARE(digits->property("roll").toDouble(), 1.0);

        clock.advance(60);
        QCOMPARE(child(after, "eventTime")->property("text").toString(), QString("29m"));
        QCOMPARE(digits->property("text").toString(), QString("0s")); // its last value
        QVERIFY2(before->isVisible(), "the countdown went at once");
        QTRY_VERIFY(after->isVisible());
        QTRY_VERIFY(!before->isVisible());
        QCOMPARE(after->opacity(), 0.5);
        QVERIFY(after->property("color").value<QColor>().alphaF() > 0.2);
    }

    // An item that goes while its clearing is pending takes its peeks and its step with it.
    void mediaPeeksGoWithTheItem()
    {
        Rig rig;
        MediaViewsRig::instance().sendTrack("a", QColor());
        TarvikState state(rig.services.scheduler, *rig.services.defaults, nullptr);
        {
            MediaPeekController peeks;
            peeks.setScheduler(&rig.services.scheduler);
            peeks.setState(&state);
            peeks.setModel(&MediaViewsRig::instance().model());
            peeks.setEnableQuickPeek(true);
            peeks.setDirectHover(true);
            peeks.setDirectHover(false);
            QVERIFY(peeks.clearPending());
        }
        QVERIFY(!state._quickPeek());
        rig.services.scheduler.advance(1);
        QVERIFY(!state._quickPeek());
    }
};

TARVIK_TEST_MAIN(TestLiveActivityViews)
#include "test_live_activity_views.moc"
