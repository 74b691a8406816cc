// Launch at login through an XDG autostart entry, in a private configuration folder: the
// Exec quoting read back by our reader and by the desktop's launcher, hiding a system-wide
// entry, and failures that never show as on.
#include "platform/linux/desktop_entry.h"
#include "platform/linux/xdg_autostart_login_item.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
using namespace tarvik::linux_platform;
namespace fs = std::filesystem;

namespace {
// Turns the name into the bytes the file system uses; readAll() and writeFile() go the other way
// with decodeName().
fs::path asPath(const QString& s)
{
    return fs::path(QFile::encodeName(s).toStdString());
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const fs::path& p)
{
    QFile f(QFile::decodeName(QByteArray::fromStdString(p.native())));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, since opening a QFile does not. It has to return void, because a
// failing QVERIFY leaves by a plain return.
void writeFile(const fs::path& p, const QByteArray& text)
{
    fs::create_directories(p.parent_path());
    QFile f(QFile::decodeName(QByteArray::fromStdString(p.native())));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Merges both output channels into the returned text, so that a failed check can print what the
// tool complained about. A crash gives -1 through exitCode.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// Where the program under test lives: only compared, never run.
const QByteArray kProgram = "/opt/Tarvik Apps/tarvik";
} // namespace

// The tests share one temporary folder and one paths_, which init() brings back to a known state.
// They put entries there by hand or through XdgAutostartLoginItem and then ask it what is
// registered.
class XdgAutostartTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    XdgAutostartLoginItem::Paths paths_;

    fs::path userEntry() const { return paths_.configHome / "autostart" / "tarvik.desktop"; }
    // The first of the two system folders; effectiveEntryDecides() uses the last one instead.
    fs::path systemEntry() const { return paths_.configDirs.front() / "autostart" / "tarvik.desktop"; }

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir_.isValid());
        // dir_ lives as long as the test object, so what the previous test or data row left is
        // removed here. This takes the folder itself away too, so it has to be made again.
        fs::remove_all(asPath(dir_.path()));
        fs::create_directories(asPath(dir_.path()));
        // These folders are only named, not made: a test starts with no entry, and writing one has
        // to cope with a missing folder.
        paths_.configHome = asPath(dir_.filePath("config"));
        paths_.configDirs = {asPath(dir_.filePath("xdg-a")), asPath(dir_.filePath("xdg-b"))};
        // Set again each time because failuresNeverShowAsOn() puts other paths in its place.
        paths_.program = kProgram;
    }

    // A path with each character the quoting has to care for: written into an entry, read
    // back by our reader as that path, and started by the desktop's launcher.
    // GLib looks for the program before it reads "%%" as '%', so its launcher cannot start
    // a path holding '%' from any entry; our reader still reads such an entry right.
    void execQuotingRoundTrips_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("glibLaunches");
        QTest::newRow("plain") << "plain" << true;
        QTest::newRow("space") << "two words" << true;
        QTest::newRow("percent") << "100% sure" << false;
        QTest::newRow("double quote") << "say \"hi\"" << true;
        QTest::newRow("dollar") << "cost$HOME" << true;
        QTest::newRow("backtick") << "tick`date`" << true;
        QTest::newRow("backslash") << "back\\slash" << true;
        QTest::newRow("single quote and more") << "it's (a) <b> & c; ~ * ? #" << true;
        QTest::newRow("non-ASCII") << "Ünïcødé 日本" << true;
        // %f and %U are field codes in an Exec line, where a launcher puts a file or URLs in their
        // place. Here they are part of the path and have to stay as they are.
        QTest::newRow("field code look-alike") << "%f %U" << false;
    }
    void execQuotingRoundTrips()
    {
        QFETCH(QString, folder);
        QFETCH(bool, glibLaunches);
        // The file name holds a space as well, so even the "plain" row needs quoting.
        const QString script = dir_.filePath(folder + "/run me");
        QVERIFY(QDir().mkpath(QFileInfo(script).path()));
        {
            // The block closes the file at its end, which writes out the buffered text before the
            // script is launched.
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // $0 is the path the script was started by, so the marker appears beside it only if
            // the launcher found this very file. The quotes keep a path with spaces in one piece.
            f.write("#!/bin/sh\necho started > \"$0.ran\"\n");
        }
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const std::optional<QByteArray> text = desktop_entry::autostartEntry(QFile::encodeName(script));
        QVERIFY(text);
        const auto entry = desktop_entry::parse(*text);
        QVERIFY(entry);
        // Two layers come off in the reverse of the order they were put on: first the escapes of a
        // desktop file string, then the quoting of Exec. A backslash in the path is escaped by
        // both, so it comes back single only this way round. The result has to be one argument,
        // whatever spaces the path holds.
        QCOMPARE(*desktop_entry::splitExec(desktop_entry::unescapeString(entry->value("Exec"))), QStringList{script});
        QVERIFY(desktop_entry::startsProgram(*entry, script));

        if (!glibLaunches)
            return;
        const QString file = dir_.filePath("entry.desktop");
        writeFile(asPath(file), *text);
        int code = -1;
        const QString out = run("gio", {"launch", file}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        // The launcher need not wait for the script it started, so the marker may appear a little
        // after gio has ended.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(script + ".ran"), 10000);
    }

    // The path in paths_.program holds a space, so the validator sees a quoted Exec line.
    void writtenEntryValidates()
    {
        QString error;
        QVERIFY(XdgAutostartLoginItem::write(paths_, true, &error));
        int code = -1;
        const QString out = run("desktop-file-validate", {QFile::decodeName(QByteArray::fromStdString(userEntry().native()))},
                                &code);
        // Hints and warnings of the validator pass; a failing exit code or the word "error" does
        // not.
        QVERIFY2(code == 0 && !out.contains("error"), qPrintable(out));
    }

    // Off removes the user's entry, unless a system entry of the name would start the
    // program anyway: then the user's entry hides it.
    void offHidesASystemEntry()
    {
        QString error;
        QVERIFY(XdgAutostartLoginItem::write(paths_, true, &error));
        QVERIFY(XdgAutostartLoginItem::readRegistered(paths_));
        QVERIFY(XdgAutostartLoginItem::write(paths_, false, &error));
        // No system entry exists yet, so switching off leaves no file behind.
        QVERIFY(!fs::exists(userEntry()));
        QVERIFY(!XdgAutostartLoginItem::readRegistered(paths_));

        // The system entry starts the same program, which counts as registered although the user
        // has no entry.
        writeFile(systemEntry(), *desktop_entry::autostartEntry(paths_.program));
        QVERIFY(XdgAutostartLoginItem::readRegistered(paths_));
        QVERIFY(XdgAutostartLoginItem::write(paths_, false, &error));
        // The line breaks on both sides make this match a whole line, not a part of another key or
        // value. The user's entry has the file name of the system one, and that is how it hides
        // it.
        QVERIFY(readAll(userEntry()).contains("\nHidden=true\n"));
        QVERIFY(!XdgAutostartLoginItem::readRegistered(paths_));
        QVERIFY(XdgAutostartLoginItem::write(paths_, true, &error));
        // Switching on has to replace the hiding entry; a Hidden line left in it would keep the
        // program off.
        QVERIFY(!readAll(userEntry()).contains("Hidden"));
        QVERIFY(XdgAutostartLoginItem::readRegistered(paths_));
    }

    // A user's entry decides alone wherever there is one: hidden, or starting another program, it
    // gives off even though the system entry would start ours. The system entry counts only when
    // the user has none.
    void effectiveEntryDecides_data()
    {
        QTest::addColumn<QByteArray>("user");   // empty: none
        QTest::addColumn<QByteArray>("system"); // empty: none
        QTest::addColumn<bool>("registered");
        const QByteArray program = "Exec=\"" + kProgram + "\"\n";
        const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Tarvik\n" + program;
        QTest::newRow("none") << QByteArray() << QByteArray() << false;
        QTest::newRow("ours") << ours << QByteArray() << true;
        QTest::newRow("system only") << QByteArray() << ours << true;
        QTest::newRow("hidden over system") << ours + "Hidden=true\n" << ours << false;
        QTest::newRow("switched off") << ours + "X-GNOME-Autostart-enabled=false\n" << QByteArray() << false;
        QTest::newRow("another program") << QByteArray("[Desktop Entry]\nType=Application\nName=Tarvik\nExec=/usr/bin/true\n")
                                         << ours << false;
        QTest::newRow("not an application") << QByteArray("[Desktop Entry]\nType=Link\nName=Tarvik\n" + program)
                                            << QByteArray() << false;
        // mid(16) cuts off "[Desktop Entry]" and its line break, 15 + 1 characters, so that the
        // keys of our entry land in the group [Other].
        QTest::newRow("other group first") << QByteArray("[Other]\nA=b\n" + ours.mid(16)) << QByteArray() << false;
        // The bytes ff and fe never occur in UTF-8. They stand in a comment, yet the whole entry
        // counts for nothing.
        QTest::newRow("not UTF-8") << QByteArray(ours + "Comment=\xff\xfe\n") << QByteArray() << false;
        QTest::newRow("unterminated quote") << QByteArray("[Desktop Entry]\nType=Application\nExec=\"" + kProgram + "\n")
                                            << QByteArray() << false;
    }
    void effectiveEntryDecides()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, system);
        QFETCH(bool, registered);
        if (!user.isEmpty())
            writeFile(userEntry(), user);
        // Goes into the last system folder, so the reader has to search on past the first, which
        // has no entry.
        if (!system.isEmpty())
            writeFile(paths_.configDirs.back() / "autostart" / "tarvik.desktop", system);
        QCOMPARE(XdgAutostartLoginItem::readRegistered(paths_), registered);
    }

    // A registration that cannot be made shows off, says why once, and leaves no file.
    void failuresNeverShowAsOn_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("fileInTheWay");
        // An empty program keeps the path that init() has set, so these two rows fail because of
        // the folder alone.
        QTest::newRow("read-only folder") << QByteArray() << true << false;
        QTest::newRow("a file where the folder goes") << QByteArray() << false << true;
        // In UTF-8 the byte e9 opens a sequence of three bytes, which the "s" after it cannot
        // continue.
        QTest::newRow("path not UTF-8") << QByteArray("/opt/t\xe9st/tarvik") << false << false;
        QTest::newRow("line break in path") << QByteArray("/opt/two\nlines/tarvik") << false << false;
    }
    void failuresNeverShowAsOn()
    {
        QFETCH(QByteArray, program);
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, fileInTheWay);
        if (!program.isEmpty())
            paths_.program = program;
        // A plain file takes the name of the autostart folder, so the folder cannot be made.
        if (fileInTheWay)
            writeFile(paths_.configHome / "autostart", "not a folder");
        if (readOnlyFolder) {
            if (::geteuid() == 0)
                QSKIP("permissions do not hold for root");
            fs::create_directories(paths_.configHome / "autostart");
            // Without write permission nothing can be created in the folder, while read permission
            // still lets the check at the end list it.
            fs::permissions(paths_.configHome / "autostart", fs::perms::owner_read | fs::perms::owner_exec);
        }
        XdgAutostartLoginItem item(paths_);
        QSignalSpy registered(&item, &LoginItem::registeredChanged);
        // Has to come before the call that logs the warning. If the warning never comes, the test
        // fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^launch at login not switched on: "));
        item.setRegistered(true);
        // The change is still under way when setRegistered() returns; the next line turns the
        // event loop until it has ended.
        QVERIFY(item.isBusy());
        QTRY_VERIFY(!item.isBusy());
        QVERIFY(!item.isRegistered());
        // No signal at all means that the item did not show on even for a moment before the
        // failure.
        QCOMPARE(registered.count(), 0);
        if (!fileInTheWay)
            QVERIFY(!fs::exists(userEntry()));
        if (readOnlyFolder) {
            std::error_code ec;
            // Looks at the whole folder, not just at userEntry(), so a file left under another
            // name would be found as well.
            QVERIFY(fs::directory_iterator(paths_.configHome / "autostart", ec) == fs::directory_iterator());
            fs::permissions(paths_.configHome / "autostart", fs::perms::owner_all);
        }
    }

    void flipsAreReadBack()
    {
        XdgAutostartLoginItem item(paths_);
        QSignalSpy registered(&item, &LoginItem::registeredChanged);
        item.setRegistered(true);
        QTRY_VERIFY(item.isRegistered());
        // By the time the new state shows, the item is no longer busy, so the next flip can be
        // asked for at once.
        QVERIFY(!item.isBusy());
        item.setRegistered(false);
        QTRY_VERIFY(!item.isRegistered());
        item.refresh();
        QTRY_VERIFY(!item.isBusy());
        // One signal for on and one for off; the refresh() finds the state unchanged and adds
        // none.
        QCOMPARE(registered.count(), 2);
    }
};

TARVIK_TEST_GUILESS_MAIN(XdgAutostartTest)
#include "test_xdg_autostart_login_item.moc"
