/*
 * Tests how ShortcutsManager lists, cleans and runs applications. Two kinds of time are at work:
 * the pause between refreshes and the limit on a slow listing follow the FakeScheduler, while
 * listings and started programs finish in real time and are awaited through signals. A listing
 * runs off the test's thread, which is why FakeCatalog can block one while the test goes on. The
 * run tests use a real .desktop file, or small catalogs with one fixed entry.
 */
#include "fake_scheduler.h"
#include "platform/application_catalog.h"
#include "platform/linux/desktop_entry_catalog.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"

#include <QFile>
#include <QMutex>
#include <atomic>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Answers with the names it holds; `gate` can hold a listing until the test lets it go.
class FakeCatalog final : public ApplicationCatalog {
public:
    Listing list() const override
    {
        // `holding` is read once on entry. Clearing it lets later listings through, but one
        // already waiting needs a gate.release(). The wait comes before the mutex, so a held
        // listing does not keep it locked.
        if (holding)
            gate.acquire();
        QMutexLocker lock(&mutex);
        // Counted after the gate, so a held listing does not show in `calls` until it is let go.
        ++calls;
        Listing l;
        l.ok = ok;
        l.error = ok ? QString() : QStringLiteral("disk on fire");
        for (const QString& n : names)
            l.applications.append({n, {QStringLiteral("/bin/true")}, n});
        return l;
    }
    mutable QMutex mutex;
    mutable QSemaphore gate;
    mutable std::atomic<int> calls = 0;
    std::atomic<bool> holding = false;
    bool ok = true;
    QStringList names;
};

bool waitForListing(ShortcutsManager& m)
{
    // A listing that has already ended sends no further signal, and the spy would wait out its 5 s
    // and report failure.
    if (!m.isLoading())
        return true;
    QSignalSpy spy(&m, &ShortcutsManager::isLoadingChanged);
    return spy.wait(5000);
}

} // namespace

class TestShortcutsManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanNames_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("output");
        // Trimming gives "B", "a", "A", "", "b", "B"; the empty name and the second "B" go.
        // Sorting ignores case and equal names keep their input order, so "a" stays before "A" and
        // "B" before "b".
        QTest::newRow("six lines") << QStringList{"  B", " a ", "A", "", "b", "B "} << QStringList{"a", "A", "B", "b"};
        // U+00A0 and U+2003 are trimmed like plain blanks, and the third name, nothing but blanks,
        // disappears.
        QTest::newRow("tab and unicode spaces trimmed")
            << QStringList{"\tMail  ", "\u00a0Notes\u2003", " \t "} << QStringList{"Mail", "Notes"};
        QTest::newRow("line breaks kept") << QStringList{"Edit\r", "Two\nLines"} << QStringList{"Edit\r", "Two\nLines"};
        // The same word spelled with one code point for the accented letter and with "e" plus a
        // combining accent. They count as one name, and the first spelling is kept.
        QTest::newRow("canonical duplicates merge")
            << QStringList{QString::fromUtf8("Caf\xc3\xa9"), QString::fromUtf8("Cafe\xcc\x81")}
            << QStringList{QString::fromUtf8("Caf\xc3\xa9")};
        QTest::newRow("case differs: both kept, first first") << QStringList{"backup", "Backup"}
                                                              << QStringList{"backup", "Backup"};
    }
    void cleanNames()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, output);
        QCOMPARE(ShortcutsManager::cleanNames(input, QLocale(QLocale::English, QLocale::UnitedStates)), output);
    }

    void gateIsMonotonicAndDropsOverlaps()
    {
        FakeScheduler clock;
        auto catalog = std::make_shared<FakeCatalog>();
        catalog->names = {"Zed", "Alpha"};
        ShortcutsManager m(catalog, clock, QLocale(QLocale::English));
        QSignalSpy loaded(&m, &ShortcutsManager::isLoadedChanged);

        // A forced refresh ignores the pause between listings; refresh(false) respects it.
        m.refresh(true);
        QVERIFY(m.inFlight() && m.isLoading());
        QVERIFY(waitForListing(m));
        QCOMPARE(m.shortcuts(), (QStringList{"Alpha", "Zed"}));
        QVERIFY(m.isLoaded() && !m.inFlight());
        QCOMPARE(loaded.count(), 1);

        // The clock stood still during the listing, so this is 1.9 s after it: too early. The next
        // step makes it 2.0 s, and the limit itself already counts as long enough.
        clock.advance(1.9);
        m.refresh(false);
        QVERIFY(!m.inFlight());
        clock.advance(0.1);
        m.refresh(false);
        QVERIFY(m.inFlight());
        QVERIFY(waitForListing(m));
        // The first forced listing and the one at 2.0 s; the try at 1.9 s never reached the
        // catalog.
        QCOMPARE(catalog->calls, 2);

        // A forced refresh during a listing is dropped, not remembered.
        catalog->holding = true;
        m.refresh(true);
        m.refresh(true);
        catalog->holding = false;
        // Frees a listing that is already waiting at the gate, which clearing `holding` does not
        // do.
        catalog->gate.release();
        QVERIFY(waitForListing(m));
        QVERIFY(!m.inFlight());
        QCOMPARE(catalog->calls, 3);
    }

    void failedOrSlowListingKeepsTheNames()
    {
        FakeScheduler clock;
        auto catalog = std::make_shared<FakeCatalog>();
        catalog->names = {"Mail"};
        ShortcutsManager m(catalog, clock, QLocale(QLocale::English));
        m.refresh(true);
        QVERIFY(waitForListing(m));

        catalog->ok = false;
        // Emptied together with the failure, so a manager that took over the failed answer would
        // lose "Mail" and be noticed.
        catalog->names = {};
        m.refresh(true);
        QVERIFY(waitForListing(m));
        QCOMPARE(m.shortcuts(), QStringList{"Mail"});
        QVERIFY(m.errorText().contains("disk on fire"));

        // Held past the bound: the flags clear, the late answer is ignored.
        catalog->ok = true;
        catalog->names = {"Late"};
        catalog->holding = true;
        m.refresh(true);
        // Only virtual time passes here; the held listing is still blocked in the catalog when the
        // manager gives up on it.
        clock.advance(ShortcutsManager::listingTimeout);
        QVERIFY(!m.inFlight() && !m.isLoading());
        QVERIFY(m.errorText().contains("longer than"));
        // Attached after the timeout to count what is published from here on. Just one change is
        // allowed, from "Mail" to "Fresh"; taking the late answer as well would make it two.
        QSignalSpy names(&m, &ShortcutsManager::shortcutsChanged);
        catalog->gate.release();
        // A later listing goes through, so the late one has answered before it.
        catalog->holding = false;
        catalog->names = {"Fresh"};
        m.refresh(true);
        QVERIFY(waitForListing(m));
        QCOMPARE(m.shortcuts(), QStringList{"Fresh"});
        QCOMPARE(names.count(), 1);
        QVERIFY(m.errorText().isEmpty());
    }

    void runGivesTheEntryItsExactArgv()
    {
        QTemporaryDir tmp;
        const QString recorder = tmp.path() + "/recorder";
        {
            // The block closes the file, so the script is fully written and no longer open for
            // writing when it is started.
            QFile f(recorder);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each argument is written with a NUL after it, which keeps blanks and line breaks
            // inside arguments intact. The rename at the end means that the record, once it
            // exists, is complete.
            f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$TARVIK_RECORD\".part\n"
                    "mv \"$TARVIK_RECORD\".part \"$TARVIK_RECORD\"\n");
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString record = tmp.path() + "/argv";
        // Set before the run, since the started program takes the path from the environment it
        // inherits.
        qputenv("TARVIK_RECORD", QFile::encodeName(record));
        QDir().mkpath(tmp.path() + "/data/applications");
        QFile e(tmp.path() + "/data/applications/rec.desktop");
        QVERIFY(e.open(QIODevice::WriteOnly));
        // Quoted parts stay one argument without their quotes, and no shell expands $(...) or the
        // backticks. %U vanishes as no files are passed, 100%% becomes 100%, and "%c" becomes the
        // entry's name, "Make GIF".
        e.write("[Desktop Entry]\nType=Application\nName=Make GIF\nExec=" + QFile::encodeName(recorder)
                + " \"a b\" '$(touch x)' `id` %U 100%% \"%c\" -x --help\n");
        e.close();

        FakeScheduler clock;
        auto catalog = std::make_shared<linux_platform::DesktopEntryCatalog>(
            QList<QByteArray>{QFile::encodeName(tmp.path() + "/data")});
        ShortcutsManager m(catalog, clock, QLocale(QLocale::English));
        QSignalSpy done(&m, &ShortcutsManager::runFinished);
        m.run("Make GIF");
        QVERIFY(done.wait(5000));
        QCOMPARE(done.at(0).at(1).toString(), QString());
        // The script writes the record in its own time, so it may appear only after runFinished.
        QTRY_VERIFY(QFile::exists(record));
        QFile r(record);
        QVERIFY(r.open(QIODevice::ReadOnly));
        QList<QByteArray> args = r.readAll().split('\0');
        // The record ends with a NUL, so split() yields an empty last piece that is not an
        // argument.
        args.removeLast();
        QCOMPARE(args, (QList<QByteArray>{"a b", "$(touch x)", "`id`", "100%", "Make GIF", "-x", "--help"}));
        QVERIFY(!QFile::exists(tmp.path() + "/x"));
    }

    void runFailuresNameTheShortcutAndReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing program") << "Broken" << QStringList{"/nonexistent/tarvik-program"} << "tarvik-program";
        QTest::newRow("not executable") << "Broken" << QStringList{"/etc/hostname"} << "/etc/hostname";
        // The catalog below knows only "Broken", so the lookup by name fails and /bin/true is
        // never started.
        QTest::newRow("no such application") << "Nobody" << QStringList{"/bin/true"} << "no application";
    }
    void runFailuresNameTheShortcutAndReason()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, argv);
        QFETCH(QString, reason);
        FakeScheduler clock;
        struct OneApp final : ApplicationCatalog {
            QStringList argv;
            Listing list() const override { return {true, {{"Broken", argv, "broken.desktop"}}, {}}; }
        };
        auto catalog = std::make_shared<OneApp>();
        catalog->argv = argv;
        ShortcutsManager m(catalog, clock, QLocale(QLocale::English));
        QSignalSpy done(&m, &ShortcutsManager::runFinished);
        // Has to be set before run(). The test also fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not start \"" + name + "\""));
        m.run(name);
        QVERIFY(done.wait(5000));
        QVERIFY2(m.errorText().contains(name) && m.errorText().contains(reason), qPrintable(m.errorText()));
    }

    void aRunThatNeverEndsBlocksNothing()
    {
        FakeScheduler clock;
        struct Sleeper final : ApplicationCatalog {
            Listing list() const override { return {true, {{"Sleep", {"/bin/sleep", "5"}, "s.desktop"}}, {}}; }
        };
        ShortcutsManager m(std::make_shared<Sleeper>(), clock, QLocale(QLocale::English));
        QSignalSpy done(&m, &ShortcutsManager::runFinished);
        m.run("Sleep");
        // The second run starts while the first program may still be sleeping; running the same
        // entry twice is allowed and each run reports for itself.
        m.run("Sleep");
        QVERIFY(done.wait(5000));
        // wait() returns at the first signal, so the second may still be on its way.
        QTRY_COMPARE(done.count(), 2);
        m.refresh(true);
        QVERIFY(waitForListing(m));
        QCOMPARE(m.shortcuts(), QStringList{"Sleep"});
    }
};

TARVIK_TEST_GUILESS_MAIN(TestShortcutsManager)
#include "test_shortcuts_manager.moc"
