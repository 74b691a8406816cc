/*
 * Checks that a tray keeps its list in step with what other programs do in the folders holding its
 * files. A test changes files on disk, signals the watch, advances the fixture's scheduler by 0.2
 * so the delayed rescan starts, then waits for rescanFinished before comparing the listed paths.
 * Most tests signal through the fixture's watch; two use a real inotify watch, to count system
 * watches, flood it with events or run under a low descriptor limit. The order matters: the rescan
 * ends through the event loop, after the clock has been advanced.
 */
#include "tray_fixture.h"

#include "platform/linux/inotify_file_watch.h"
#include "tray/tray_state_file.h"

#include <sys/resource.h>

using namespace tarvik;
using namespace tarvik::testing;

class TestTrayFolderWatch : public QObject {
    Q_OBJECT

    // Plays one folder event and waits for the rescan it leads to.
    static bool rescan(TrayWorld& w, Tray& tray)
    {
        // Set up before the event, so the end of the rescan cannot be missed.
        QSignalSpy done(&tray, &Tray::rescanFinished);
        w.watch.touch();
        w.scheduler.advance(0.2);
        // The signal's argument is false when the result was discarded because the list changed
        // meanwhile. A rescan whose listing failed still reports true.
        return done.wait(5000) && done.last().at(0).toBool();
    }

private Q_SLOTS:
    void outsideChangesAreFollowed()
    {
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("photo.png"), w.source("notes.txt"), w.source("doc.md"), w.source("gone.txt")});
        QCOMPARE(w.watch.folders(), std::set<fs::path>{w.trayFolder});
        TrayFile* photo = tray->files()[0];
        TrayFile* notes = tray->files()[1];
        const auto stack = photo->stackId();
        // Copied now, because the delete-then-write below puts another file under the same path.
        const auto notesId = notes->identity();

        fs::rename(w.trayFolder / "photo.png", w.trayFolder / "holiday.png"); // renamed by another program
        fs::remove(w.trayFolder / "notes.txt");                                // saved by delete-then-write
        writeFile(w.trayFolder / "notes.txt", "new");
        fs::remove(w.trayFolder / "gone.txt");                                 // deleted
        writeFile(w.trayFolder / "stranger.txt", "s");                         // new entries are not added
        // Created after the files were added, so it counts only what the rescan causes.
        QSignalSpy changed(tray.get(), &Tray::filesChanged);
        QVERIFY(rescan(w, *tray));

        QCOMPARE(pathsOf(*tray), (std::vector<fs::path>{w.trayFolder / "holiday.png", w.trayFolder / "notes.txt",
                                                         w.trayFolder / "doc.md"}));
        // The same TrayFile object lives on under the new name, so pointers held to it stay valid
        // and its stack is kept.
        QCOMPARE(tray->files()[0], photo);
        QCOMPARE(photo->stackId(), stack);
        QCOMPARE(photo->name(), QString("holiday.png"));
        QCOMPARE(tray->files()[1], notes);
        QVERIFY(notes->identity() != notesId);
        // A rename, a replacement and a deletion found by one rescan are announced together.
        QCOMPARE(changed.count(), 1);
        const std::string state = w.state(*tray);
        QVERIFY(state.find("holiday.png") != std::string::npos);
        QVERIFY(state.find("gone.txt") == std::string::npos);
    }

    void aConvertedFileStandsInOnce()
    {
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("photo.png"), w.source("scan.png")});
        // Another program writes photo.jpg and deletes photo.png; scan.jpg is already listed.
        writeFile(w.trayFolder / "photo.jpg", "j");
        fs::remove(w.trayFolder / "photo.png");
        fs::create_directories(w.trayFolder / "sub");
        writeFile(w.trayFolder / "sub" / "scan.txt", "deep"); // only direct entries stand in
        fs::remove(w.trayFolder / "scan.png");
        QVERIFY(rescan(w, *tray));
        // photo.jpg takes the place of photo.png because the stems match. scan.png leaves the
        // list, as the scan.txt one folder down does not count.
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.trayFolder / "photo.jpg"});
        QVERIFY(!tray->files()[0]->stackId());
    }

    void aFailedListingChangesNothing_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("no permission") << int(std::errc::permission_denied);
        QTest::newRow("out of descriptors") << int(std::errc::too_many_files_open);
    }
    void aFailedListingChangesNothing()
    {
        QFETCH(int, error);
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("a"), w.source("b")});
        const auto before = pathsOf(*tray);
        fs::remove(w.trayFolder / "a");
        // "a" really is gone, but a listing that fails must not be read as an empty folder, which
        // would drop "b" too.
        w.ops.listError = std::errc(error);
        QVERIFY(rescan(w, *tray));
        QCOMPARE(pathsOf(*tray), before);
        // With listing working again, the deletion missed before is found.
        w.ops.listError.reset();
        QVERIFY(rescan(w, *tray));
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.trayFolder / "b"});
    }

    void aRescanEndingAfterAChangeDoesNothing()
    {
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("a"), w.source("b"), w.source("c")});
        fs::remove(w.trayFolder / "a");
        QSignalSpy done(tray.get(), &Tray::rescanFinished);
        w.watch.touch();
        w.scheduler.advance(0.2);
        // The rescan took its snapshot; a file is removed before its result comes back.
        tray->removeFile(tray->files()[2]);
        QVERIFY(done.wait());
        QCOMPARE(done.first().at(0).toBool(), false);
        // The stale result is dropped whole: "a" stays listed though it is gone from disk, and
        // only the removed "c" is missing.
        QCOMPARE(pathsOf(*tray), (std::vector<fs::path>{w.trayFolder / "a", w.trayFolder / "b"}));
        // The change it saw is picked up by the next one.
        w.scheduler.advance(0.2);
        // No second touch is needed: another rescan is already pending after the discarded one, so
        // advancing the clock starts it.
        QVERIFY(done.wait());
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.trayFolder / "b"});
    }

    void manyEventsFewListings()
    {
        TrayWorld w;
        linux_platform::InotifyFileWatch watch;
        auto tray = w.openTray(&watch);
        w.add(*tray, {w.source("a"), w.source("b")});
        QCOMPARE(watch.systemWatchCount(), 1);
        fs::remove(w.trayFolder / "b");
        // Even steps rename a to a1 and odd steps rename it back, so after 1000 steps the file is
        // called "a" again.
        for (int i = 0; i < 1000; ++i)
            fs::rename(w.trayFolder / (i % 2 ? "a1" : "a"), w.trayFolder / (i % 2 ? "a" : "a1"));
        // All events are queued by now; the first delivery reads them all and arms the rescan.
        QTRY_VERIFY(w.scheduler.pendingCount() > 0);
        QCoreApplication::processEvents();
        const int listingsBefore = w.ops.listings;
        QSignalSpy done(tray.get(), &Tray::rescanFinished);
        w.scheduler.advance(0.2);
        QVERIFY(done.wait());
        // One deletion and 1000 renames cost a single listing.
        QCOMPARE(w.ops.listings - listingsBefore, 1);
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.trayFolder / "a"});
        QCOMPARE(tray->files().size(), std::size_t(1));
    }

    void tenThousandFilesKeepSavingAtTheUsualDescriptorLimit()
    {
        TrayWorld w;
        fs::create_directories(w.trayFolder);
        std::vector<TrayRecord> records;
        for (int i = 0; i < 10000; ++i) {
            const fs::path p = w.trayFolder / ("f" + std::to_string(i));
            writeFile(p, "x");
            records.push_back({p, QDateTime::currentDateTimeUtc(), {}, std::nullopt});
        }
        // Writing the state file directly lets the tray load 10000 files without adding them one
        // by one.
        writeFile(w.stateFile, encodeTrayState(records).toStdString());
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit low = saved;
        // Only the soft limit is lowered, and never above the hard one: a hard limit of 4096 gives
        // 1024, one of 512 gives 512. Leaving the hard limit alone allows the old value to be
        // restored.
        low.rlim_cur = std::min<rlim_t>(1024, saved.rlim_max);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        {
            linux_platform::InotifyFileWatch watch;
            auto tray = w.openTray(&watch);
            QCOMPARE(tray->files().size(), std::size_t(10000));
            // A descriptor for each of the 10000 files would not fit under the limit; one folder
            // watch does.
            QCOMPARE(watch.systemWatchCount(), 1);
            tray->flush();
            // Set up after the flush, so the write awaited is the one the removal leads to.
            QSignalSpy written(tray.get(), &Tray::stateWritten);
            tray->removeFile(tray->files().front());
            QVERIFY(written.wait());
            QVERIFY(written.last().at(0).toBool());
        }
        ::setrlimit(RLIMIT_NOFILE, &saved);
    }

    void filesKeptElsewhereShareTheirFolderWatch()
    {
        TrayWorld w;
        TrayContext c = w.context();
        c.dataFolder.reset(); // no data folder: files are used where they lie
        Tray tray(c);
        QSignalSpy done(&tray, &Tray::addFinished);
        tray.addFiles({w.source("x.txt"), w.source("y.txt")});
        QVERIFY(done.wait());
        QCOMPARE(pathsOf(tray), (std::vector<fs::path>{w.sources / "x.txt", w.sources / "y.txt"}));
        // Both files lie in one folder, so one subscription serves them.
        QCOMPARE(w.watch.subscribers.size(), std::size_t(1));
        QCOMPARE(w.watch.folders(), std::set<fs::path>{w.sources});
        // A file in that folder with the same stem is not taken for a gone one that was found.
        fs::rename(w.sources / "x.txt", w.sources / "x2.txt");
        QVERIFY(rescan(w, tray));
        QCOMPARE(pathsOf(tray), (std::vector<fs::path>{w.sources / "x2.txt", w.sources / "y.txt"}));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestTrayFolderWatch)
#include "test_tray_folder_watch.moc"
