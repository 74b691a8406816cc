// The real program on a real X server, with private XDG folders: the open Nook's to-do
// list, Shortcuts and mirror driven with xdotool as a user would. With
// TARVIK_TEST_COMPOSITOR=1 a compositing manager runs first; TARVIK_TEST_SHOTS=DIR keeps
// pictures of the open Nook and of the glass button steps.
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
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace tarvik;

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The process whose window holds the X keyboard focus, or 0.
qint64 focusedPid()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {"getwindowfocus", "getwindowpid"});
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return 0;
    return p.readAllStandardOutput().trimmed().toLongLong();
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

// A patch of touching pixels of one kind: its centre and how many pixels it has.
struct Patch {
    QPoint centre;
    qint64 size = 0;
};

// The patches of pixels that `match` in `area`, of at least `least` pixels each.
QList<Patch> patchesOf(const QImage& image, const std::function<bool(QRgb)>& match, QRect area, qint64 least)
{
    area &= image.rect();
    QList<Patch> patches;
    if (area.isEmpty())
        return patches;
    const auto index = [&](QPoint p) {
        return std::size_t(p.y() - area.top()) * std::size_t(area.width()) + std::size_t(p.x() - area.left());
    };
    std::vector<char> seen(std::size_t(area.width()) * std::size_t(area.height()), 0);
    std::vector<QPoint> stack;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index({x, y})] || !match(image.pixel(x, y)))
                continue;
            qint64 sx = 0, sy = 0, n = 0;
            seen[index({x, y})] = 1;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                sx += p.x();
                sy += p.y();
                ++n;
                for (const QPoint q : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (area.contains(q) && !seen[index(q)] && match(image.pixel(q))) {
                        seen[index(q)] = 1;
                        stack.push_back(q);
                    }
                }
            }
            if (n >= least)
                patches.push_back({QPoint(int(sx / n), int(sy / n)), n});
        }
    }
    return patches;
}

// The centre of the largest patch of pixels that `match` in `area`; none without one of 20
// pixels (a few stray pixels of a glyph's edge are not a control).
std::optional<QPoint> centreOf(const QImage& image, const std::function<bool(QRgb)>& match, QRect area)
{
    const QList<Patch> patches = patchesOf(image, match, area, 20);
    const auto largest = std::max_element(patches.begin(), patches.end(),
                                          [](const Patch& a, const Patch& b) { return a.size < b.size; });
    if (largest == patches.end())
        return std::nullopt;
    return largest->centre;
}

// The open top bar's buttons share the widgets' glass: look below the bar.
constexpr int kBelowTopBar = 40;

// The glass plus of the to-do list: its glass tinted in the accent colour. The notch's glass
// under it is grey over the desktops here, and a grey under translucent glass shifts all
// three channels alike: the tint's channel differences stay. Only between the top bar, whose
// tab icon has a touch of the tint, and the keyboard's badge below the notch, which has it.
// The coloured edges of text and, under our glass, the sky of the wallpaper video have those
// differences in places too: the plus is the largest patch.
std::optional<QPoint> addButton(const QImage& top)
{
    return centreOf(
        top,
        [](QRgb c) { return std::abs(qBlue(c) - qRed(c) - 97) <= 10 && std::abs(qGreen(c) - qRed(c) - 41) <= 10; },
        QRect(0, kBelowTopBar, top.width(), 180 - kBelowTopBar));
}

// What a pixel of a row or column shows against the notch's glass around it.
enum class Lift : unsigned char { background, glass, bright };

