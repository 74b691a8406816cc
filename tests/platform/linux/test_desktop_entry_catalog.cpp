/*
 * Checks how DesktopEntryCatalog turns desktop entry files into a list of applications that can be
 * started. The table tests call execArgv() directly, to see how one Exec line becomes an argument
 * list or is refused. The listing tests write real files under "applications" folders in a
 * temporary tree, run list() over them and compare names, ids and order. initTestCase() has to run
 * before them, because the desktop name and language it sets decide which entries are shown and
 * which name is used.
 */
#include "platform/linux/desktop_entry_catalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using tarvik::linux_platform::DesktopEntryCatalog;

namespace {

void writeEntry(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The extra text lands after Exec inside the same group, so a test can add keys such as NoDisplay
// or a translated name to an otherwise valid entry.
QByteArray entry(const QByteArray& name, const QByteArray& extra = {}, const QByteArray& exec = "true")
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

// Keeps the listing's order, so comparing the names checks the order as well.
QStringList names(const tarvik::ApplicationCatalog::Listing& listing)
{
    QStringList out;
    for (const auto& app : listing.applications)
        out << app.name;
    return out;
}

} // namespace

class TestDesktopEntryCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // OnlyShowIn and NotShowIn are matched against this name. The language variables are fixed
        // as well, so that Name[de] wins whatever locale the machine has.
        qputenv("XDG_CURRENT_DESKTOP", "Tarvikdesk");
        qputenv("LANGUAGE", "de");
        qputenv("LC_ALL", "de_DE.UTF-8");
    }

    void execArgv_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QStringList>("argv");
        QTest::newRow("double quotes keep spaces") << "rec \"a b\" c" << false << QStringList{"rec", "a b", "c"};
        QTest::newRow("single quotes") << "rec 'it\"s'" << false << QStringList{"rec", "it\"s"};
        // No shell is involved: the text is split at its spaces and the special characters reach
        // the program unchanged.
        QTest::newRow("command substitution stays text") << "rec $(touch x) `id`" << false
                                                         << QStringList{"rec", "$(touch", "x)", "`id`"};
        QTest::newRow("quoted substitution is one argument") << "rec \"$(touch x)\"" << false
                                                             << QStringList{"rec", "$(touch x)"};
        // Without files to pass, these codes leave no argument at all, not an empty one.
        QTest::newRow("file list codes vanish") << "rec %U --x %f" << false << QStringList{"rec", "--x"};
        // The result of an escape is not expanded again: "%%c" gives "%c", not the application's
        // name.
        QTest::newRow("percent escape") << "rec 100%% %%c" << false << QStringList{"rec", "100%", "%c"};
        // Codes are filled in after the split, so the space in "My App" does not start a new
        // argument.
        QTest::newRow("name with spaces stays one argument") << "rec --title=%c %c" << false
                                                             << QStringList{"rec", "--title=My App", "My App"};
        QTest::newRow("icon code") << "rec %i" << false << QStringList{"rec", "--icon", "app-icon"};
        QTest::newRow("entry path code") << "rec %k" << false << QStringList{"rec", "/e/my.desktop"};
        QTest::newRow("leading dash passes as is") << "rec -x --help" << false << QStringList{"rec", "-x", "--help"};
        QTest::newRow("terminal") << "rec a" << true << QStringList{"x-terminal-emulator", "-e", "rec", "a"};
    }
    void execArgv()
    {
        QFETCH(QString, exec);
        QFETCH(bool, terminal);
        QFETCH(QStringList, argv);
        QCOMPARE(DesktopEntryCatalog::execArgv(exec, "My App", "app-icon", "/e/my.desktop", terminal), argv);
    }

    void execArgvRejectsWhatCannotRun_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::newRow("open quote") << "rec \"a b";
        QTest::newRow("empty") << "";
        // Once the code is dropped no program is left, so the answer is nullopt and not an empty
        // list.
        QTest::newRow("only a file code") << "%U";
    }
    void execArgvRejectsWhatCannotRun()
    {
        QFETCH(QString, exec);
        QCOMPARE(DesktopEntryCatalog::execArgv(exec, "n", {}, {}, false), std::nullopt);
    }

    void listsShownEntriesFirstIdWins()
    {
        QTemporaryDir tmp;
        const QString home = tmp.path() + "/home/applications/";
        const QString sys = tmp.path() + "/sys/applications/";
        writeEntry(home + "editor.desktop", entry("Home Editor"));
        writeEntry(sys + "editor.desktop", entry("System Editor"));
        // A hidden entry is not shown but still claims its id, so the entry of the same name in
        // the later folder stays masked.
        writeEntry(home + "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=true\nHidden=true\n");
        writeEntry(sys + "gone.desktop", entry("Masked"));
        writeEntry(sys + "nodisplay.desktop", entry("Invisible", "NoDisplay=true\n"));
        writeEntry(sys + "onlyother.desktop", entry("Other Desk", "OnlyShowIn=Otherdesk;\n"));
        writeEntry(sys + "onlyhere.desktop", entry("Here", "OnlyShowIn=Tarvikdesk;\n"));
        writeEntry(sys + "nothere.desktop", entry("Not Here", "NotShowIn=Tarvikdesk;\n"));
        writeEntry(sys + "tryexec.desktop", entry("Missing Binary", "TryExec=/nonexistent/tarvik-binary\n"));
        writeEntry(sys + "link.desktop", "[Desktop Entry]\nType=Link\nName=A Link\nURL=https://example.org\n");
        writeEntry(sys + "vendor/sub.desktop", entry("Nested"));
        writeEntry(sys + "localized.desktop", entry("Plain", "Name[de]=Lokal\n"));
        writeEntry(sys + "openquote.desktop", entry("Open Quote", {}, "rec \"a b"));
        writeEntry(sys + "badutf8.desktop", entry("Bad \xff\xfe"));
        // The padding is a single comment line, so the size alone is what keeps this entry out.
        writeEntry(sys + "huge.desktop", entry("Huge", QByteArray(10 * 1024 * 1024, '#')));
        writeEntry(sys + "notes.txt", entry("Not An Entry"));
        // Opening a pipe without a writer for reading would normally block, so the listing must
        // skip it to finish at all. The link below points to itself and cannot be resolved.
        QVERIFY(::mkfifo(QFile::encodeName(sys + "fifo.desktop").constData(), 0600) == 0);
        QVERIFY(::symlink("loop.desktop", QFile::encodeName(sys + "loop.desktop").constData()) == 0);

        // Folders are given in order of precedence. The last one does not exist, which must not
        // fail the listing.
        DesktopEntryCatalog catalog({QFile::encodeName(tmp.path() + "/home"), QFile::encodeName(tmp.path() + "/sys"),
                                     QFile::encodeName(tmp.path() + "/absent")});
        const auto listing = catalog.list();
        QVERIFY(listing.ok);
        // Home comes first; the system entries then follow by file name (localized, onlyhere,
        // vendor), not by shown name, which would put "Here" before "Lokal".
        QCOMPARE(names(listing), (QStringList{"Home Editor", "Lokal", "Here", "Nested"}));
        // The subfolder becomes part of the id, with a dash in place of the slash.
        QCOMPARE(listing.applications.at(3).id, QStringLiteral("vendor-sub.desktop"));
        QCOMPARE(listing.applications.at(0).argv, QStringList{"true"});
    }

    void unreadableFolderFailsTheListing()
    {
        // Root can read the folder whatever its mode, so the failure could not be produced.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind root");
        QTemporaryDir tmp;
        writeEntry(tmp.path() + "/d/applications/a.desktop", entry("A"));
        const QByteArray folder = QFile::encodeName(tmp.path() + "/d/applications");
        ::chmod(folder.constData(), 0);
        // The result is checked only after the mode is restored: a failing check returns at once
        // and would leave a folder the temporary directory cannot clear.
        const auto listing = DesktopEntryCatalog({QFile::encodeName(tmp.path() + "/d")}).list();
        ::chmod(folder.constData(), 0700);
        QVERIFY(!listing.ok);
        QVERIFY(!listing.error.isEmpty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestDesktopEntryCatalog)
#include "test_desktop_entry_catalog.moc"
