// The real program on a real X server, with private XDG folders: the open Nook's to-do
// list, Shortcuts and mirror driven with xdotool as a user would.
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <optional>

using namespace tarvik;

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool clickAt(QPoint p)
{
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}) && xdotool({"click", "1"});
}

// The top of the screen, where the open notch is drawn.
QImage screenTop()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, 0, 0, screen->geometry().width(), 300).toImage().convertToFormat(QImage::Format_RGB32);
}

// The centre of the pixels that `match`, in `area`; none when there are none.
std::optional<QPoint> centreOf(const QImage& image, const std::function<bool(QRgb)>& match, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(image.pixel(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (n < 20) // a few stray pixels of a glyph's edge are not a control
        return std::nullopt;
    return QPoint(int(sx / n), int(sy / n));
}

bool near(QRgb c, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance
        && std::abs(qBlue(c) - b) <= tolerance;
}

// The glass plus of the to-do list.
std::optional<QPoint> addButton(const QImage& top)
{
    return centreOf(top, [](QRgb c) { return near(c, 55, 96, 153, 8); });
}

// The fill of the one Shortcuts button.
std::optional<QPoint> shortcutButton(const QImage& top)
{
    return centreOf(top, [](QRgb c) { return near(c, 31, 31, 31, 1); });
}

// The mirror tile is the rightmost widget: the rows of its placeholder's fill that run on
// from the first, near the rightmost such pixel.
std::optional<QRect> mirrorTile(const QImage& top)
{
    const auto isTile = [](QRgb c) { return near(c, 26, 26, 26, 2); };
    // The open top bar's buttons share the tile's fill: look below the bar.
    constexpr int kBelowTopBar = 40;
    int right = -1;
    for (int y = kBelowTopBar; y < top.height(); ++y) {
        for (int x = 0; x < top.width(); ++x) {
            if (isTile(top.pixel(x, y)))
                right = std::max(right, x);
        }
    }
    if (right < 0)
        return std::nullopt;
    QRect tile;
    for (int y = kBelowTopBar; y < top.height(); ++y) {
        QRect row;
        for (int x = std::max(0, right - 160); x <= right; ++x) {
            if (isTile(top.pixel(x, y)))
                row |= QRect(x, y, 1, 1);
        }
        if (row.width() >= 4)
            tile |= row;
        else if (!tile.isNull())
            break;
    }
    if (tile.isNull())
        return std::nullopt;
    return tile;
}

QStringList todoTitles(const QString& path)
{
    QStringList titles;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT title FROM todo_item ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                titles << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return titles;
}

} // namespace

class NookProgramTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QProcess program_;
    QByteArray log_;

    QString path(const QString& relative) const { return home_.filePath(relative); }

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
        e.insert("TARVIK_RECORD", path("argv"));
        QFile::remove(path("run/tarvik.socket"));
        log_.clear();
        program_.setProcessEnvironment(e);
        program_.setWorkingDirectory(path("cwd"));
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("run/tarvik.socket")), 15000);
    }

    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(15000));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }

    // A click on the notch opens the Nook; it is open once the to-do list's plus is drawn.
    // The closed notch is black on a black screen: the click is repeated until the panel
    // that has just started answers it.
    bool openNook()
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!restPointer())
                return false;
            // As a user's pointer does, it rests on the notch a moment before the click.
            QTest::qWait(300);
            if (!clickAt({middle + 1, 6}))
                return false;
            if (QTest::qWaitFor([] { return addButton(screenTop()).has_value(); }, 2000))
                return true;
            xdotool({"mousemove", QString::number(middle), "600"});
        }
        return false;
    }

    bool restPointer() const
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        return xdotool({"mousemove", QString::number(middle), "4"});
    }

    void writeFile(const QString& relative, const QByteArray& text, bool executable = false)
    {
        QFile f(path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        if (executable)
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        for (const char* dir : {"home", "config/Tarvik", "data", "cache", "run", "share/applications", "cwd"})
            QVERIFY(QDir(home_.path()).mkpath(dir));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });

        // An application that writes the arguments it was started with, NUL after each.
        writeFile("recorder", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$TARVIK_RECORD.part\"\n"
                              "mv \"$TARVIK_RECORD.part\" \"$TARVIK_RECORD\"\n",
                  true);
        writeFile("share/applications/recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + QFile::encodeName(path("recorder"))
                      + " \"a b\" '$(touch x)' `touch y` %U -x\n");

        UserDefaults store(path("config/Tarvik/settings.json"));
        store.setObject("intro", false);
        NookSettings nook;
        nook.enabledWidgets = {NookWidget::todoList, NookWidget::shortcuts, NookWidget::mirror};
        QVERIFY(nookSettingsKey().write(nook, store));
        ShortcutsWidgetSettings shortcuts;
        shortcuts.shortcutsToDisplay = {QStringLiteral("Recorder")};
        QVERIFY(shortcutsWidgetSettingsKey().write(shortcuts, store));
        QVERIFY(store.flush());

        launch();
        QVERIFY(openNook());
    }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    void shortcutButtonRunsTheApplicationWithItsExactArguments()
    {
        std::optional<QPoint> button;
        QTRY_VERIFY_WITH_TIMEOUT((button = shortcutButton(screenTop())), 10000);
        QVERIFY(clickAt(*button));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("argv")), 10000);
        QFile f(path("argv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Quotes group, `$(…)` stays text, a backtick is no quote, %U without files is nothing.
        QCOMPARE(f.readAll().split('\0'), (QByteArrayList{"a b", "$(touch x)", "`touch", "y`", "-x", ""}));
        // No shell ever saw the command line.
        QVERIFY(!QFile::exists(path("cwd/x")));
        QVERIFY(!QFile::exists(path("cwd/y")));
    }

    void mirrorWithoutCameraReturnsToItsPlaceholder()
    {
        // Hover looks stay out of the pictures compared: the pointer rests on the notch's top.
        QVERIFY(restPointer());
        // Measured once the opening has settled: two pictures in a row find the same tile.
        std::optional<QRect> tile;
        const auto settled = [&] {
            const auto before = mirrorTile(screenTop());
            QTest::qWait(200);
            tile = mirrorTile(screenTop());
            return before && tile && *before == *tile;
        };
        QVERIFY(QTest::qWaitFor(settled, 10000));
        QVERIFY(!log_.contains("No camera is connected."));
        QVERIFY(clickAt(tile->center()));
        // The start was tried and answered; the tile then shows its placeholder again.
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("No camera is connected."), 10000);
        QVERIFY(restPointer());
        // The placeholder's fill is drawn again over the tile's whole height (the open notch
        // clips the tile and its content may rest a few pixels aside, so no exact picture).
        const auto showsPlaceholder = [&] {
            const auto now = mirrorTile(screenTop());
            return now && std::abs(now->height() - tile->height()) <= 2 && std::abs(now->width() - tile->width()) <= 4;
        };
        QTRY_VERIFY_WITH_TIMEOUT(showsPlaceholder(), 10000);
    }

    void typedTaskIsStoredAtOnceAndOutlivesARestart()
    {
        const QString store = path("data/Tarvik/notes.sqlite");
        QVERIFY(todoTitles(store).isEmpty());
        std::optional<QPoint> plus = addButton(screenTop());
        QVERIFY(plus);
        QVERIFY(clickAt(*plus));
        // The plus has turned into the new-task row, whose field takes the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(!addButton(screenTop()), 10000);
        QVERIFY(xdotool({"type", "--delay", "20", "Buy milk"}));
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(todoTitles(store), QStringList{"Buy milk"}, 10000);

        quit();
        QCOMPARE(todoTitles(store), QStringList{"Buy milk"});
        launch();
        QVERIFY(openNook());
        QCOMPARE(todoTitles(store), QStringList{"Buy milk"});
        quit();
    }

    // Another program holds the store while Tarvik starts: a task typed meanwhile is
    // written once the store is free, beside what it held.
    void aStoreLockedAtStartKeepsWhatIsTypedMeanwhile()
    {
        const QString store = path("data/Tarvik/notes.sqlite");
        sqlite3* holder = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(store).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        launch();
        QVERIFY(openNook());
        std::optional<QPoint> plus = addButton(screenTop());
        QVERIFY(plus);
        QVERIFY(clickAt(*plus));
        QTRY_VERIFY_WITH_TIMEOUT(!addButton(screenTop()), 10000);
        QVERIFY(xdotool({"type", "--delay", "20", "Typed while locked"}));
        QVERIFY(xdotool({"key", "Return"}));
        QTest::qWait(1500); // past the first save
        QCOMPARE(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(holder);
        QTRY_COMPARE_WITH_TIMEOUT(todoTitles(store), (QStringList{"Buy milk", "Typed while locked"}), 70000);
        QVERIFY(log_.contains("in use by another program"));
        QVERIFY(!log_.contains("kept in memory only"));
        quit();
    }
};

QTEST_MAIN(NookProgramTest)
#include "test_nook_program_x11.moc"