// The glass behind the Nook shades smoothly; a button's translucent glass lifts it by a step
// (less over a lighter patch), a label or a pressed button's light by more. A pass follows
// the background along the line and marks what steps above it; run both ways, a lift counts
// only where both passes see it (a lighter patch under a wide item would leave one pass
// lifted past the item's end). Along a row a pass starts inside the notch, past its edge and
// the darker rim within.
std::vector<Lift> lifts(const std::vector<int>& grays, bool fromNotchEdge)
{
    constexpr int kStep = 6, kLabel = 45, kPastRim = 32;
    const std::size_t n = grays.size();
    const auto pass = [&](auto index) {
        std::vector<Lift> out(n, Lift::background);
        std::size_t start = 0;
        if (fromNotchEdge) {
            // The line begins on the desktop, one flat colour.
            while (start < n && std::abs(grays[index(start)] - grays[index(0)]) <= 2)
                ++start;
            start += kPastRim;
        }
        if (start >= n)
            return out;
        int base = grays[index(start)];
        for (std::size_t i = start; i < n; ++i) {
            const int v = grays[index(i)];
            if (v - base < kStep)
                base = v;
            else
                out[index(i)] = v - base > kLabel ? Lift::bright : Lift::glass;
        }
        return out;
    };
    const std::vector<Lift> forward = pass([](std::size_t i) { return i; });
    const std::vector<Lift> backward = pass([n](std::size_t i) { return n - 1 - i; });
    std::vector<Lift> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = forward[i] == Lift::background || backward[i] == Lift::background ? Lift::background
                                                                                  : std::max(forward[i], backward[i]);
    return out;
}

std::vector<Lift> rowLifts(const QImage& image, int y)
{
    std::vector<int> grays(std::size_t(image.width()));
    for (int x = 0; x < image.width(); ++x)
        grays[std::size_t(x)] = qGray(image.pixel(x, y));
    return lifts(grays, true);
}

// The lifts of every row of a picture, computed once.
struct Lifted {
    explicit Lifted(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            rows.push_back(rowLifts(image, y));
    }
    // A button's glass, or its label or light on it.
    bool isLifted(int x, int y) const { return rows[std::size_t(y)][std::size_t(x)] != Lift::background; }
    std::vector<std::vector<Lift>> rows;
};

// The Shortcuts buttons, top to bottom. Each shows its application's icon at its left, a
// yellow star here, on its glass: the button is the long stretch of glass on the star's row
// around it, with the rows above and below that carry that glass on in its middle. (Looked
// for around the icons: under our glass the notch's own glass beneath them is lit unevenly,
// by its glow and the wallpaper video, and some of its lighter patches pass for glass.)
QList<QRect> shortcutButtons(const QImage& top)
{
    const auto star = [](QRgb c) { return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) < 100; };
    const QList<Patch> icons = patchesOf(top, star, QRect(0, kBelowTopBar, top.width(), top.height() - kBelowTopBar), 8);
    const Lifted lifted(top);
    QList<QRect> buttons;
    for (const Patch& icon : icons) {
        const QPoint at = icon.centre;
        if (!lifted.isLifted(at.x(), at.y()))
            continue;
        int left = at.x(), right = at.x();
        while (left > 0 && lifted.isLifted(left - 1, at.y()))
            --left;
        while (right + 1 < top.width() && lifted.isLifted(right + 1, at.y()))
            ++right;
        const int middle = (left + right) / 2;
        int upper = at.y(), lower = at.y();
        while (upper > kBelowTopBar && lifted.isLifted(middle, upper - 1))
            --upper;
        while (lower + 1 < top.height() && lifted.isLifted(middle, lower + 1))
            ++lower;
        // An icon without its glass, or glass too thin for a button, is none.
        if (right - left + 1 >= 60 && lower - upper + 1 >= 10)
            buttons << QRect(QPoint(left, upper), QPoint(right, lower));
    }
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    return buttons;
}

