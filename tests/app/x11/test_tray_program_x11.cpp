// The real program on a real X server with private folders: another program drops files
// from the temporary folder onto the notch. The tray keeps what can be kept (byte names,
// holes of sparse files), names what it skipped, and no staging copy outlives its use.
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;

namespace {

// Milliseconds, and the bound of one wait rather than of a whole test: the drop loop below can use
// it up to three times. The polling waits end as soon as their condition holds.
constexpr int kTrayTimeout = 20000;
// 536870912 bytes, the apparent size only: four bytes are ever written to the file, so it takes
// hardly any disk space.
constexpr qint64 kSparseSize = 512LL << 20;
// The space after \xe9 also ends the hex escape. The name stays a QByteArray because the lone byte
// is not valid UTF-8 and could be lost in a QString.
const QByteArray kByteName("caf\xe9 menu.txt"); // Latin-1, not UTF-8

// True only if xdotool ended by itself in time with exit code 0, so a command that fails or hangs
// counts as false.
bool trayXdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(kTrayTimeout) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString number(int n)
{
    return QString::number(n);
}

// Encodes the raw bytes and leaves the slashes alone, so the Latin-1 name becomes
// caf%E9%20menu.txt. The result is pure ASCII and can be compared as a QString without losing the
// odd byte.
QString fileUrl(const QByteArray& path)
{
    return QString::fromLatin1("file://" + path.toPercentEncoding("/"));
}

// The urls in the order the state file lists them. A file that is missing or does not parse gives
// an empty list, just like an empty tray, so callers can poll while the program is still starting
// or writing.
QStringList urlsListed(const QString& stateFile)
{
    QFile f(stateFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList urls;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
        urls << v.toObject().value(QLatin1String("url")).toString();
    return urls;
}

QStringList temporaryFolders(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("TemporaryDirectory.*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// Both tests share one home folder and one process object, and run in the order they are declared:
// the second starts from the tray state the first has left on disk.
class TrayProgramTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QProcess program_;
    // What the program wrote to stderr since the latest launch(); it grows only while the event
    // loop runs or a QProcess wait reads the pipe.
    QByteArray log_;

    QString path(const QString& relative) const { return home_.filePath(relative); }
    QByteArray bytes(const QString& relative) const { return QFile::encodeName(path(relative)); }
    QString trayFiles() const { return path("data/Tarvik/TrayFiles"); }
    QString stateFile() const { return path("data/Tarvik/tray_state.json"); }

    void launch()
    {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("HOME", path("home"));
        e.insert("XDG_CONFIG_HOME", path("config"));
        e.insert("XDG_DATA_HOME", path("data"));
        e.insert("XDG_CACHE_HOME", path("cache"));
        e.insert("XDG_RUNTIME_DIR", path("run"));
        e.insert("XDG_DATA_DIRS", path("share"));
        e.insert("TMPDIR", path("tmp"));
        // The socket file is the sign that the program is up. One left by an earlier run would end
        // the wait below at once, before the new process is ready.
        QFile::remove(path("run/tarvik.socket"));
        log_.clear();
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("run/tarvik.socket")), kTrayTimeout);
    }

    // An unhandled SIGTERM would be reported as CrashExit, so these checks also require the
    // program to catch the signal and shut down in order.
    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(kTrayTimeout));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }

    // Presses in the peer's window (at (40, 400), 240 by 200) and carries the drag onto the
    // notch in steps, each ending with a one-pixel relative move as a mouse's motion does.
    bool dragOntoTheNotch()
    {
        // The middle of the peer's window: 40 + 240 / 2 and 400 + 200 / 2.
        const QPoint grab(160, 500);
        const QPoint notch(QGuiApplication::primaryScreen()->geometry().center().x(), 3);
        if (!trayXdotool({"mousemove", number(grab.x()), number(grab.y()), "mousedown", "1"}))
            return false;
        for (int i = 1; i <= 10; ++i) {
            // One pixel short on the left, which the relative move makes up: at i = 10 the pointer
            // goes to notch - (1, 0) and then lands exactly on the notch.
            const QPoint p = grab + (notch - grab) * i / 10 - QPoint(1, 0);
            if (!trayXdotool({"mousemove", number(p.x()), number(p.y()), "mousemove_relative", "1", "0"}))
                return false;
            QTest::qWait(60);
        }
        QTest::qWait(300);
        return trayXdotool({"mouseup", "1"});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        for (const char* dir : {"home", "config/Tarvik", "data", "cache", "run", "share", "tmp/proj"})
            QVERIFY(QDir(home_.path()).mkpath(dir));
        // Owner-only access, as the XDG specification demands of a runtime directory.
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });
        UserDefaults store(path("config/Tarvik/settings.json"));
        store.setObject("intro", false);
        // The program is another process and reads the settings from disk, so they must be written
        // out before the first launch().
        QVERIFY(store.flush());
    }

    void cleanupTestCase()
    {
        // Names that are not UTF-8 are beyond what the temporary folder's clean-up removes.
        ::unlink(bytes("tmp/") + kByteName);
        ::unlink(QFile::encodeName(trayFiles()) + "/" + kByteName);
        // A drag that failed halfway may have left the button held down on the server.
        trayXdotool({"mouseup", "1"});
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(kTrayTimeout);
        }
    }

    void aDropTakesWhatCanBeTakenWithoutStaging()
    {
        const auto write = [](const QByteArray& file, const QByteArray& content) {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size() && ::close(fd) == 0;
        };
        QVERIFY(write(bytes("tmp/notes.txt"), "notes"));
        QVERIFY(write(bytes("tmp/") + kByteName, "a name in Latin-1"));
        QVERIFY(write(bytes("tmp/proj/a.txt"), "a"));
        // One pipe is dropped by itself and one lies inside a dropped folder, so skipping is
        // tested at both levels.
        QCOMPARE(::mkfifo(bytes("tmp/pipe").constData(), 0600), 0);
        QCOMPARE(::mkfifo(bytes("tmp/proj/inner-pipe").constData(), 0600), 0);
        {
            const int fd = ::open(bytes("tmp/disk.img").constData(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            // Sets the length without allocating data. The four bytes written next at offset
            // 268435456 leave a hole on either side.
            QCOMPARE(::ftruncate(fd, kSparseSize), 0);
            QCOMPARE(::pwrite(fd, "data", 4, kSparseSize / 2), ssize_t(4));
            ::close(fd);
        }
        launch();

        QProcess peer;
        // The pipe comes second, between files that can be kept, so the drop must go on after
        // skipping it.
        peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/window_peer"),
                   {QStringLiteral("drag-uris"), fileUrl(bytes("tmp/notes.txt")), fileUrl(bytes("tmp/pipe")),
                    fileUrl(bytes("tmp/proj")), fileUrl(bytes("tmp/") + kByteName), fileUrl(bytes("tmp/disk.img"))});
        QVERIFY(peer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(trayXdotool({"search", "--sync", "--name", "drag-peer"}), kTrayTimeout);
        // The panel that has just started may miss the first drag.
        for (int attempt = 0; attempt < 3 && urlsListed(stateFile()).isEmpty(); ++attempt) {
            // Repeated only while the tray lists nothing, so a drop that was taken is not made
            // twice.
            QVERIFY(dragOntoTheNotch());
            (void)QTest::qWaitFor([&] { return !urlsListed(stateFile()).isEmpty(); }, kTrayTimeout); // the loop looks
        }
        const QByteArray tray = QFile::encodeName(trayFiles());
        // The order counts too: the dropped order without the pipe, each url now pointing into the
        // tray folder.
        const QStringList expected{fileUrl(tray + "/notes.txt"), fileUrl(tray + "/proj"), fileUrl(tray + "/" + kByteName),
                                   fileUrl(tray + "/disk.img")};
        (void)QTest::qWaitFor([&] { return urlsListed(stateFile()) == expected; }, kTrayTimeout); // compared below
        if (urlsListed(stateFile()) != expected)
            qWarning().noquote() << "listed:" << urlsListed(stateFile()) << "\nthe program said:\n" << log_;
        QCOMPARE(urlsListed(stateFile()), expected);
        peer.kill();
        peer.waitForFinished();

        struct stat st {};
        // Looks the copy up by its raw bytes, so a name converted to UTF-8 on the way would not be
        // found.
        QCOMPARE(::stat((tray + "/" + kByteName).constData(), &st), 0);
        QCOMPARE(qint64(st.st_size), qint64(17));
        QVERIFY(QFile::exists(trayFiles() + "/proj/a.txt"));
        QVERIFY(!QFile::exists(trayFiles() + "/proj/inner-pipe"));
        struct stat source {}, copy {};
        QCOMPARE(::stat(bytes("tmp/disk.img").constData(), &source), 0);
        QCOMPARE(::stat((tray + "/disk.img").constData(), &copy), 0);
        QCOMPARE(copy.st_size, source.st_size);
        // st_blocks counts units of 512 bytes. A copy with its holes filled in would need 1048576
        // of them, far more than the source, though st_size would still match.
        QVERIFY2(copy.st_blocks <= source.st_blocks, qPrintable(QString::number(copy.st_blocks)));
        // What was skipped is said.
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("“pipe”") && log_.contains("inner-pipe"), kTrayTimeout);
        // Files from the temporary folder went straight to the tray.
        QCOMPARE(temporaryFolders(path("run/Tarvik")), QStringList());
        quit();
    }

    // At the next start: staging left by a crash goes, and the tray lists only its own files.
    void leftoversAndForeignEntriesGoAtStart()
    {
        // Still running if the test before stopped at a failed check. It must be down before the
        // state file is edited, or it could write over the edit.
        if (program_.state() == QProcess::Running)
            quit();
        // The name has to match the pattern in temporaryFolders(), or the check at the end would
        // pass without any clean-up.
        QVERIFY(QDir().mkpath(path("run/Tarvik/TemporaryDirectory.Left12")));
        QFile big(path("run/Tarvik/TemporaryDirectory.Left12/big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(1 << 20));
        big.close();
        // Needs the entries of the drop test, so this test cannot run alone. With an empty list it
        // could not show that the tray's own files survive.
        const QStringList before = urlsListed(stateFile());
        QVERIFY(!before.isEmpty());
        {
            QFile f(stateFile());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QJsonArray list = QJsonDocument::fromJson(f.readAll()).array();
            list.append(QJsonObject{{"url", "file:///etc/passwd"}, {"addedAt", "2025-01-31T09:15:00Z"}, {"originalName", "passwd"}});
            f.close();
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The end of the block closes the file, which flushes the list to disk before launch()
            // starts the program.
            f.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
        }
        launch();
        // The file first holds these entries plus the foreign one, so this passes only once the
        // program has rewritten it, with its own entries kept in order.
        QTRY_COMPARE_WITH_TIMEOUT(urlsListed(stateFile()), before, kTrayTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(temporaryFolders(path("run/Tarvik")), QStringList(), kTrayTimeout);
        // launch() emptied the log, so the message comes from this start.
        QVERIFY(log_.contains("outside the tray folder"));
        quit();
    }
};

TARVIK_TEST_MAIN(TrayProgramTest)
#include "test_tray_program_x11.moc"
