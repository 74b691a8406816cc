// The cover's click: a running player comes forward and is never started again; otherwise
// the first installed of the browser's entries, then the player's own, is started.
#include "fake_now_playing.h"
#include "media/media_views.h"

#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// The shared model over a fake player list, on virtual time.
struct ModelRig {
    // The model gets bare addresses of the scheduler and the service, so both must outlive it. The
    // closing runPending carries out what construction queued before a test sends its first
    // report.
    ModelRig()
    {
        MediaManager::Collaborators m;
        m.scheduler = &scheduler;
        m.service = &service;
        model = std::make_unique<MediaManager>(std::move(m));
        scheduler.runPending();
    }
    // The order of these members matters: the service is built from the scheduler, and the model,
    // declared last, is destroyed first while both still exist.
    FakeScheduler scheduler;
    FakeNowPlayingService service{scheduler};
    std::unique_ptr<MediaManager> model;
};

} // namespace

// Replaces the platform actions with lambdas that write each call to a list, so a test can compare
// which actions were asked for and in what order.
class TestOpenPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openPlayer_data()
    {
        QTest::addColumn<QString>("appName"); // empty: nothing plays
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("expected"); // the calls, in order

        // A raise that succeeds ends the matter: neither a search nor a start may follow.
        QTest::newRow("running player raised, not started")
            << "mpv" << "mpv" << QStringList{"mpv"} << QStringList{"mpv"} << QStringList{"raise mpv"};
        QTest::newRow("player gone: started")
            << "mpv" << "mpv" << QStringList{} << QStringList{"mpv"}
            << QStringList{"raise mpv", "find mpv", "open mpv"};
        // Both ids are installed, and the browser's entry wins because it stands earlier in the
        // search list; google-chrome comes first of all but is not installed.
        QTest::newRow("browser's sandboxed entry before the player's id")
            << "Google Chrome" << "chrome-tab" << QStringList{} << QStringList{"com.google.Chrome", "chrome-tab"}
            << QStringList{"raise chrome-tab", "find google-chrome,com.google.Chrome,chrome-tab",
                           "open com.google.Chrome"};
        // The three Firefox ids are tried and missed, so the search falls through to the id the
        // player itself reported, which is last in the list.
        QTest::newRow("no browser installed: the player's id")
            << "Firefox" << "firefox.instance42" << QStringList{} << QStringList{"firefox.instance42"}
            << QStringList{"raise firefox.instance42", "find firefox,firefox-esr,org.mozilla.firefox,firefox.instance42",
                           "open firefox.instance42"};
        QTest::newRow("a word inside another is no browser")
            << "Podcast Editor" << "podcasts" << QStringList{} << QStringList{"podcasts"}
            << QStringList{"raise podcasts", "find podcasts", "open podcasts"};
        // The search answers with an empty string, and that must not lead to an open call.
        QTest::newRow("nothing installed: nothing opens")
            << "mpv" << "mpv" << QStringList{} << QStringList{} << QStringList{"raise mpv", "find mpv"};
        // An installed mpv makes no difference: with no track there is no player to raise or look
        // for.
        QTest::newRow("nothing plays: nothing asked")
            << "" << "" << QStringList{} << QStringList{"mpv"} << QStringList{};
    }
    void openPlayer()
    {
        QFETCH(QString, appName);
        QFETCH(QString, appId);
        QFETCH(QStringList, running);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, expected);

        ModelRig rig;
        FakeScheduler& scheduler = rig.scheduler;
        FakeNowPlayingService& service = rig.service;
        MediaManager& model = *rig.model;
        if (!appName.isEmpty()) {
            NowPlayingReport r;
            r.title = QStringLiteral("song");
            r.playing = true;
            r.appName = appName;
            r.appBundleIdentifier = appId;
            service.current()->send(r);
            // The model takes up the report only as virtual time moves on. The check below makes
            // sure openPlayer starts from the intended application, so a wrong call list cannot
            // come from a track that never arrived.
            scheduler.advance(MediaManager::trackUpdateInterval);
            QCOMPARE(model.track().appBundleId, appId);
        }

        // Declared before the views because the lambdas hold it by reference and must not outlive
        // it.
        QStringList calls;
        MediaViews::Collaborators v;
        v.shared = &model;
        v.raisePlayer = [&](const QString& id) {
            calls << "raise " + id;
            // The answer decides the path: true stops after the raise, false sends openPlayer on
            // to the search.
            return running.contains(id);
        };
        v.findInstalledApp = [&](const QStringList& ids, QObject* context, std::function<void(QString)> answer) {
            calls << "find " + ids.join(',');
            QString found;
            // Walks the ids in the order asked, not the order installed, so the caller's
            // preference decides between several installed entries.
            for (const QString& id : ids)
                if (found.isEmpty() && installed.contains(id))
                    found = id;
            // Answers later, as the worker does.
            scheduler.after(0, context, [answer, found] { answer(found); });
        };
        v.openApp = [&](const QString& id) { calls << "open " + id; };
        MediaViews views(std::move(v));
        views.openPlayer();
        // The search answer is still queued at this point; without this step no "open" entry would
        // ever be recorded.
        scheduler.runPending();
        QCOMPARE(calls, expected);
    }

    // The empty face scans once per process and shows its first answer after; a player
    // button asks that player to play and starts it; the web button opens the video site.
    void emptyFace()
    {
        ModelRig rig;
        FakeScheduler& scheduler = rig.scheduler;
        FakeNowPlayingService& service = rig.service;
        MediaManager& model = *rig.model;

        QStringList calls;
        int scans = 0;
        MediaViews::Collaborators v;
        v.shared = &model;
        v.openApp = [&](const QString& id) { calls << "open " + id; };
        v.openUrl = [&](const QString& link) { calls << "url " + link; };
        v.scanPlayers = [&](QObject* context, std::function<void(QList<media_rules::InstalledPlayer>)> answer) {
            // Counted when the scan is asked for, not when it answers, so a second request made
            // while the first is pending would show up.
            ++scans;
            scheduler.after(0, context, [answer] {
                answer({{"vlc", "VLC", QImage()}, {"spotify", "Spotify", QImage()}, {"cider", "Cider", QImage()},
                        {"feishin", "feishin", QImage()}});
            });
        };
        MediaViews views(std::move(v));
        QVERIFY(views.installedPlayers().isEmpty());
        // The second call comes while the scan is still unanswered and the third after its answer;
        // neither may start another.
        views.scanPlayersOnce();
        views.scanPlayersOnce();
        scheduler.runPending();
        views.scanPlayersOnce();
        QCOMPARE(scans, 1);
        QStringList shown;
        for (const QVariant& p : views.installedPlayers())
            shown << p.toMap().value("name").toString();
        // Plain name order gives Cider, Spotify, VLC, feishin, and the limit of three drops
        // feishin.
        QCOMPARE(shown, (QStringList{"Cider", "Spotify", "VLC"}));

        // Emptied so that the entry looked for below can only come from startPlayer.
        service.log.clear();
        // The id "vlc" is what gets opened, while the request to play goes to the service under
        // the name "VLC".
        views.startPlayer("vlc", "VLC");
        scheduler.runPending();
        QVERIFY2(service.log.contains("play when available VLC"), qPrintable(service.log.join(", ")));
        views.openWebVideo();
        QCOMPARE(calls, (QStringList{"open vlc", "url " + MediaViews::kWebVideoUrl}));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestOpenPlayer)
#include "test_open_player.moc"