// The mirror tile is the widget right of the Shortcuts: the first wide stretch of glass on
// the first button's middle row right of it (past the divider between them), with the rows
// above and below that carry that glass on in the stretch's middle. (Not the rightmost glass:
// under our glass the notch's own rim beyond the tile is lit too.)
std::optional<QRect> mirrorTile(const QImage& top)
{
    const QList<QRect> buttons = shortcutButtons(top);
    if (buttons.isEmpty())
        return std::nullopt;
    const Lifted lifted(top);
    const auto runAround = [&](int x, int y) {
        int left = x, right = x;
        while (left > 0 && lifted.isLifted(left - 1, y))
            --left;
        while (right + 1 < top.width() && lifted.isLifted(right + 1, y))
            ++right;
        return std::pair(left, right);
    };
    const int y = buttons.first().center().y();
    for (int x = buttons.first().right() + 1; x < top.width(); ++x) {
        if (!lifted.isLifted(x, y))
            continue;
        const auto [left, right] = runAround(x, y);
        x = right;
        if (right - left + 1 < 30)
            continue;
        const int middle = (left + right) / 2;
        int upper = y, lower = y;
        while (upper > kBelowTopBar && lifted.isLifted(middle, upper - 1))
            --upper;
        while (lower + 1 < top.height() && lifted.isLifted(middle, lower + 1))
            ++lower;
        QRect tile;
        for (int row = upper; row <= lower; ++row) {
            const auto [from, to] = runAround(middle, row);
            tile |= QRect(QPoint(from, row), QPoint(to, row));
        }
        return tile;
    }
    return std::nullopt;
}

std::optional<QPoint> shortcutButton(const QImage& top)
{
    const QList<QRect> buttons = shortcutButtons(top);
    if (buttons.isEmpty())
        return std::nullopt;
    return buttons.first().center();
}

// The run of pixels lifted above the notch's glass on row `from.y()` around `from`: how far
// a button's glass reaches left and right on that row.
struct Reach {
    int left = 0;
    int right = 0;
    int width() const { return right - left + 1; }
    double centre() const { return (left + right) / 2.0; }
};
Reach reachAt(const QImage& image, QPoint from)
{
    const std::vector<Lift> row = rowLifts(image, from.y());
    const auto drawn = [&](int x) { return x >= 0 && x < image.width() && row[std::size_t(x)] != Lift::background; };
    Reach r{from.x(), from.x()};
    while (drawn(r.left - 1))
        --r.left;
    while (drawn(r.right + 1))
        ++r.right;
    return r;
}

double meanGray(const QImage& image, QRect area)
{
    double sum = 0;
    int n = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += qGray(image.pixel(x, y));
            ++n;
        }
    }
    return n ? sum / n : 0;
}

