/*
 * Runs the Tray against real files in the folders of a TrayWorld and checks its list, its copies
 * on disk, its saved state and its error text. Files go in by add() or addFiles(), the copying
 * finishes later with addFinished, and flush() completes the pending work before a test looks at
 * the disk. Restart tests destroy one tray and open another on the same world, so only what was
 * saved survives. Injected errors and a fake scheduler bring about failed copies, failed saves and
 * retries.
 */
#include "tray_fixture.h"

#include "live-activities/active_live_activities_manager.h"
#include "tray/tray_live_activity.h"
#include "tray/tray_items_model.h"
#include "tray/tray_storage.h"

#include <QImage>

#include <QAbstractItemModelTester>

#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
using namespace tarvik::testing;

class TestTray : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileNamesSurviveARestart()
    {
        TrayWorld w;
        // The names hold a line break, 251 + 4 = 255 bytes (the usual limit for one name on
        // Linux), bytes that are not valid UTF-8, a leading dot, and a leading dash that looks
        // like an option.
        const std::vector<std::string> names{"line\nbreak.txt", std::string(251, 'n') + ".txt", "bad\xff\xfe name.txt",
                                             ".bashrc", "-rf"};
        std::vector<fs::path> first, second;
        // The first three names are dropped together and the last two in a second call, which
        // should give two stacks.
        for (std::size_t i = 0; i < names.size(); ++i)
            (i < 3 ? first : second).push_back(w.source(names[i], names[i]));
        // Kept outside the inner scope, because the TrayFile objects they are read from go away
        // with the first tray.
        std::vector<fs::path> paths;
        std::vector<std::optional<QUuid>> stacks;
        {
            auto tray = w.openTray();
            w.add(*tray, first);
            w.add(*tray, second);
            QCOMPARE(tray->files().size(), names.size());
            for (const TrayFile* f : tray->files()) {
                paths.push_back(f->path());
                stacks.push_back(f->stackId());
                QCOMPARE(f->path().parent_path(), w.trayFolder);
                // Each source was written with its own name as content, so a mixed-up or damaged
                // copy shows here.
                QCOMPARE(readFile(f->path()), f->path().filename().native()); // byte-exact copy
            }
            // Every drop has one id for all its files, and the two drops have different ones.
            QVERIFY(stacks[0] && stacks[0] == stacks[2] && stacks[3] && stacks[3] == stacks[4] && stacks[0] != stacks[3]);
            // The next tray knows only what this one saved, so the save must be complete before
            // the scope ends.
            tray->flush();
        }
        auto again = w.openTray();
        QCOMPARE(pathsOf(*again), paths);
        for (std::size_t i = 0; i < paths.size(); ++i)
            QCOMPARE(again->files()[i]->stackId(), stacks[i]);
        QCOMPARE(again->status(), Tray::Status::ready);
    }

    void aTrayFolderRemovedMeanwhileIsMadeAgain()
    {
        TrayWorld w;
        auto tray = w.openTray();
        // Removed after the tray has opened, so making the folder once at start is not enough.
        fs::remove_all(w.trayFolder);
        w.add(*tray, {w.source("a.txt", "kept")});
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.trayFolder / "a.txt"});
        QCOMPARE(readFile(w.trayFolder / "a.txt"), std::string("kept"));
        QCOMPARE(tray->status(), Tray::Status::ready);
        tray->flush();
    }

    void withoutADataFolderFilesStayWhereTheyLie()
    {
        TrayWorld w;
        // A plain file at this path makes creating the data folder fail for every user, which
        // changed permissions would not do for root.
        writeFile(w.root / "data", "a file where the data folder should be");
        auto tray = w.openTray();
        w.add(*tray, {w.source("a.txt")});
        tray->flush();
        // With nowhere to copy to, the tray lists the source itself. It writes no state and does
        // not treat this as a failure.
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.sources / "a.txt"});
        QCOMPARE(w.ops.writes.load(), 0);
        QCOMPARE(tray->status(), Tray::Status::ready);
    }

    void clashFreeNames()
    {
        TrayWorld w;
        fs::create_directories(w.sources / "other");
        writeFile(w.sources / "other" / "report.pdf", "second");
        auto tray = w.openTray();
        w.add(*tray, {w.source("report.pdf", "first")});
        // Two equal names in one call, and the name already taken.
        w.add(*tray, {w.sources / "report.pdf", w.sources / "other" / "report.pdf"});
        w.add(*tray, {w.source("Notes"), w.source("archive.tar.gz"), w.source(".bashrc")});
        w.add(*tray, {w.sources / "Notes", w.sources / "archive.tar.gz", w.sources / ".bashrc"});
        std::vector<std::string> names;
        for (const TrayFile* f : tray->files())
            names.push_back(f->path().filename().native());
        // The number goes before the last extension only, hence "archive.tar 1.gz". The leading
        // dot of ".bashrc" starts no extension, so there the number goes at the end. In the second
        // call "report 1.pdf" is taken by the first file, and the next one moves on to 2.
        QCOMPARE(names, (std::vector<std::string>{"report.pdf", "report 1.pdf", "report 2.pdf", "Notes",
                                                  "archive.tar.gz", ".bashrc", "Notes 1", "archive.tar 1.gz",
                                                  ".bashrc 1"}));
        QCOMPARE(readFile(w.trayFolder / "report 2.pdf"), std::string("second"));

        // A 255-byte name clashes into a shortened one that still fits.
        const std::string longName = std::string(251, 'l') + ".txt";
        w.add(*tray, {w.source(longName)});
        w.add(*tray, {w.sources / longName});
        // The suffix " 1.txt" takes 6 bytes, so the stem is cut from 251 to 249 and the name is
        // again 249 + 6 = 255 bytes long.
        QCOMPARE(tray->files().back()->path().filename().native(), std::string(249, 'l') + " 1.txt");
        QCOMPARE(tray->status(), Tray::Status::ready);
        // Entries with this prefix are unfinished copies, and none may remain once the files are
        // in place.
        for (const auto& n : entryNames(w.trayFolder))
            QVERIFY2(!n.starts_with(".tarvik-copy-"), n.c_str());
    }

    void stacksAndDuplicates()
    {
        TrayWorld w;
        auto tray = w.openTray();
        QSignalSpy saved(tray.get(), &Tray::stateWritten);
        // An empty call must leave the tray as it is: the next file is still the first one.
        tray->addFiles({});
        w.add(*tray, {w.source("alone.txt")});
        // A single file dropped alone gets no stack id.
        QVERIFY(!tray->files()[0]->stackId());
        const fs::path copy = tray->files()[0]->path();

        // The call's stack id is made before the duplicate check: the tray's own copy adds
        // nothing, the other file forms a stack of one.
        w.add(*tray, {copy, w.source("b.txt")});
        QCOMPARE(tray->files().size(), std::size_t(2));
        QVERIFY(tray->files()[1]->stackId());
        QCOMPARE(tray->items().size(), std::size_t(2));
        QVERIFY(tray->items()[1].isStack);

        // A file in a sibling folder whose name starts like the tray folder's is copied.
        const fs::path sibling = w.data / "TrayFiles2";
        fs::create_directories(sibling);
        writeFile(sibling / "x.txt", "x");
        w.add(*tray, {sibling / "x.txt"});
        QCOMPARE(tray->files().back()->path(), w.trayFolder / "x.txt");

        // Dropping the tray's own copy alone copies and adds nothing.
        const auto before = entryNames(w.trayFolder);
        // The spy is made before addFiles() so that the signal cannot slip by before anyone
        // listens.
        QSignalSpy done(tray.get(), &Tray::addFinished);
        tray->addFiles({copy});
        QVERIFY(done.wait());
        // The first argument of addFinished counts the files added, the second those that failed.
        // A duplicate is not added here.
        QCOMPARE(done.last().at(0).toInt(), 0);
        QCOMPARE(entryNames(w.trayFolder), before);
        QCOMPARE(tray->files().size(), std::size_t(3));
    }

    void refusedAndFailedSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("ancestor of the tray folder") << "ancestor";
        QTest::newRow("vanished source") << "vanished";
        QTest::newRow("disk full half way") << "enospc";
    }
    void refusedAndFailedSources()
    {
        QFETCH(QString, kind);
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("kept.txt")});
        fs::path source = w.source("doc.txt");
        // This folder contains the tray folder, so copying it into the tray would mean copying the
        // copy as it grows.
        if (kind == "ancestor")
            source = w.data.parent_path();
        else if (kind == "vanished")
            fs::remove(source);
        else
            w.ops.copyError = std::errc::no_space_on_device;
        QSignalSpy done(tray.get(), &Tray::addFinished);
        tray->addFiles({source});
        QVERIFY(done.wait());
        QCOMPARE(done.last().at(1).toInt(), 1);
        QCOMPARE(tray->files().size(), std::size_t(1));
        QCOMPARE(tray->status(), Tray::Status::failed);
        QVERIFY(!tray->errorText().isEmpty());
        // The file that was there before stays, and no partial or temporary entry of the failed
        // one is left beside it.
        QCOMPARE(entryNames(w.trayFolder), std::vector<std::string>{"kept.txt"});
    }

    void foldersCopyLinksAsLinksAndSkipSpecialFiles()
    {
        TrayWorld w;
        const fs::path folder = w.sources / "proj";
        fs::create_directories(folder / "sub");
        writeFile(folder / "sub" / "a.txt", "a");
        // Points back to "proj", so following it while copying would go round without end.
        fs::create_directory_symlink("..", folder / "sub" / "loop");
        // Following this one would pull in the whole file system.
        fs::create_directory_symlink("/", folder / "root");
        // Opening a FIFO for reading normally blocks until a writer comes, so the copy has to go
        // by the file type before it opens anything.
        QCOMPARE(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        auto tray = w.openTray();
        w.add(*tray, {folder});
        const fs::path copy = w.trayFolder / "proj";
        QCOMPARE(readFile(copy / "sub" / "a.txt"), std::string("a"));
        QVERIFY(fs::is_symlink(copy / "sub" / "loop"));
        QCOMPARE(fs::read_symlink(copy / "root"), fs::path("/"));
        // symlink_status looks at the entry itself, so the check also fails if a link was left in
        // the pipe's place.
        QVERIFY(!fs::exists(fs::symlink_status(copy / "pipe")));
    }

    // The tray keeps the content a link names, under the link's name; a link to nothing
    // is refused with a message.
    void linksOnTheTrayHoldTheirTargetsContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("kept");
        QTest::newRow("relative link to a file") << "relative" << true;
        QTest::newRow("absolute link out of the folder") << "absolute" << true;
        QTest::newRow("link to a folder") << "folder" << true;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("link to itself") << "loop" << false;
    }
    void linksOnTheTrayHoldTheirTargetsContent()
    {
        QFETCH(QString, kind);
        QFETCH(bool, kept);
        TrayWorld w;
        const fs::path link = w.sources / "libz.so.1";
        const fs::path elsewhere = w.root / "elsewhere";
        fs::create_directories(elsewhere / "folder");
        writeFile(elsewhere / "secret", "secret");
        writeFile(elsewhere / "folder" / "inner.txt", "inner");
        if (kind == "relative") {
            w.source("libz.so.1.2.13", "library");
            // The link text is relative and is resolved from the folder the link lies in, not from
            // the working directory.
            fs::create_symlink("libz.so.1.2.13", link);
        } else if (kind == "absolute") {
            fs::create_symlink(elsewhere / "secret", link);
        } else if (kind == "folder") {
            fs::create_directory_symlink(elsewhere / "folder", link);
        } else if (kind == "dangling") {
            // The same link text as in the relative case, but here the target was never made.
            fs::create_symlink("libz.so.1.2.13", link);
        } else {
            // The link names itself, so resolving it can never reach a file.
            fs::create_symlink("libz.so.1", link);
        }
        auto tray = w.openTray();
        QSignalSpy done(tray.get(), &Tray::addFinished);
        tray->addFiles({link});
        QVERIFY(done.wait());
        const fs::path copy = w.trayFolder / "libz.so.1";
        if (!kept) {
            QCOMPARE(done.last().at(1).toInt(), 1);
            QVERIFY(tray->errorText().contains(QStringLiteral("libz.so.1")));
            // A refused link leaves nothing behind, not even an entry under its own name.
            QVERIFY(entryNames(w.trayFolder).empty());
            return;
        }
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{copy});
        // The copy must be a real file or folder, so it still works after the target or the link
        // is gone.
        QVERIFY(!fs::is_symlink(copy));
        if (kind == "folder")
            QCOMPARE(readFile(copy / "inner.txt"), std::string("inner"));
        else
            QCOMPARE(readFile(copy), std::string(kind == "relative" ? "library" : "secret"));
        QCOMPARE(tray->status(), Tray::Status::ready);
    }

    // A hole is not written out: the copy takes no more blocks than the source.
    void sparseFilesKeepTheirHoles()
    {
        TrayWorld w;
        const fs::path source = w.sources / "disk.img";
        // 64 MiB, large enough that writing the holes out would show clearly in the block count.
        constexpr off_t kSize = 64 << 20;
        {
            const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            // Sets the length without writing data. The four bytes that follow at 32 MiB then
            // leave one hole before them and one after.
            QCOMPARE(::ftruncate(fd, kSize), 0);
            QCOMPARE(::pwrite(fd, "data", 4, kSize / 2), ssize_t(4));
            ::close(fd);
        }
        auto tray = w.openTray();
        w.add(*tray, {source});
        struct stat from {}, to {};
        QCOMPARE(::stat(source.c_str(), &from), 0);
        QCOMPARE(::stat((w.trayFolder / "disk.img").c_str(), &to), 0);
        QCOMPARE(to.st_size, from.st_size);
        // st_size counts the holes and st_blocks does not, so equal sizes with no more blocks mean
        // that the holes survived.
        QVERIFY2(to.st_blocks <= from.st_blocks, qPrintable(QStringLiteral("%1 blocks for %2").arg(to.st_blocks).arg(from.st_blocks)));
        std::ifstream copy(w.trayFolder / "disk.img", std::ios::binary);
        // Filled with 'x' so that a read that fails cannot pass for the zero bytes expected from a
        // hole.
        std::string head(4, 'x'), middle(4, 'x');
        copy.read(head.data(), 4);
        copy.seekg(kSize / 2);
        copy.read(middle.data(), 4);
        QCOMPARE(head, std::string(4, '\0'));
        QCOMPARE(middle, std::string("data"));
    }

    // A drop's staging copy goes as soon as the tray's own copy is made or has failed;
    // files the tray lists where they lie stay.
    void stagingCopiesGoOnceCopied_data()
    {
        QTest::addColumn<bool>("copyFails");
        QTest::newRow("copied") << false;
        QTest::newRow("copy failed") << true;
    }
    void stagingCopiesGoOnceCopied()
    {
        QFETCH(bool, copyFails);
        TrayWorld w;
        auto tray = w.openTray();
        // The folder stands in for what a drop leaves behind; the prefix followed by six
        // characters is how such folders are named in these tests.
        const fs::path staging = w.temp / "TemporaryDirectory.Ab12Cd";
        fs::create_directories(staging);
        writeFile(staging / "shared_text.txt", "dropped text");
        if (copyFails)
            w.ops.copyError = std::errc::no_space_on_device;
        QSignalSpy done(tray.get(), &Tray::addFinished);
        tray->addFiles({staging / "shared_text.txt"});
        QVERIFY(done.wait());
        tray->flush();
        // The folder itself has to go, not only the file in it, and it goes after a failed copy
        // too.
        QVERIFY(!fs::exists(staging));
        if (!copyFails)
            QCOMPARE(readFile(w.trayFolder / "shared_text.txt"), std::string("dropped text"));
    }

    // Left by a crash or an earlier version: nothing on the tray refers to them.
    void leftoverStagingIsRemovedAtStart()
    {
        TrayWorld w;
        fs::create_directories(w.temp / "TemporaryDirectory.Xy12Z9");
        writeFile(w.temp / "TemporaryDirectory.Xy12Z9" / "big.bin", std::string(4096, 'b'));
        fs::create_directories(w.temp / "TemporaryDirectory.Em12ty");
        // Lacks the prefix, so the cleanup at start must leave it alone, although it lies in the
        // same folder and is empty like the one above.
        fs::create_directories(w.temp / "mine");
        auto tray = w.openTray();
        tray->flush();
        QCOMPARE(entryNames(w.temp), std::vector<std::string>{"mine"});
    }

    // One drop of several things: what can be copied is, byte names kept; what cannot is
    // named in the error text.
    void aDropTakesWhatCanBeTaken()
    {
        TrayWorld w;
        const fs::path regular = w.source("notes.txt", "notes");
        // The byte e9 followed by a space is not valid UTF-8, so a path that passed through a
        // Unicode string would come back changed.
        const fs::path byteName = w.source("caf\xe9 menu.txt", "latin-1 name");
        const fs::path pipe = w.sources / "pipe";
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        const fs::path folder = w.sources / "proj";
        fs::create_directories(folder);
        writeFile(folder / "a.txt", "a");
        // A pipe inside a folder is only skipped and the rest of the folder is kept, whereas the
        // pipe dropped directly is refused as a whole.
        QCOMPARE(::mkfifo((folder / "inner-pipe").c_str(), 0600), 0);
        auto tray = w.openTray();
        QSignalSpy done(tray.get(), &Tray::addFinished);
        tray->addFiles({regular, pipe, folder, byteName});
        QVERIFY(done.wait());
        // Three of the four sources arrive. The folder counts as added although one of its entries
        // was left out.
        QCOMPARE(done.last().at(0).toInt(), 3);
        QCOMPARE(pathsOf(*tray), (std::vector<fs::path>{w.trayFolder / "notes.txt", w.trayFolder / "proj",
                                                         w.trayFolder / "caf\xe9 menu.txt"}));
        QCOMPARE(readFile(w.trayFolder / "caf\xe9 menu.txt"), std::string("latin-1 name"));
        QCOMPARE(readFile(w.trayFolder / "proj" / "a.txt"), std::string("a"));
        // One source that cannot be taken is enough for the failed status, even with three files
        // added.
        QCOMPARE(tray->status(), Tray::Status::failed);
        QVERIFY2(tray->errorText().contains(QStringLiteral("“pipe”")), qPrintable(tray->errorText()));
        QVERIFY2(tray->errorText().contains(QStringLiteral("inner-pipe")), qPrintable(tray->errorText()));
    }

    void stateEntriesOutsideTheTrayFolderAreDropped()
    {
        TrayWorld w;
        fs::create_directories(w.trayFolder);
        writeFile(w.trayFolder / "kept.txt", "kept");
        writeFile(w.data / "beside.txt", "beside");
        // A path through this link begins with the tray folder but leads out of it, so comparing
        // the path text alone would accept it.
        fs::create_directory_symlink(w.sources, w.trayFolder / "door");
        w.source("behind.txt");
        const auto record = [](const std::string& url) {
            return "{\"url\":\"" + url + "\",\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"x\"}";
        };
        // Four records: one file elsewhere, one real tray file, one that climbs out with "..", and
        // one that leaves through the link. Only the second may stay, hence the three entries in
        // the expected warning.
        writeFile(w.stateFile, "[" + record("file:///etc/passwd") + "," + record("file://" + (w.trayFolder / "kept.txt").native())
                                   + "," + record("file://" + w.trayFolder.native() + "/../beside.txt") + ","
                                   + record("file://" + (w.trayFolder / "door" / "behind.txt").native()) + "]");
        // Has to be set up before the tray opens. QtTest also fails the test if the message never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^tray: 3 entries of the state file lie "
                                                                             "outside the tray folder")));
        auto tray = w.openTray();
        QCOMPARE(pathsOf(*tray), std::vector<fs::path>{w.trayFolder / "kept.txt"});
        // The rejected entries must vanish from the saved state too, or they would be met again at
        // every start.
        const std::string state = w.state(*tray);
        QVERIFY(state.find("passwd") == std::string::npos);
        QVERIFY(state.find("beside") == std::string::npos);
        QVERIFY(state.find("behind") == std::string::npos);
    }

    // A list longer than the tray shows is cut with a message, and kept whole aside.
    void aHugeStateFileIsCut()
    {
        TrayWorld w;
        fs::create_directories(w.trayFolder);
        const int listed = tray_storage::kMaxListedFiles;
        std::string text = "[";
        for (int i = 0; i < listed + 5; ++i) {
            const std::string name = "f" + std::to_string(i);
            // Only the first two and the very last entry have files. The last index, listed + 4,
            // lies past the cut, so it must be missing from the list although its file exists. The
            // others within the limit are dropped because their files are missing.
            if (i < 2 || i == listed + 4)
                writeFile(w.trayFolder / name, name);
            text += (i ? "," : "") + std::string("{\"url\":\"file://") + (w.trayFolder / name).native()
                    + "\",\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"" + name + "\"}";
        }
        text += "]";
        writeFile(w.stateFile, text);
        auto tray = w.openTray();
        QCOMPARE(pathsOf(*tray), (std::vector<fs::path>{w.trayFolder / "f0", w.trayFolder / "f1"}));
        QCOMPARE(tray->status(), Tray::Status::failed);
        // The message has to state the limit itself, so the user learns how many entries are kept.
        QVERIFY2(tray->errorText().contains(QString::number(listed)), qPrintable(tray->errorText()));
        tray->flush();
        std::vector<std::string> aside;
        for (const auto& n : entryNames(w.data))
            if (n.starts_with("tray_state.json.unreadable-"))
                aside.push_back(n);
        // One copy is set aside, byte for byte, so the entries past the cut are not lost when the
        // state file is rewritten.
        QCOMPARE(aside.size(), std::size_t(1));
        QCOMPARE(readFile(w.data / aside[0]), text);
    }

    void restartDropsMissingFilesAndTheActivityFollows()
    {
        TrayWorld w;
        {
            auto tray = w.openTray();
            w.add(*tray, {w.source("a.txt"), w.source("b.txt"), w.source("c.txt")});
            QVERIFY(w.activity.active);
            tray->flush();
        }
        // Removed while no tray is open, so the loss can be noticed only when the state is read.
        fs::remove(w.trayFolder / "b.txt");
        // Reset so that the active flag checked below comes from the second tray and not from the
        // first.
        w.activity = {};
        auto tray = w.openTray();
        QCOMPARE(pathsOf(*tray), (std::vector<fs::path>{w.trayFolder / "a.txt", w.trayFolder / "c.txt"}));
        // The two files left still share a stack id, even though the one between them is gone.
        QVERIFY(tray->files()[0]->stackId() && tray->files()[0]->stackId() == tray->files()[1]->stackId());
        QVERIFY(w.activity.active);
        const std::string state = w.state(*tray);
        QVERIFY(state.find("a.txt") != std::string::npos);
        QVERIFY(state.find("b.txt") == std::string::npos);

        // Nothing left: the activity goes, the file becomes an empty list.
        fs::remove(w.trayFolder / "a.txt");
        fs::remove(w.trayFolder / "c.txt");
        // The old tray is closed before the next one opens, so that two trays do not work on one
        // state file.
        tray.reset();
        auto empty = w.openTray();
        QVERIFY(!empty->hasFiles());
        QCOMPARE(w.state(*empty), std::string("[]"));
        QVERIFY(!w.activity.active);
    }

    void theSharedActivitySetHoldsTrayExactlyWhileFilesAre()
    {
        TrayWorld w;
        ActiveLiveActivitiesManager manager;
        // A second activity is present to show that the tray adds and removes only its own entry.
        manager.insert(LiveActivity::media);
        TrayLiveActivity activity(manager);
        // The tray is built by hand to replace the context's activity with the real one. The test
        // then has to wait for the load itself.
        TrayContext context = w.context();
        context.activity = &activity;
        // Declared after the manager and the activity, so it is destroyed before the objects it
        // points to.
        Tray tray(std::move(context));
        QSignalSpy loaded(&tray, &Tray::loadFinished);
        QVERIFY(loaded.wait(5000));
        QVERIFY(!manager.contains(LiveActivity::tray));
        w.add(tray, {w.source("a.txt")});
        QVERIFY(manager.contains(LiveActivity::tray));
        // Taken out elsewhere: the next change of a non-empty tray raises it again.
        manager.remove(LiveActivity::tray);
        w.add(tray, {w.source("b.txt")});
        QVERIFY(manager.contains(LiveActivity::tray));
        QSignalSpy changed(&manager, &ActiveLiveActivitiesManager::activeLiveActivitiesChanged);
        // One file remains, so the set stays as it is and no change is signalled.
        tray.remove(tray.files().front());
        QCOMPARE(changed.count(), 0);
        tray.remove(tray.files().front());
        QVERIFY(!manager.contains(LiveActivity::tray));
        QVERIFY(manager.contains(LiveActivity::media));
        tray.flush();
    }

    void unreadableStateFileIsKeptAside_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* k : {"truncated", "not JSON", "newer format", "invalid UTF-8", "NUL", "foreign URL",
                              "directory", "FIFO", "symlink"})
            QTest::newRow(k) << k;
    }
    void unreadableStateFileIsKeptAside()
    {
        QFETCH(QString, kind);
        TrayWorld w;
        fs::create_directories(w.trayFolder);
        writeFile(w.trayFolder / "old.txt", "old");
        // A valid record for a file that exists, so each damaged variant fails because of what is
        // done around it.
        const std::string good = "{\"url\":\"file://" + (w.trayFolder / "old.txt").native()
                                 + "\",\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"old.txt\"}";
        // Twenty bytes of the record end five bytes into the path, in the middle of a string. The
        // NUL variant further down gives its length explicitly, because the text would otherwise
        // stop before the NUL byte.
        if (kind == "truncated")
            writeFile(w.stateFile, "[" + good.substr(0, 20));
        else if (kind == "not JSON")
            writeFile(w.stateFile, "hello");
        else if (kind == "newer format")
            writeFile(w.stateFile, "{\"version\":2}");
        else if (kind == "invalid UTF-8")
            writeFile(w.stateFile, "[" + good + ",{\"url\":\"\xff\"}]");
        else if (kind == "NUL")
            writeFile(w.stateFile, std::string("[") + good + std::string("]\0", 2));
        else if (kind == "foreign URL")
            writeFile(w.stateFile, "[" + good + ",{\"url\":\"https://h/etc/passwd\"}]");
        else if (kind == "directory")
            fs::create_directories(w.stateFile);
        else if (kind == "FIFO")
            QCOMPARE(::mkfifo(w.stateFile.c_str(), 0600), 0); // a blocking read would hang the load
        else
            fs::create_symlink(w.trayFolder / "old.txt", w.stateFile);

        auto tray = w.openTray();
        QCOMPARE(tray->status(), Tray::Status::failed);
        QVERIFY(!tray->errorText().isEmpty());
        // Whatever could be read is listed; the original is kept aside before the rewrite.
        w.add(*tray, {w.source("new.txt")});
        tray->flush();
        std::vector<std::string> aside;
        for (const auto& n : entryNames(w.data))
            if (n.starts_with("tray_state.json.unreadable-"))
                aside.push_back(n);
        // Exactly one, so the original is neither dropped nor set aside again by later saves.
        QCOMPARE(aside.size(), std::size_t(1));
        // Looks at the entry without following links: a directory, FIFO or symlink must have been
        // replaced by a plain file.
        QVERIFY(fs::is_regular_file(fs::symlink_status(w.stateFile)));
        QVERIFY(readFile(w.stateFile).find("new.txt") != std::string::npos);
        QCOMPARE(readFile(w.trayFolder / "old.txt"), std::string("old")); // a symlink target is never written
    }

    void failedSavesAreReportedAndRetried()
    {
        TrayWorld w;
        auto tray = w.openTray();
        // Stays in force until it is reset, so every write of the state fails up to then.
        w.ops.writeError = std::errc::too_many_files_open;
        QSignalSpy written(tray.get(), &Tray::stateWritten);
        w.add(*tray, {w.source("a.txt")});
        QVERIFY(written.wait());
        QCOMPARE(written.last().at(0).toBool(), false);
        // The file was added all the same. The status tells of the save that failed.
        QCOMPARE(tray->status(), Tray::Status::failed);
        // Nothing else changes after this, so the next save can come only from the retry and not
        // from a new edit.
        w.ops.writeError.reset();
        // The retry is timed by the fake scheduler and comes within 5 seconds of its clock. The
        // write finishes later, so the signal is still waited for.
        w.scheduler.advance(5.0);
        QVERIFY(written.wait());
        QCOMPARE(written.last().at(0).toBool(), true);
        QCOMPARE(tray->status(), Tray::Status::ready);
        QVERIFY(readFile(w.stateFile).find("a.txt") != std::string::npos);
    }

    void removal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("selectionAfter");
        // The rows show how remove() picks its files. An unselected file goes alone, a selected
        // one takes the whole selection along, and null means the selection. With a and c
        // selected, removing a leaves only b. removeFile() takes just the one file, even a
        // selected one, and drops it from the selection.
        QTest::newRow("unselected file, selection kept") << "remove" << QStringList{"b"} << "a" << QStringList{"b", "c"} << QStringList{"b"};
        QTest::newRow("selected file takes the selection") << "remove" << QStringList{"a", "c"} << "a" << QStringList{"b"} << QStringList{};
        QTest::newRow("no file: the selection") << "remove" << QStringList{"b"} << "" << QStringList{"a", "c"} << QStringList{};
        QTest::newRow("no file, no selection") << "remove" << QStringList{} << "" << QStringList{"a", "b", "c"} << QStringList{};
        QTest::newRow("removeFile prunes the selection") << "removeFile" << QStringList{"a", "b"} << "a" << QStringList{"b", "c"} << QStringList{"b"};
    }
    void removal()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, selected);
        QFETCH(QString, target);
        QFETCH(QStringList, left);
        QFETCH(QStringList, selectionAfter);
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("a"), w.source("b"), w.source("c")});
        const auto byName = [&](const QString& n) -> TrayFile* {
            for (TrayFile* f : tray->files())
                if (f->name() == n)
                    return f;
            return nullptr;
        };
        QList<TrayFile*> selection;
        for (const QString& n : selected)
            selection.append(byName(n));
        tray->setSelectedFiles(selection);
        // Set only so that the check below can see it cleared, which has to happen even in the row
        // that removes nothing.
        tray->setBaseFileIndex(1);
        const int writesBefore = w.ops.writes;
        if (how == "remove")
            tray->remove(target.isEmpty() ? nullptr : byName(target));
        else
            tray->removeFile(byName(target));
        QStringList names, selNames;
        for (TrayFile* f : tray->files())
            names << f->name();
        for (TrayFile* f : tray->selectedFiles())
            selNames << f->name();
        QCOMPARE(names, left);
        QCOMPARE(selNames, selectionAfter);
        QVERIFY(!tray->baseFileIndex());
        tray->flush();
        QVERIFY(w.ops.writes > writesBefore); // rewritten even when nothing left
        // Copies are never deleted by a removal; the stack keeps its id.
        QCOMPARE(entryNames(w.trayFolder), (std::vector<std::string>{"a", "b", "c"}));
        QVERIFY(tray->files().front()->stackId());
        QVERIFY(tray->items().front().isStack);
    }

    void emptyingTheTrayCleansOnlyOurTemporaryFolder()
    {
        TrayWorld w;
        // "TarvikTemp" as a symlink to a folder with content: only the link goes.
        const fs::path precious = w.root / "precious";
        fs::create_directories(precious);
        writeFile(precious / "keep.txt", "keep");
        auto tray = w.openTray();
        // Made only after the tray has opened, so that its cleanup at start cannot account for
        // what is gone at the end.
        fs::create_directory_symlink(precious, w.temp / "TarvikTemp");
        fs::create_directories(w.temp / "TemporaryDirectory.ab12C");
        // Four characters after the prefix, one fewer than the folder above. This one stays and
        // the five-character one goes, so the prefix alone is not enough for removal.
        fs::create_directories(w.temp / "TemporaryDirectory.ab12");
        w.add(*tray, {w.source("a")});
        QVERIFY(w.activity.active && tray->isMonitoring());
        tray->remove(tray->files().front());
        tray->flush();
        QVERIFY(!w.activity.active);
        QVERIFY(!tray->isMonitoring());
        // With no files left there is nothing to watch, so the subscription itself has to be given
        // up.
        QVERIFY(w.watch.subscribers.empty());
        QCOMPARE(readFile(w.stateFile), std::string("[]"));
        QCOMPARE(entryNames(w.temp), std::vector<std::string>{"TemporaryDirectory.ab12"});
        // Deleting through the link instead of deleting the link would have emptied this folder.
        QCOMPARE(readFile(precious / "keep.txt"), std::string("keep"));
        QVERIFY(fs::exists(w.trayFolder / "a"));
    }

    void assignmentEqualByIdentityNotifiesNobodyYetSaves()
    {
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("a"), w.source("b")});
        tray->flush();
        QSignalSpy changed(tray.get(), &Tray::filesChanged);
        const int writes = w.ops.writes;
        std::vector<TrayFile*> same;
        // New objects with the same identities at other addresses. Comparing pointers would report
        // a change here.
        for (TrayFile* f : tray->files())
            same.push_back(new TrayFile(f->path(), f->identity(), f->stackId(), f->addedAt()));
        tray->setFiles(same);
        tray->flush();
        QCOMPARE(changed.count(), 0);
        // The save happens without a signal, so a caller that sets an equal list still gets it
        // written to disk.
        QVERIFY(w.ops.writes > writes);
        // Items without an identity equal only themselves.
        auto* x = new TrayFile("/nowhere/x", std::nullopt, std::nullopt, {});
        auto* y = new TrayFile("/nowhere/y", std::nullopt, std::nullopt, {});
        // Neither file has an identity. If two missing identities counted as equal, removing x
        // below could take y as well.
        tray->setFiles({x, y});
        QCOMPARE(changed.count(), 1);
        tray->removeFile(x);
        QCOMPARE(tray->files(), std::vector<TrayFile*>{y});
    }

    void itemsKeepStacksAtTheirFirstFile()
    {
        TrayWorld w;
        auto tray = w.openTray();
        // Watches the model for the rest of the test and fails it if a row signal does not match
        // the rows.
        QAbstractItemModelTester tester(tray->itemsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.add(*tray, {w.source("s1.pdf"), w.source("s2.pdf")});
        w.add(*tray, {w.source("single.png")});
        // Reorder so the stack's files are apart: s1, single, s2.
        auto files = tray->files();
        QSignalSpy inserted(tray->itemsModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(tray->itemsModel(), &QAbstractItemModel::modelReset);
        tray->setFiles({files[0], files[2], files[1]});
        // The model has to report the smaller changes. A reset would make attached views drop
        // their scroll position and selection.
        QCOMPARE(reset.count(), 0);
        const auto& items = tray->items();
        QCOMPARE(items.size(), std::size_t(2));
        QVERIFY(items[0].isStack);
        // The stack takes the place of its first file, s1, and draws in s2 from behind the single
        // file, so that one comes second.
        QCOMPARE(items[0].files, (std::vector<TrayFile*>{files[0], files[1]}));
        QCOMPARE(items[0].name, QString("PDFs · 2"));
        QCOMPARE(items[1].files.front(), files[2]);
        w.add(*tray, {w.source("last.txt")});
        // Covers the reordering as well: the only row inserted since the spy was made is the one
        // for last.txt.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(tray->itemsModel()->rowCount(), 3);
    }

    void renameNeverReplaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        // What follows the last dot in the typed text is dropped and the file keeps its own
        // extension, so "summary.final" becomes "summary.pdf". By the same rule "other" becomes
        // "other.pdf", which is taken.
        QTest::newRow("free name") << "summary.final" << true << "summary.pdf";
        QTest::newRow("taken name") << "other" << false << "report.pdf";
        // A name that stays the same is reported as not renamed, and the file is left untouched.
        QTest::newRow("same name") << "report" << false << "report.pdf";
        QTest::newRow("slash") << "sub/x" << false << "report.pdf";
    }
    void renameNeverReplaces()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("report.pdf", "mine"), w.source("other.pdf", "theirs")});
        TrayFile* file = tray->files().front();
        const QUuid id = file->id();
        QSignalSpy finished(file, &TrayFile::renameFinished);
        file->rename(text);
        // The signal may come during rename() itself. wait() sees only signals that arrive after
        // it starts, so the count is looked at first.
        QVERIFY(finished.count() || finished.wait());
        QCOMPARE(finished.last().at(0).toBool(), ok);
        QCOMPARE(file->name(), name);
        // The id survives both a rename and a refusal, so whatever refers to the file by it stays
        // valid.
        QCOMPARE(file->id(), id);
        QCOMPARE(readFile(w.trayFolder / name.toStdString()), std::string("mine"));
        // The content shows that the other file was not replaced, which its name alone could not
        // prove.
        QCOMPARE(readFile(w.trayFolder / "other.pdf"), std::string("theirs"));
        if (ok)
            QVERIFY(w.state(*tray).find(name.toStdString()) != std::string::npos);
    }

    void thumbnailsAreScaledOnAWorker()
    {
        TrayWorld w;
        auto tray = w.openTray();
        QImage wide(1000, 500, QImage::Format_RGB32);
        wide.fill(Qt::red);
        // The upper-case suffix is there to show that images are recognised whatever the case. The
        // format is named explicitly, so saving does not depend on the suffix.
        QVERIFY(wide.save(QString::fromStdString((w.sources / "wide.PNG").native()), "PNG"));
        w.add(*tray, {w.sources / "wide.PNG", w.source("notes.txt")});
        TrayFile* image = tray->files()[0];
        QVERIFY(image->isImage());
        QVERIFY(!tray->files()[1]->isImage());
        QSignalSpy ready(image, &TrayFile::thumbnailChanged);
        image->loadThumbnail();
        QVERIFY(ready.wait());
        // The longer side is brought to 256 and the ratio is kept: 1000 × 0.256 = 256 and 500 ×
        // 0.256 = 128.
        QCOMPARE(image->thumbnail().size(), QSize(256, 128));
        QCOMPARE(image->thumbnail().pixelColor(10, 10), QColor(Qt::red));
    }

    void renameClaimFollowsPresenceOnly()
    {
        TrayWorld w;
        auto tray = w.openTray();
        w.add(*tray, {w.source("a"), w.source("b")});
        QSignalSpy claim(tray.get(), &Tray::renameClaimChanged);
        // Starting an edit, changing its text and moving it to another file give one signal in
        // total, because an edit is present throughout.
        tray->setEditing(tray->files()[0], "a");
        tray->setEditing(tray->files()[0], "ab");
        tray->setEditing(tray->files()[1], "b");
        QCOMPARE(claim.count(), 1);
        QCOMPARE(claim.last().at(0).toBool(), true);
        tray->endEditing();
        // No edit is left to end, so the second call adds no signal.
        tray->endEditing();
        QCOMPARE(claim.count(), 2);
        QCOMPARE(claim.last().at(0).toBool(), false);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestTray)
#include "test_tray.moc"
