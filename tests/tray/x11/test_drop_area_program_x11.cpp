// The real program on a real X server with private folders: another program's file drag
// toward the closed notch opens the drop area before it reaches the panel and lands in the
// tray; a drag over the open Tray page enters the drop area too and lands, the page staying
// open through a pointer leave the program saw late.
#include "program_home.h"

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

using tarvik::testing::ProgramHome;

namespace {

constexpr int kDropAreaWait = 20000;
// The peer's window sits at (40, 400) on the root, 240 by 200.
const QPoint kGrab(160, 500);

bool dropAreaXdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

QString number(int n)
{
    return QString::number(n);
}

// Moves the pressed pointer to `to` in steps, each ending with a one-pixel relative move as
// a mouse's motion does, so the drag source and other programs follow it.
bool carry(QPoint from, QPoint to, int steps = 10)
{
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps - QPoint(1, 0);
        if (!dropAreaXdotool({"mousemove", number(p.x()), number(p.y()), "mousemove_relative", "1", "0"}))
            return false;
        QTest::qWait(50);
    }
    return true;
}

void dropAreaSaveScreen(const QString& name)
{
    const QString folder = qEnvironmentVariable("TARVIK_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    tarvik::testing::screenTop(300).save(folder + QLatin1Char('/') + name + ".png");
}

} // namespace

class DropAreaProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    QProcess program_;
    QProcess peer_;
    QByteArray log_;

    QString trayFolder() const { return home_.path("data/Tarvik/TrayFiles"); }

    QStringList listed() const
    {
        QFile f(home_.path("data/Tarvik/tray_state.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
            names << QUrl(v.toObject().value("url").toString()).fileName();
        return names;
    }

    bool logged(const QString& text, qsizetype since = 0) const { return QString::fromUtf8(log_.mid(since)).contains(text); }

    QString source(const QString& name)
    {
        QDir().mkpath(home_.path("src"));
        QFile f(home_.path("src/" + name));
        f.open(QIODevice::WriteOnly);
        f.write(name.toUtf8());
        return f.fileName();
    }

    void launch(const QStringList& kept)
    {
        if (program_.state() == QProcess::Running)
            quit();
        QDir(trayFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(trayFolder()));
        QJsonArray records;
        for (const QString& n : kept) {
            QVERIFY(QFile::copy(source(n), trayFolder() + "/" + n));
            records.append(QJsonObject{{"url", QUrl::fromLocalFile(trayFolder() + "/" + n).toString()},
                                       {"addedAt", "2026-01-05T09:00:00Z"},
                                       {"originalName", n}});
        }
        QFile state(home_.path("data/Tarvik/tray_state.json"));
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(QJsonDocument(records).toJson());
        state.close();
        QFile settings(home_.settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{"intro", false}, {"lastVersionNumber", TARVIK_VERSION}}).toJson());
        settings.close();
        auto e = home_.environment();
        e.insert("QT_LOGGING_RULES", "tarvik.tray.debug=true");
        log_.clear();
        QFile::remove(home_.socketPath());
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), kDropAreaWait);
        QTest::qWait(1500);
    }

    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(kDropAreaWait));
    }

    void startPeer(const QString& file)
    {
        peer_.start(QStringLiteral(WINDOW_PEER), {QStringLiteral("drag"), file});
        QVERIFY(peer_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(dropAreaXdotool({"search", "--sync", "--name", "drag-peer"}), kDropAreaWait);
    }

    void stopPeer()
    {
        peer_.kill();
        peer_.waitForFinished();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });
    }

    void cleanup()
    {
        dropAreaXdotool({"mouseup", "1"});
        if (QTest::currentTestFailed())
            qInfo().noquote() << "program's log:\n" << log_;
        // A peer left by a failed check would take the next check's drag.
        stopPeer();
    }

    void cleanupTestCase()
    {
        stopPeer();
        if (program_.state() == QProcess::Running)
            quit();
    }

    // Beside the closed notch, before the drag reaches the panel, the drop area is up.
    void aFileDraggedTowardTheClosedNotchLands()
    {
        launch({});
        startPeer(source("report.txt"));
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        // Within the notch's approach, beside the handle the panel takes drags on.
        const QPoint approach(centre + 95, 12);
        const QPoint notch(centre, 3);
        bool shown = false;
        // The panel that has just started may miss the first drag.
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            QVERIFY(dropAreaXdotool({"mousemove", number(kGrab.x()), number(kGrab.y()), "mousedown", "1"}));
            QVERIFY(carry(kGrab, approach));
            shown = QTest::qWaitFor([&] { return logged("drop area shown: sheld"); }, 3000);
            if (!shown)
                QVERIFY(dropAreaXdotool({"mouseup", "1"}));
        }
        if (!shown)
            qWarning().noquote() << log_;
        QVERIFY(shown);
        QTest::qWait(800);
        dropAreaSaveScreen("drop-area-closed-approach");
        QVERIFY(carry(approach, notch, 4));
        // The notch holds the whole drop area: the hovered tray target's blue dashed outline
        // shows down its left side, 275 pt left of the centre, not cut off by a notch too small.
        // (It fades in as the drop area grows: a loaded machine draws that later.)
        int outline = 0;
        const auto outlineShows = [&] {
            const QImage top = tarvik::testing::screenTop(150);
            outline = 0;
            for (int y = 10; y < 90; ++y) {
                for (int x = centre - 285; x < centre - 265; ++x) {
                    const QColor c = top.pixelColor(x, y);
                    outline += c.blue() > 90 && c.red() < 60 && c.blue() > c.green();
                }
            }
            return outline > 20;
        };
        const bool outlined = QTest::qWaitFor(outlineShows, 5000);
        dropAreaSaveScreen("drop-area-over-notch");
        QVERIFY2(outlined, qPrintable(QString("%1 outline pixels").arg(outline)));
        QVERIFY(dropAreaXdotool({"mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{"report.txt"}, kDropAreaWait);
        QVERIFY(QFile::exists(trayFolder() + "/report.txt"));
        stopPeer();
    }

    // Over the open Tray page another program's drag takes the drop area's place and its
    // file joins the tray, not a tile. A busy program sees the pointer leave for the other
    // program only once the drag is already back over the page: that late leave must not
    // close the page under the drag, nor under the drop fetching its file from the peer.
    void aFileDraggedOverTheOpenTrayPageLands()
    {
        launch({"alpha.txt"});
        startPeer(source("second.txt"));
        const int centre = QGuiApplication::primaryScreen()->geometry().center().x();
        // Hovering opens the Tray page of a tray with files.
        QVERIFY(dropAreaXdotool({"mousemove", number(centre), "300"}));
        QTest::qWait(300);
        QVERIFY(dropAreaXdotool({"mousemove", number(centre), "4"}));
        QTRY_VERIFY_WITH_TIMEOUT(logged("tile: alpha.txt"), kDropAreaWait);
        QTest::qWait(800);
        dropAreaSaveScreen("drop-area-open-page-before");

        // The program holds still while the pointer goes to the peer and the drag comes
        // back, so it sees the leave, the drag's arrival and the page in that order.
        const qsizetype enter = log_.size();
        const pid_t pid = pid_t(program_.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        const bool carried = dropAreaXdotool({"mousemove", number(kGrab.x()), number(kGrab.y()), "mousedown", "1"})
                             && carry(kGrab, QPoint(centre, 70));
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(carried);
        QTRY_VERIFY_WITH_TIMEOUT(logged("drag entered the notch:", enter), kDropAreaWait);
        if (!logged("drag entered the notch: tray", enter))
            qWarning().noquote() << log_.mid(enter);
        QVERIFY(logged("drag entered the notch: tray", enter));
        QTRY_VERIFY_WITH_TIMEOUT(logged("drop area shown", enter), kDropAreaWait);
        QVERIFY(carry(QPoint(centre, 70), QPoint(centre, 80), 2));
        QTest::qWait(600);
        dropAreaSaveScreen("drop-area-open-page");
        const qsizetype drop = log_.size();
        QVERIFY(dropAreaXdotool({"mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(listed(), (QStringList{"alpha.txt", "second.txt"}), kDropAreaWait);
        QVERIFY(QFile::exists(trayFolder() + "/second.txt"));
        // The page is still open after the drop: its tiles, the new one with them, settle on it.
        QTRY_VERIFY_WITH_TIMEOUT(logged("tile: second.txt", drop), kDropAreaWait);
        QVERIFY(!logged("drag entered the notch: closed", enter));
        dropAreaSaveScreen("drop-area-open-page-after");
        stopPeer();
        quit();
    }
};

TARVIK_TEST_MAIN(DropAreaProgramTest)
#include "test_drop_area_program_x11.moc"