// CPU time the process has used, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = f.readAll();
    // Fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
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
    QProcess compositor_;
    QByteArray log_;

    // The program's CPU time over three seconds, in clock ticks.
    qint64 spentOverThreeSeconds()
    {
        const qint64 pid = program_.processId();
        const qint64 before = cpuTicks(pid);
        QTest::qWait(3000);
        const qint64 after = cpuTicks(pid);
        return before < 0 || after < 0 ? -1 : after - before;
    }

    // The last of pictures of the top of the screen, a quarter second apart over a second and a
    // half, from all of which `read` reads alike (a place, a size, a count; a reading without
    // value never counts): what is measured has come to rest. Our glass under the open notch
    // goes on moving meanwhile, with its video, glow and flicker, and so does what glass on it
    // refracts; on a software rasteriser its first frames after a start can each take a second.
    template <typename Read, typename Alike = std::equal_to<>>
    static std::optional<QImage> steadyTop(Read read, Alike alike = {})
    {
        constexpr int kAlikeInARow = 6;
        QImage last = screenTop();
        auto first = read(last); // of the pictures alike so far
        int alikeInARow = 0;
        std::optional<QImage> out;
        const auto rests = [&] {
            QTest::qWait(250);
            last = screenTop();
            auto now = read(last);
            if (now && first && alike(*now, *first)) {
                ++alikeInARow;
            } else {
                first = std::move(now);
                alikeInARow = 0;
            }
            return alikeInARow >= kAlikeInARow;
        };
        if (QTest::qWaitFor(rests, 15000))
            out = last;
        return out;
    }

    void keep(const QImage& image, const char* name) const
    {
        const QString dir = qEnvironmentVariable("TARVIK_TEST_SHOTS");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
    }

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

    // The to-do list's plus once the opening has brought it to rest: measured earlier, in a
    // frame of the opening, a click can land where it no longer is (and close the notch).
    static std::optional<QPoint> restingAddButton()
    {
        std::optional<QPoint> plus;
        if (!QTest::qWaitFor([&] { return (plus = addButton(screenTop())).has_value(); }, 10000))
            return std::nullopt;
        // Found while it still fades in, it may yet move: found again once it stays in place
        // (its edge's pixels may come and go as the glass beneath it moves).
        const std::optional<QImage> still
            = steadyTop(addButton, [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; });
        return still ? addButton(*still) : std::nullopt;
    }

    bool plusTurnsIntoTheNewTaskRow() const
    {
        if (QTest::qWaitFor([] { return !addButton(screenTop()); }, 10000))
            return true;
        keep(screenTop(), "plus-stays");
        return false;
    }

    // The pointer leaves the open notch, which closes.
    bool closeNook()
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        xdotool({"mousemove", QString::number(middle), "700"});
        return QTest::qWaitFor([] { return !addButton(screenTop()).has_value(); }, 5000);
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
        writeFile("share/applications/other.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=" + QFile::encodeName(path("recorder"))
                      + " other\n");

        UserDefaults store(path("config/Tarvik/settings.json"));
        store.setObject("intro", false);
        NookSettings nook;
        nook.enabledWidgets = {NookWidget::todoList, NookWidget::shortcuts, NookWidget::mirror};
        QVERIFY(nookSettingsKey().write(nook, store));
        ShortcutsWidgetSettings shortcuts;
        shortcuts.shortcutsToDisplay = {QStringLiteral("Recorder"), QStringLiteral("Other")};
        QVERIFY(shortcutsWidgetSettingsKey().write(shortcuts, store));
        QVERIFY(store.flush());

        if (qEnvironmentVariable("TARVIK_TEST_COMPOSITOR") == QLatin1String("1")) {
            compositor_.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor_.waitForStarted());
            QTest::qWait(500);
        }
        launch();
        QVERIFY(openNook());
        keep(screenTop(), "0-open");
    }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
        if (compositor_.state() == QProcess::Running) {
            compositor_.terminate();
            compositor_.waitForFinished(5000);
        }
    }

    // Pressed, a Shortcuts button grows and lights under the pointer; dragged, it leans
    // toward the pointer; released elsewhere it runs nothing, returns to its rest picture
    // and nothing is left running.
    void glassShortcutGrowsLeansAndReturns()
    {
        // A failed check must not leave the button of the X pointer held for the next ones.
        const auto release = qScopeGuard([] { xdotool({"mouseup", "1"}); });
        QVERIFY(restPointer());
        QList<QRect> buttons;
        const auto bothShown = [&] {
            buttons = shortcutButtons(screenTop());
            return buttons.size() == 2;
        };
        QVERIFY(QTest::qWaitFor(bothShown, 10000));
        // Measured once the opening has come to rest: pictures in a row find both buttons, the
        // first, which is measured, in the same place (give or take a row or column of edge,
        // as the light beneath moves).
        const auto firstOfTwo = [](const QImage& top) {
            const QList<QRect> found = shortcutButtons(top);
            return found.size() == 2 ? std::optional(found.first()) : std::nullopt;
        };
        const auto samePlace = [](const QRect& a, const QRect& b) {
            return std::abs(a.left() - b.left()) <= 2 && std::abs(a.right() - b.right()) <= 2
                && std::abs(a.top() - b.top()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
        };
        std::optional<QImage> rest = steadyTop(firstOfTwo, samePlace);
        QVERIFY(rest);
        keep(*rest, "1-rest");
        buttons = shortcutButtons(*rest);
        QCOMPARE(buttons.size(), 2);
        const QRect button = buttons.first();
        const QPoint centre = button.center();
        const Reach atRest = reachAt(*rest, centre);
        // How light the glass beside the label is at rest. Our glass there refracts the notch's
        // glass, whose glow flickers while the notch is open: its range over a few pictures.
        const QRect beside(centre + QPoint(20, -3), QSize(6, 6));
        double restDarkest = meanGray(*rest, beside), restLightest = restDarkest;
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(250);
            const double gray = meanGray(screenTop(), beside);
            restDarkest = std::min(restDarkest, gray);
            restLightest = std::max(restLightest, gray);
        }
        const qint64 restCost = spentOverThreeSeconds();

        QVERIFY(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
        QTest::qWait(300);
        QVERIFY(xdotool({"mousedown", "1"}));
        // Grown by 0.7 x 46 x 0.085 = 2.7 pt on each side, and lit: the glass beside the label,
        // under the light's reach, is brighter. The springs take a fraction of a second; our
        // glass on a software rasteriser shows them some frames later.
        QImage pressed;
        Reach down;
        const auto grownAndLit = [&] {
            pressed = screenTop();
            down = reachAt(pressed, centre);
            return down.width() >= atRest.width() + 4 && meanGray(pressed, beside) >= restLightest + 10;
        };
        const bool grew = QTest::qWaitFor(grownAndLit, 5000);
        keep(pressed, "2-pressed");
        QVERIFY2(grew, qPrintable(QStringLiteral("%1 -> %2 wide, %3...%4 -> %5 light")
                                      .arg(atRest.width())
                                      .arg(down.width())
                                      .arg(restDarkest)
                                      .arg(restLightest)
                                      .arg(meanGray(pressed, beside))));

        QVERIFY(xdotool({"mousemove", QString::number(centre.x() + 40), QString::number(centre.y())}));
        QImage dragged;
        Reach leaning;
        const auto leans = [&] {
            dragged = screenTop();
            leaning = reachAt(dragged, centre);
            return leaning.centre() > down.centre() + 1;
        };
        const bool leant = QTest::qWaitFor(leans, 5000);
        keep(dragged, "3-dragged");
        QVERIFY2(leant, qPrintable(QStringLiteral("%1 -> %2").arg(down.centre()).arg(leaning.centre())));

        // Released over the empty middle of the top bar, still inside the notch.
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        QVERIFY(xdotool({"mousemove", QString::number(middle), "20"}));
        QVERIFY(xdotool({"mouseup", "1"}));
        // The notch's content follows the pointer a little: back where the rest picture was taken.
        QVERIFY(restPointer());
        // The springs run back (about a second) and the light fades; on a busy machine frames
        // come later. Measured once two pictures in a row find the button as wide.
        QTest::qWait(1000);
        const std::optional<QImage> settled = steadyTop([&](const QImage& top) {
            const Reach r = reachAt(top, centre);
            return std::optional(std::pair(r.left, r.right));
        });
        QVERIFY(settled);
        const QImage after = *settled;
        keep(after, "4-released");
        QVERIFY(!QFile::exists(path("argv")));
        // Back at rest: as large, as dark and as straight as before the press. (The notch's
        // content itself may lie a fraction of a point aside, a pixel more or less of edge.)
        const Reach back = reachAt(after, centre);
        QVERIFY2(std::abs(back.width() - atRest.width()) <= 2 && std::abs(back.centre() - atRest.centre()) <= 1,
                 qPrintable(QStringLiteral("%1..%2 -> %3..%4").arg(atRest.left).arg(atRest.right).arg(back.left)
                                .arg(back.right)));
        // The glow beneath flickers wider than the few rest pictures saw, and the light follows
        // the pointer back a while after the edges have settled: the glass must come back into
        // the rest range, not be in it at one instant.
        double afterGray = meanGray(after, beside);
        const auto backInRange = [&] {
            afterGray = meanGray(screenTop(), beside);
            return afterGray >= restDarkest - 3 && afterGray <= restLightest + 3;
        };
        QVERIFY2(QTest::qWaitFor(backInRange, 5000),
                 qPrintable(QStringLiteral("%1...%2 -> %3").arg(restDarkest).arg(restLightest).arg(afterGray)));

        // At rest nothing of the buttons runs: the program costs what it cost before the press
        // (a frame timer left running would cost many ticks a second).
        const qint64 after3s = spentOverThreeSeconds();
        QVERIFY2(after3s >= 0 && after3s <= 2 * restCost + 6,
                 qPrintable(QStringLiteral("%1 ticks before, %2 after").arg(restCost).arg(after3s)));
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
        // Once is enough: while the press's light fades the measure can come and go, and a
        // retrying check would take its going for a failure.
        QVERIFY(QTest::qWaitFor(showsPlaceholder, 10000));
    }

    // The applications are listed again each time the Nook shows: one removed meanwhile
    // leaves the Shortcuts, and comes back once it is installed again.
    void shortcutsFollowTheInstalledApplications()
    {
        const QByteArray other = [&] {
            QFile f(path("share/applications/other.desktop"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!other.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shortcutButtons(screenTop()).size(), 2, 10000);
        const auto reopenWith = [&](int buttons) {
            QVERIFY(closeNook());
            QTest::qWait(2500); // listings are at least two seconds apart
            QVERIFY(openNook());
            // Counted once the opening has settled: a frame of it can show the first of two
            // buttons only. Two pictures in a row agree on the tile and the count.
            qsizetype seen = -1;
            const auto shows = [&] {
                const QImage before = screenTop();
                QTest::qWait(300);
                const QImage now = screenTop();
                seen = shortcutButtons(now).size();
                return mirrorTile(before) == mirrorTile(now) && shortcutButtons(before).size() == seen
                    && seen == buttons;
            };
            // A listing runs on a worker when the widget shows.
            QVERIFY2(QTest::qWaitFor(shows, 20000), qPrintable(QStringLiteral("%1 buttons").arg(seen)));
        };
        QVERIFY(QFile::remove(path("share/applications/other.desktop")));
        reopenWith(1);
        writeFile("share/applications/other.desktop", other);
        reopenWith(2);
    }

    void typedTaskIsStoredAtOnceAndOutlivesARestart()
    {
        const QString store = path("data/Tarvik/notes.sqlite");
        QVERIFY(todoTitles(store).isEmpty());
        std::optional<QPoint> plus = restingAddButton();
        QVERIFY(plus);
        QVERIFY(clickAt(*plus));
        // The plus has turned into the new-task row, whose field takes the keyboard.
        QVERIFY(plusTurnsIntoTheNewTaskRow());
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
        // Whatever fails below, the store is let go.
        const auto letGo = qScopeGuard([&] {
            if (holder) {
                sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(holder);
            }
        });
        launch();
        QVERIFY(openNook());
        std::optional<QPoint> plus = restingAddButton();
        QVERIFY(plus);
        QVERIFY(clickAt(*plus));
        QVERIFY(plusTurnsIntoTheNewTaskRow());
        // The plus has gone because it became the new-task row, whose field has the keyboard
        // (not because a click beside it closed the notch).
        QVERIFY2(QTest::qWaitFor([&] { return focusedPid() == program_.processId(); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is with pid %1\nprogram log:\n%2")
                                .arg(focusedPid())
                                .arg(QString::fromLocal8Bit(log_))));
        QVERIFY(xdotool({"type", "--delay", "20", "Typed while locked"}));
        QVERIFY(xdotool({"key", "Return"}));
        QTest::qWait(1500); // past the first save
        QCOMPARE(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(std::exchange(holder, nullptr));
        const QStringList expected{"Buy milk", "Typed while locked"};
        // The program retries a held store with a growing pause of up to a minute.
        QTest::qWaitFor([&] { return todoTitles(store) == expected; }, 130000);
        const QStringList titles = todoTitles(store);
        if (titles != expected)
            qWarning().noquote() << "stored:" << titles.join(QLatin1String(" | ")) << "\nprogram log:\n" << log_;
        QCOMPARE(titles, expected);
        QVERIFY(log_.contains("in use by another program"));
        QVERIFY(!log_.contains("kept in memory only"));
        quit();
    }

    // A right press on a task opens the task's own menu, not the notch's, drawn whole even
    // where it leaves the notch; its "Delete" removes the task and the Nook stays open.
    void taskMenuDeletesTheTaskWithTheNookOpen()
    {
        const QString store = path("data/Tarvik/notes.sqlite");
        QCOMPARE(todoTitles(store), (QStringList{"Buy milk", "Typed while locked"}));
        launch();
        QVERIFY(openNook());
        const std::optional<QPoint> plus = restingAddButton();
        QVERIFY(plus);
        // The first task's card, above the plus in the to-do list.
        const QImage top = screenTop();
        keep(top, "task-card");
        int cardTop = -1, cardBottom = -1;
        std::vector<int> column;
        for (int y = kBelowTopBar; y < plus->y() - 10; ++y)
            column.push_back(qGray(top.pixel(plus->x(), y)));
        const std::vector<Lift> columnLifts = lifts(column, false);
        for (int y = kBelowTopBar; y < plus->y() - 10; ++y) {
            const bool card = columnLifts[std::size_t(y - kBelowTopBar)] == Lift::glass;
            if (card && cardTop < 0)
                cardTop = y;
            if (!card && cardTop >= 0) {
                cardBottom = y;
                break;
            }
        }
        QVERIFY2(cardTop >= 0 && cardBottom - cardTop >= 20, qPrintable(QStringLiteral("card %1...%2").arg(cardTop).arg(cardBottom)));
        const QPoint at(plus->x(), (cardTop + cardBottom) / 2);
        QVERIFY(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
        QVERIFY(xdotool({"click", "3"}));

        // The menu: a light box from the pointer down and to the right, one item high (the
        // notch's own menu has two).
        QRect menu;
        const auto shown = [&] {
            const QImage now = screenTop();
            const auto light = [&](int x, int y) { return x < now.width() && y < now.height() && qGray(now.pixel(x, y)) > 200; };
            menu = QRect();
            for (int y = at.y(); y < at.y() + 10 && menu.isNull(); ++y)
                for (int x = at.x(); x < at.x() + 10 && menu.isNull(); ++x)
                    if (light(x, y)) {
                        int right = x, bottom = y;
                        while (light(right + 1, y + 2))
                            ++right;
                        while (light(x + 2, bottom + 1))
                            ++bottom;
                        menu = QRect(QPoint(x, y), QPoint(right, bottom));
                    }
            return menu.width() >= 60 && menu.height() >= 15;
        };
        QVERIFY(QTest::qWaitFor(shown, 5000));
        QTest::qWait(300);
        QVERIFY(shown());
        keep(screenTop(), "task-menu");
        QVERIFY2(menu.height() < 45, qPrintable(QStringLiteral("menu %1 px high").arg(menu.height())));
        // Whole: as wide as a menu is, and light throughout beside its label.
        QVERIFY2(menu.width() >= 150, qPrintable(QStringLiteral("menu %1 px wide").arg(menu.width())));
        const QImage now = screenTop();
        int dark = 0;
        for (int y = menu.top() + 3; y <= menu.bottom() - 3; ++y)
            for (int x = menu.left() + 80; x <= menu.right() - 3; ++x)
                dark += qGray(now.pixel(x, y)) < 20;
        QVERIFY2(dark == 0, qPrintable(QStringLiteral("%1 dark pixels in the menu %2,%3 %4x%5")
                                           .arg(dark).arg(menu.x()).arg(menu.y()).arg(menu.width()).arg(menu.height())));
        QVERIFY(clickAt(menu.center()));
        QTRY_COMPARE_WITH_TIMEOUT(todoTitles(store).size(), 1, 10000);
        QTest::qWait(1000);
        QVERIFY(addButton(screenTop()).has_value());
        quit();
    }
};

TARVIK_TEST_MAIN(NookProgramTest)
#include "test_nook_program_x11.moc"
