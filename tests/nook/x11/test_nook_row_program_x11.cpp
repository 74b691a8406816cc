// The real program on a real X server with private XDG folders: the open Nook's row as the
// stored order gives it, each widget at its natural width, a divider between neighbours,
// "No widgets configured" with nothing enabled. A hand-edited list that names a kind twice and carries a member
// this version does not know shows the kind once, leaves the stored record as it was, and a restart
// shows the same row. The screen is grey and the notch in its classic look, so the row is
// measured on plain black (the glass lets the desktop through).
#include "codec/json_codec.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>

using namespace tarvik;

namespace {

bool runTool(const QString& tool, const QStringList& args)
{
    return QProcess::execute(tool, args) == 0;
}

QImage screenTop()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, 0, 0, screen->geometry().width(), 300).toImage().convertToFormat(QImage::Format_RGB32);
}

// Wider than any closed notch: the open classic notch is some 280 px wide.
constexpr int kOpenWidth = 250;

// The columns the notch is drawn over on row `y`: the run through the screen's middle that
// is not the grey desktop (its widgets are drawn within it); empty when none.
std::pair<int, int> notchRunAt(const QImage& image, int y)
{
    const int middle = image.width() / 2;
    const auto drawn = [&](int x) { return x >= 0 && x < image.width() && std::abs(qGray(image.pixel(x, y)) - 128) > 12; };
    if (!drawn(middle))
        return {0, -1};
    int left = middle, right = middle;
    while (drawn(left - 1))
        --left;
    while (drawn(right + 1))
        ++right;
    return {left, right};
}

// How wide the notch is drawn on row `y`.
int notchWidthAt(const QImage& image, int y)
{
    const auto [left, right] = notchRunAt(image, y);
    return right - left + 1;
}

// Columns drawn as the faint line between two widgets: lit over most of the row's height
// while their neighbours three pixels aside are dark.
QList<int> dividerColumns(const QImage& image)
{
    const auto lit = [&](int x, int y) {
        const int g = qGray(image.pixel(x, y));
        return g >= 12 && g <= 60;
    };
    QList<int> columns;
    for (int x = 3; x < image.width() - 3; ++x) {
        int rows = 0;
        for (int y = 55; y < 190; ++y)
            rows += lit(x, y) && qGray(image.pixel(x - 3, y)) < 8 && qGray(image.pixel(x + 3, y)) < 8;
        if (rows >= 60) {
            columns << x;
            x += 3;
        }
    }
    return columns;
}

int dividers(const QImage& image)
{
    return int(dividerColumns(image).size());
}

// Pixels of the empty Nook's grey text across the middle of the open notch.
int emptyStateText(const QImage& image)
{
    const int middle = image.width() / 2;
    int count = 0;
    for (int y = 80; y < 160; ++y)
        for (int x = middle - 130; x < middle + 130; ++x)
            count += qGray(image.pixel(x, y)) >= 90 && qGray(image.pixel(x, y)) <= 200;
    return count;
}

// The stored Nook record as its text.
QString storedNook(const QString& path)
{
    UserDefaults store(path);
    return store.persistentObject(QStringLiteral("nookSettings")).toString();
}

} // namespace

class NookRowProgramTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QProcess program_;
    QImage open_; // the open Nook as last measured
    QImage plain_; // the open Nook of the timer and the to-dos

    QString path(const QString& relative) const { return home_.filePath(relative); }
    QString settingsPath() const { return path("config/Tarvik/settings.json"); }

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
        QFile::remove(path("run/tarvik.socket"));
        program_.setProcessEnvironment(e);
        program_.setWorkingDirectory(path("home"));
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("run/tarvik.socket")), 15000);
    }
    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(15000));
        QCOMPARE(program_.exitCode(), 0);
    }

    // Opens the Nook with a click on the notch and measures it once it has settled.
    // `dividersShown`: how many the row should show; the picture is taken once they all do (a
    // widget can show a little after the notch has opened), or after 10 s.
    int openWidth(const char* shot, int row = 100, int dividersShown = 0)
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        int width = 0;
        for (int attempt = 0; attempt < 10 && width == 0; ++attempt) {
            runTool("xdotool", {"mousemove", QString::number(middle), "4"});
            QTest::qWait(300);
            runTool("xdotool", {"click", "1"});
            int last = -1;
            QTest::qWaitFor([&] {
                QTest::qWait(250);
                const int now = notchWidthAt(screenTop(), row);
                const bool settled = now > kOpenWidth && now == last;
                last = now;
                return settled;
            }, 4000);
            if (last > kOpenWidth) {
                // The opening's last reveal settles slowly: measure once it has surely ended.
                // Under load a widget can show its divider while the notch still widens for
                // it: take the picture once two in a row, 400 ms apart, agree.
                QTest::qWait(1500);
                open_ = screenTop();
                QTest::qWaitFor([&] {
                    QTest::qWait(400);
                    const QImage now = screenTop();
                    const bool settled = notchRunAt(now, row) == notchRunAt(open_, row)
                        && dividerColumns(now) == dividerColumns(open_)
                        && (dividersShown == 0 || dividers(now) == dividersShown);
                    open_ = now;
                    return settled;
                }, 10000);
                width = notchWidthAt(open_, row);
            }
        }
        const QString dir = qEnvironmentVariable("TARVIK_TEST_SHOTS");
        if (!dir.isEmpty())
            screenTop().save(QDir(dir).filePath(QString::fromLatin1(shot) + ".png"));
        runTool("xdotool", {"mousemove", QString::number(middle), "700"});
        return width;
    }

    // A whole Nook record with `widgets` as its list, as written by hand, plus `extra` members.
    void writeSettings(const QStringList& widgets, const QJsonObject& extra = {})
    {
        QJsonObject record = QJsonDocument::fromJson(*json::encodeText(NookSettings{})).object();
        record.insert("enabledWidgets", QJsonArray::fromStringList(widgets));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        UserDefaults store(settingsPath());
        store.setObject("intro", false);
        GeneralSettings general;
        general.transluscent = false;
        QVERIFY(generalSettingsKey().write(general, store));
        store.setObject("nookSettings", QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        QVERIFY(store.flush());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        for (const char* dir : {"home", "config/Tarvik", "data", "cache", "run", "share"})
            QVERIFY(QDir(home_.path()).mkpath(dir));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(runTool("xsetroot", {"-solid", "#808080"}));
    }
    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    // Nothing enabled: the Nook says so, with no divider.
    void emptyListSaysSo()
    {
        writeSettings({});
        launch();
        QVERIFY(openWidth("nook-row-empty", 160) > kOpenWidth); // measured below the text
        QVERIFY2(emptyStateText(open_) >= 100, qPrintable(QString::number(emptyStateText(open_))));
        QCOMPARE(dividers(open_), 0);
        quit();
    }

    void duplicateShownOnceRecordUntouched()
    {
        writeSettings({"timer", "todoList"});
        launch();
        const int plain = openWidth("nook-row-plain", 100, 1);
        QVERIFY(plain > kOpenWidth);
        // One divider, between the two widgets.
        QCOMPARE(dividers(open_), 1);
        plain_ = open_;
        quit();

        // Edited by hand: the timer twice, a kind this version does not know, and a member
        // from elsewhere.
        writeSettings({"timer", "todoList", "timer", "hologram"}, {{"fromElsewhere", true}});
        const QString before = storedNook(settingsPath());
        launch();
        QCOMPARE(openWidth("nook-row-duplicate", 100, 1), plain);
        QCOMPARE(dividers(open_), 1);
        quit();
        QCOMPARE(storedNook(settingsPath()), before);

        // A restart shows the same row.
        launch();
        QCOMPARE(openWidth("nook-row-restart", 100, 1), plain);
        quit();
        QCOMPARE(storedNook(settingsPath()), before);
    }

    // The widgets stand in the stored order, each at its natural width: the notes (5 cells,
    // 250 pt), the timer and the to-dos (4 cells, 200 pt). Measured against the row of the
    // timer and the to-dos: the notch's margin is what that row's left edge leaves beside
    // the timer, and the notes widen the notch by their width.
    void orderAndNaturalWidths()
    {
        QVERIFY(!plain_.isNull());
        writeSettings({"notes", "timer", "todoList"});
        launch();
        QVERIFY(openWidth("nook-row-three", 100, 2) > kOpenWidth);
        quit();
        const QList<int> two = dividerColumns(plain_), three = dividerColumns(open_);
        QCOMPARE(two.size(), 1);
        QCOMPARE(three.size(), 2);
        const auto [left2, right2] = notchRunAt(plain_, 100);
        const auto [left3, right3] = notchRunAt(open_, 100);
        const int timer = three[1] - three[0];
        const int margin = two[0] - left2 - timer;
        const QList<int> widths{three[0] - left3 - margin, timer, right3 - margin - three[1],
                                (right3 - left3) - (right2 - left2)};
        const QString seen = QStringLiteral("notes, timer, to-dos, notes widen by: %1, %2, %3, %4 px (margin %5)")
                                 .arg(widths[0]).arg(widths[1]).arg(widths[2]).arg(widths[3]).arg(margin);
        const int expected[] = {250, 200, 200, 250};
        for (int k = 0; k < 4; ++k)
            QVERIFY2(std::abs(widths[k] - expected[k]) <= 3, qPrintable(seen));
    }
};

TARVIK_TEST_MAIN(NookRowProgramTest)
#include "test_nook_row_program_x11.moc"
