// The real program on a real X server with private folders and a kept tray, in both looks: hovering the
// notch opens the Tray page; clicks select and give the panel the keyboard; Return, typed
// text and Return rename on disk; Right and Backspace move and remove; the remove button
// takes one file; a double click runs the default application; Ctrl+C puts the file on
// the clipboard for other programs; Space shows the preview;
// a click in another program ends the selection and the panel's keyboard with it. Ctrl+V
// brings what another program copied: files, an image, text. The sideways wheel scrolls a
// long row; the upright wheel over it leaves it in place. A tile dragged onto another
// program arrives there as the tray copy's URI, as a copy, or with Shift as a move that
// takes the file off the tray.
#include "program_home.h"
#include "xclip_owner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

using tarvik::testing::ProgramHome;
using tarvik::testing::XclipOwner;

namespace {

constexpr int kWait = 20000;

bool trayPageXdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

QString xdotoolOutput(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(kWait);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What the clipboard's owner serves as `type`, read as another program reads it.
QByteArray clipboard(const QString& type)
{
    QProcess p;
    p.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", type});
    p.waitForFinished(kWait);
    return p.readAllStandardOutput();
}

void saveScreen(const QString& name, int height = 300)
{
    const QString folder = qEnvironmentVariable("TARVIK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0, 0, 0, screen->geometry().width(), height).save(folder + QLatin1Char('/') + name + ".png");
}

} // namespace

class TrayPageProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    QProcess program_;
    QByteArray log_;

    QString trayFolder() const { return home_.path("data/Tarvik/TrayFiles"); }
    QString stateFile() const { return home_.path("data/Tarvik/tray_state.json"); }

    QStringList listed() const
    {
        QFile f(stateFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
            names << QUrl(v.toObject().value("url").toString()).fileName();
        return names;
    }

    // The tiles' frames the program wrote last, by file name (global coordinates).
    // `since`: only frames written after that much of the log.
    QHash<QString, QRect> tiles(qsizetype since = 0) const
    {
        QHash<QString, QRect> out;
        static const QRegularExpression line(QStringLiteral("tile: (.+) (-?\\d+),(-?\\d+) (\\d+)x(\\d+)"));
        for (const QString& l : QString::fromUtf8(log_.mid(since)).split('\n')) {
            const auto m = line.match(l);
            if (m.hasMatch())
                out[m.captured(1)] = QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                           m.captured(5).toInt());
        }
        return out;
    }

    bool logged(const QString& text) const { return QString::fromUtf8(log_).contains(text); }

    bool click(QPoint p, int times = 1)
    {
        return trayPageXdotool({"mousemove", QString::number(p.x()), QString::number(p.y())})
               && (QTest::qWait(150), true)
               && trayPageXdotool({"click", "--repeat", QString::number(times), "--delay", "80", "1"});
    }

    // The files a user drops, each on its own so each gets a tile of its own.
    void seed()
    {
        const QStringList names{"alpha.txt", "beta.txt", "gamma.txt", "photo.png", "notes.txt"};
        QDir().mkpath(home_.path("src"));
        for (const QString& n : names) {
            if (n.endsWith(".png")) {
                QImage image(64, 48, QImage::Format_RGB32);
                image.fill(Qt::darkCyan);
                QVERIFY(image.save(home_.path("src/" + n)));
            } else {
                QFile f(home_.path("src/" + n));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(n.toUtf8());
            }
        }
    }

    // The tray kept from an earlier run: the copies in the tray's folder and its state file.
    void keepTray(const QStringList& names)
    {
        QDir(trayFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(trayFolder()));
        QJsonArray records;
        for (const QString& n : names) {
            QVERIFY(QFile::copy(home_.path("src/" + n), trayFolder() + "/" + n));
            records.append(QJsonObject{{"url", QUrl::fromLocalFile(trayFolder() + "/" + n).toString()},
                                       {"addedAt", "2026-01-05T09:00:00Z"},
                                       {"originalName", n}});
        }
        QFile state(stateFile());
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(QJsonDocument(records).toJson());
    }

    // A default application for text files that writes down what it was asked to open.
    void installRecorder()
    {
        const QString script = home_.path("recorder.sh");
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(home_.path("opened.txt")).toUtf8());
        s.close();
        s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(home_.path("data/applications"));
        QFile entry(home_.path("data/applications/tarvik-recorder.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(QString("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %u\nMimeType=text/plain;\n")
                        .arg(script).toUtf8());
        QFile apps(home_.path("config/mimeapps.list"));
        QVERIFY(apps.open(QIODevice::WriteOnly));
        apps.write("[Default Applications]\ntext/plain=tarvik-recorder.desktop\n");
    }

    void launch(bool transluscent)
    {
        if (program_.state() == QProcess::Running)
            quit();
        QFile settings(home_.settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // A record missing a member is not read at all, so every member is written.
        const QJsonObject general{{"alwaysOpenNotchOnHover", false}, {"demoMode", false}, {"disableHaptics", false},
                                  {"enableOnNonNotchScreens", true}, {"handleSize", QJsonArray{184, 8}},
                                  {"lockQZWhenTyping", false}, {"notchHeightFineTune", 0}, {"notchWidthFineTune", 0},
                                  {"preferRoundButtons", true}, {"preferredMediaSource", "systemWide"},
                                  {"preventUnhoverCloseWhenTyping", true}, {"showInFullscreen", "notchedScreens"},
                                  {"transluscent", transluscent}, {"transparentHandle", false}};
        settings.write(QJsonDocument(QJsonObject{{"intro", false}, {"lastVersionNumber", TARVIK_VERSION},
                                                 {"generalSettings", QString::fromUtf8(QJsonDocument(general).toJson(QJsonDocument::Compact))}})
                           .toJson());
        settings.close();
        auto e = home_.environment();
        e.insert("QT_LOGGING_RULES", "tarvik.tray.debug=true");
        log_.clear();
        QFile::remove(home_.socketPath());
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), kWait);
    }

    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(kWait));
    }

    // Hovering the notch of a tray that holds files opens the Tray page.
    void openTrayPage(int files, const QString& look)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        trayPageXdotool({"mousemove", QString::number(screen.center().x()), "600"});
        QTest::qWait(300);
        trayPageXdotool({"mousemove", QString::number(screen.center().x()), "4"});
        QTRY_VERIFY_WITH_TIMEOUT(tiles().size() >= files, kWait);
        QTest::qWait(1200);
        saveScreen("tray-" + look + "-open");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });
        seed();
        installRecorder();
    }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running)
            quit();
    }

    // A row longer than the page: the sideways wheel (buttons 6 and 7) moves it, the
    // upright wheel over it leaves it where it is.
    void wheelOverTheRow()
    {
        QStringList names;
        for (int i = 1; i <= 12; ++i) {
            const QString n = QStringLiteral("row-%1.txt").arg(i, 2, 10, QLatin1Char('0'));
            QFile f(home_.path("src/" + n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(n.toUtf8());
            names << n;
        }
        keepTray(names);
        launch(false);
        openTrayPage(4, "classic-long");
        const QRect first = tiles().value("row-01.txt");
        QVERIFY(!first.isEmpty());
        QVERIFY(trayPageXdotool({"mousemove", QString::number(first.center().x() + 40), QString::number(first.center().y())}));
        QTest::qWait(300);

        qsizetype mark = log_.size();
        QVERIFY(trayPageXdotool({"click", "--repeat", "3", "--delay", "60", "5"}));
        QVERIFY(trayPageXdotool({"click", "--repeat", "3", "--delay", "60", "4"}));
        QTest::qWait(1800);
        QVERIFY(!log_.mid(mark).contains("tile: row-01.txt"));
        QCOMPARE(tiles().value("row-01.txt"), first);

        // Moved to the left: the first tile's frame changed or it left the page.
        mark = log_.size();
        QVERIFY(trayPageXdotool({"click", "--repeat", "4", "--delay", "60", "7"}));
        QTRY_VERIFY_WITH_TIMEOUT(!tiles(mark).isEmpty(), kWait);
        QTest::qWait(1500);
        QVERIFY(tiles(mark).value("row-01.txt") != first);
        for (const QRect& r : tiles(mark))
            QCOMPARE(r.y(), first.y());
        saveScreen("tray-classic-long-scrolled");

        mark = log_.size();
        QVERIFY(trayPageXdotool({"click", "--repeat", "10", "--delay", "60", "6"}));
        QTRY_COMPARE_WITH_TIMEOUT(tiles(mark).value("row-01.txt"), first, kWait);
        quit();
    }

    void selectRenameRemoveOpenPreview_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::newRow("classic") << false;
        QTest::newRow("glass") << true;
    }

    void selectRenameRemoveOpenPreview()
    {
        QFETCH(bool, glass);
        const QString look = glass ? "glass" : "classic";
        QFile::remove(home_.path("opened.txt"));
        keepTray({"alpha.txt", "beta.txt", "gamma.txt", "photo.png", "notes.txt"});
        launch(glass);
        openTrayPage(5, look);

        // A click selects and gives the panel the keyboard.
        QVERIFY(click(tiles().value("alpha.txt").center()));
        QTRY_VERIFY_WITH_TIMEOUT(logged("selected: alpha.txt"), 8000);
        saveScreen("tray-" + look + "-selected");

        // Return, typed text, Return: the copy on disk is renamed, nothing overwritten.
        QTest::qWait(300);
        QVERIFY(trayPageXdotool({"key", "Return"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("rename began: alpha.txt"), kWait);
        QTest::qWait(600);
        saveScreen("tray-" + look + "-renaming");
        QVERIFY(trayPageXdotool({"key", "ctrl+a"}));
        QVERIFY(trayPageXdotool({"type", "--delay", "40", "renamed"}));
        QVERIFY(trayPageXdotool({"key", "Return"}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trayFolder() + "/renamed.txt"), kWait);
        QVERIFY(!QFile::exists(trayFolder() + "/alpha.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains("renamed.txt"), kWait);

        // Right moves the selection; Backspace takes the file off the tray, the copy stays.
        QVERIFY(trayPageXdotool({"key", "Right"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("selected: beta.txt"), kWait);
        QVERIFY(trayPageXdotool({"key", "BackSpace"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("removed: beta.txt"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!listed().contains("beta.txt"), kWait);
        QVERIFY(QFile::exists(trayFolder() + "/beta.txt"));

        // The remove button in a tile's top-right corner takes that file alone.
        // The row has settled after the removal and its frames are written again.
        const qsizetype removedAt = log_.size();
        QTRY_VERIFY_WITH_TIMEOUT(log_.mid(removedAt).contains("tile: gamma.txt") || logged("tile: gamma.txt")
                                     && (QTest::qWait(1600), true), kWait);
        const QRect gamma = tiles().value("gamma.txt");
        QVERIFY(trayPageXdotool({"mousemove", QString::number(gamma.right() - 8), QString::number(gamma.top() + 8)}));
        QTest::qWait(400);
        saveScreen("tray-" + look + "-remove-button");
        QVERIFY(trayPageXdotool({"click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("removed: gamma.txt"), kWait);

        // A double click opens the file with the default application of its type.
        QTest::qWait(1600);
        QVERIFY(click(tiles().value("notes.txt").center(), 2));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.path("opened.txt")), kWait);
        QFile opened(home_.path("opened.txt"));
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QVERIFY(opened.readAll().contains("TrayFiles/notes.txt"));

        QTest::qWait(1600);
        // Space shows the selection in the preview window titled by the file's name.
        QVERIFY(click(tiles().value("photo.png").center()));
        QTRY_VERIFY_WITH_TIMEOUT(logged("selected: photo.png"), kWait);
        QTest::qWait(300);
        // Ctrl+C: a file manager reading the clipboard finds the tray's copy.
        QVERIFY(trayPageXdotool({"key", "ctrl+c"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("copied: 1"), kWait);
        const QByteArray photoUrl = QUrl::fromLocalFile(trayFolder() + "/photo.png").toEncoded();
        QCOMPARE(clipboard("text/uri-list"), photoUrl + "\r\n");
        QCOMPARE(clipboard("x-special/gnome-copied-files"), "copy\n" + photoUrl);
        QVERIFY(trayPageXdotool({"key", "space"}));
        QTRY_VERIFY_WITH_TIMEOUT(!xdotoolOutput({"search", "--name", "^photo.png$"}).isEmpty(), kWait);
        QVERIFY(trayPageXdotool({"key", "--window", xdotoolOutput({"search", "--name", "^photo.png$"}).section('\n', 0, 0),
                         "Escape"}));

        // A click in another program: keys then stay with that program.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(click(QPoint(screen.center().x(), screen.bottom() - 20)));
        QTest::qWait(800);
        const qsizetype before = log_.size();
        QVERIFY(trayPageXdotool({"key", "Right"}));
        QTest::qWait(500);
        QVERIFY(!log_.mid(before).contains("selected:"));
        quit();
    }

    // Drags the tile at `from` onto `to` the way a hand does, by way of the points `via`,
    // holding Shift on the way when asked. Without a compositing manager the image under
    // the pointer shows only the drag image, never a white box behind it.
    void dragTile(QPoint from, QPoint to, bool shift, const QList<QPoint>& via = {})
    {
        QVERIFY(trayPageXdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}));
        QTest::qWait(300);
        QVERIFY(trayPageXdotool({"mousedown", "1"}));
        QTest::qWait(200);
        constexpr int kSteps = 14;
        const auto walk = [&](QPoint a, QPoint b, bool pressShift) {
            for (int i = 1; i <= kSteps; ++i) {
                const QPoint p = a + (b - a) * i / kSteps;
                if (!trayPageXdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}))
                    return false;
                QTest::qWait(80);
                if (pressShift && i == 2 && !trayPageXdotool({"keydown", "shift"}))
                    return false;
            }
            return true;
        };
        QPoint at = from;
        for (const QPoint& next : via) {
            QVERIFY(walk(at, next, shift && at == from));
            QTest::qWait(600);
            at = next;
        }
        QVERIFY(walk(at, to, shift && at == from));
        // The destination answers each move; the drop goes after its last answer.
        QVERIFY(trayPageXdotool({"mousemove", QString::number(to.x() + 3), QString::number(to.y() + 3)}));
        QTest::qWait(500);
        saveScreen(shift ? "tray-dragging-move" : "tray-dragging-copy", 700);
        QScreen* screen = QGuiApplication::primaryScreen();
        const QImage around = screen->grabWindow(0, to.x() - 80, to.y() - 80, 160, 160).toImage();
        int white = 0;
        for (int y = 0; y < around.height(); ++y)
            for (int x = 0; x < around.width(); ++x)
                white += (around.pixel(x, y) & 0xffffff) == 0xffffff;
        QVERIFY2(white < 800, qPrintable(QString("%1 white pixels around the drag image").arg(white)));
        QVERIFY(trayPageXdotool({"mouseup", "1"}));
        QTest::qWait(200);
        if (shift)
            QVERIFY(trayPageXdotool({"keyup", "shift"}));
    }

    void dragTilesOntoAnotherProgram()
    {
        namespace fs = std::filesystem;
        // A name that is not UTF-8, kept by the tray byte for byte.
        const QByteArray odd("caf\xe9 menu.txt");
        const QString oddShown = QString::fromUtf8(odd);
        const QByteArray folder = QFile::encodeName(trayFolder());
        const fs::path oddPath(std::string(folder + '/' + odd));
        QDir(trayFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(trayFolder()));
        QJsonArray records;
        for (const QByteArray& name : {odd, QByteArray("plain.txt")}) {
            std::ofstream(std::string(folder + '/' + name), std::ios::binary) << "x";
            records.append(QJsonObject{{"url", QString::fromLatin1("file://" + (folder + '/' + name).toPercentEncoding("/"))},
                                       {"addedAt", "2026-01-05T09:00:00Z"},
                                       {"originalName", QString::fromUtf8(name)}});
        }
        QFile state(stateFile());
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(QJsonDocument(records).toJson());
        state.close();

        // Another program's window that takes file drops and moves what it is given as a move.
        const QString record = home_.path("drops.txt");
        const QString peerFolder = home_.path("peer");
        QVERIFY(QDir().mkpath(peerFolder));
        QProcess peer;
        peer.start(QStringLiteral(WINDOW_PEER), {"drop", record, peerFolder});
        QVERIFY(peer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!xdotoolOutput({"search", "--name", "^drop-peer$"}).isEmpty(), kWait);
        const QPoint onPeer(160, 500);
        const auto drops = [&] {
            QList<QByteArray> out;
            QFile f(record);
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& l : f.readAll().split('\n'))
                    if (!l.isEmpty())
                        out << l;
            return out;
        };
        // "answer <action> types <types> uris <hex>" as the peer wrote it.
        const auto field = [](const QByteArray& line, const QByteArray& key) {
            const QList<QByteArray> parts = line.split(' ');
            const qsizetype at = parts.indexOf(key);
            return at >= 0 && at + 1 < parts.size() ? parts[at + 1] : QByteArray();
        };

        launch(false);
        openTrayPage(2, "drag-out");

        // A plain drag copies: the peer gets the tray copy's URI, the tray stays as it was.
        // On its way it leaves the notch to close, then comes back beside it and over it:
        // our own drag never counts as a file drag approaching the notch, nor enters its
        // drop area.
        const qsizetype dragStart = log_.size();
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        dragTile(tiles().value(oddShown).center(), onPeer, false,
                 {QPoint(centre, 500), QPoint(centre + 95, 12), QPoint(centre, 3), QPoint(centre, 500)});
        QVERIFY(log_.mid(dragStart).contains("drag began: 1"));
        QVERIFY(!log_.mid(dragStart).contains("drop area shown"));
        QVERIFY(!log_.mid(dragStart).contains("drag entered the notch"));
        QTRY_COMPARE_WITH_TIMEOUT(drops().size(), 1, kWait);
        QByteArray line = drops().at(0);
        QCOMPARE(field(line, "answer"), QByteArray("copy"));
        QVERIFY(field(line, "types").split(',').contains("text/uri-list"));
        QByteArray uris = QByteArray::fromHex(field(line, "uris"));
        QCOMPARE(uris, "file://" + QByteArray(oddPath.c_str()).toPercentEncoding("/") + "\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(logged("drag ended: copy"), kWait);
        QTest::qWait(1000);
        QVERIFY(fs::exists(oddPath));
        QCOMPARE(listed().size(), 2);

        // With Shift the peer moves the file away, and the tray lets it go.
        qsizetype mark = log_.size();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        trayPageXdotool({"mousemove", QString::number(screen.center().x()), "600"});
        QTest::qWait(600);
        trayPageXdotool({"mousemove", QString::number(screen.center().x()), "4"});
        QTRY_VERIFY_WITH_TIMEOUT(tiles(mark).contains(oddShown), kWait);
        QTest::qWait(1200);
        dragTile(tiles(mark).value(oddShown).center(), onPeer, true);
        QTRY_COMPARE_WITH_TIMEOUT(drops().size(), 2, kWait);
        line = drops().at(1);
        QCOMPARE(field(line, "answer"), QByteArray("move"));
        uris = QByteArray::fromHex(field(line, "uris"));
        QCOMPARE(uris, "file://" + QByteArray(oddPath.c_str()).toPercentEncoding("/") + "\r\n");
        QVERIFY(fs::exists(fs::path(std::string(QFile::encodeName(peerFolder) + '/' + odd))));
        QTRY_VERIFY_WITH_TIMEOUT(logged("drag ended: move"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{"plain.txt"}, kWait);
        QVERIFY(logged("removed: " + oddShown));
        saveScreen("tray-dragged-out");
        quit();
        peer.kill();
        peer.waitForFinished(kWait);
    }

    void pasteWhatOtherProgramsCopied()
    {
        keepTray({"alpha.txt"});
        launch(false);
        openTrayPage(1, "paste");
        QVERIFY(click(tiles().value("alpha.txt").center()));
        QTRY_VERIFY_WITH_TIMEOUT(logged("selected: alpha.txt"), kWait);
        static const QRegularExpression made(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.(png|txt)$"));
        const auto madeFiles = [this] { return listed().filter(made); };
        const auto paste = [this](const QString& type, const QByteArray& bytes, const std::function<bool()>& arrived) {
            XclipOwner owner(type, bytes);
            QTRY_VERIFY_WITH_TIMEOUT(XclipOwner::serving(), kWait);
            QVERIFY(trayPageXdotool({"key", "ctrl+v"}));
            QTRY_VERIFY_WITH_TIMEOUT(arrived(), kWait);
        };

        // Files a file manager copied are copied into the tray.
        const QByteArray list = QUrl::fromLocalFile(home_.path("src/beta.txt")).toEncoded() + "\r\n"
                                + QUrl::fromLocalFile(home_.path("src/gamma.txt")).toEncoded() + "\r\n";
        paste("text/uri-list", list, [this] { return listed() == QStringList{"alpha.txt", "beta.txt", "gamma.txt"}; });
        QVERIFY(QFile::exists(trayFolder() + "/gamma.txt"));
        saveScreen("tray-pasted-files");

        // An image becomes a new PNG in the tray folder, text a new UTF-8 file.
        QFile photo(home_.path("src/photo.png"));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        const QByteArray png = photo.readAll();
        paste("image/png", png, [&] { return madeFiles().size() == 1; });
        QFile image(trayFolder() + "/" + madeFiles().front());
        QVERIFY(image.open(QIODevice::ReadOnly));
        QCOMPARE(image.readAll(), png);
        paste("UTF8_STRING", "hello \xc3\xa9", [&] { return madeFiles().size() == 2; });
        const QString text = madeFiles().filter(".txt").value(0);
        QFile written(trayFolder() + "/" + text);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("hello \xc3\xa9"));
        QTest::qWait(1200);
        saveScreen("tray-pasted-image-text");

        // The tray's own file copied and pasted back is the file it lists: nothing is added.
        const QStringList before = listed();
        QVERIFY(trayPageXdotool({"key", "ctrl+c"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("copied: 1"), kWait);
        QVERIFY(trayPageXdotool({"key", "ctrl+v"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("paste: text/uri-list"), kWait);
        QTest::qWait(1000);
        QCOMPARE(listed(), before);
        quit();
    }
};

TARVIK_TEST_MAIN(TrayPageProgramTest)
#include "test_tray_page_program_x11.moc"
