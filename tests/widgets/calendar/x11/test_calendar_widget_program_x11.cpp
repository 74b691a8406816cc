// The real program on a real X server, with private HOME and XDG folders and a vdir folder
// of event files, tried as a new user would with xdotool: the notch opens to the Nook's
// calendar widget, which lists the day's events; a meeting button hands its link to the
// default https handler, the month label and an event title start the default calendar
// application with no argument, and the mouse wheel pages the days. Both looks are run
// and photographed.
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
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

using namespace tarvik;

namespace {

const QByteArray kMeetingLink = "https://acme.zoom.us/j/5551234?pwd=xyz";

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool moveTo(QPoint p)
{
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

bool clickAt(QPoint p, const QString& button = QStringLiteral("1"))
{
    return moveTo(p) && xdotool({"click", button});
}

QByteArray icsEvent(const QByteArray& uid, const QDate& day, int hour, const QByteArray& summary,
                    const QByteArray& location = {})
{
    const QByteArray date = day.toString("yyyyMMdd").toLatin1();
    const QByteArray h = QByteArray::number(hour).rightJustified(2, '0');
    const QByteArray h1 = QByteArray::number(hour + 1).rightJustified(2, '0');
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid
        + "\r\nSUMMARY:" + summary + "\r\nDTSTART:" + date + "T" + h + "0000\r\nDTEND:" + date + "T" + h1 + "0000\r\n";
    if (!location.isEmpty())
        text += "LOCATION:" + location + "\r\n";
    return text + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

class CalendarWidgetProgramTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QProcess program_;
    QByteArray log_;

    QString path(const QString& relative) const { return home_.filePath(relative); }

    void writeFile(const QString& relative, const QByteArray& text, bool executable = false)
    {
        QFile f(path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        if (executable)
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void launch(bool glass)
    {
        UserDefaults store(path("config/Tarvik/settings.json"));
        store.setObject("intro", false);
        NookSettings nook;
        nook.enabledWidgets = {NookWidget::calendar};
        QVERIFY(nookSettingsKey().write(nook, store));
        CalendarWidgetSettings calendar;
        calendar.mouseWheelScrollsDays = true;
        calendar.shouldShowTodayPastEvents = true; // the fixture's times are fixed hours of today
        QVERIFY(calendarWidgetSettingsKey().write(calendar, store));
        GeneralSettings general = generalSettingsKey().read(store);
        general.transluscent = glass;
        QVERIFY(generalSettingsKey().write(general, store));
        QVERIFY(store.flush());

        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("HOME", path("home"));
        e.insert("XDG_CONFIG_HOME", path("config"));
        e.insert("XDG_DATA_HOME", path("data"));
        e.insert("XDG_CACHE_HOME", path("cache"));
        e.insert("XDG_RUNTIME_DIR", path("run"));
        e.insert("XDG_DATA_DIRS", path("share"));
        // No session bus: nothing may start one on the test's behalf.
        e.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("no-bus"));
        e.insert("TARVIK_WEB_RECORD", path("web-argv"));
        e.insert("TARVIK_CAL_RECORD", path("cal-argv"));
        e.insert("QT_LOGGING_RULES", "tarvik.calendar.debug=true");
        e.insert("LANG", "en_US.UTF-8"); // times in the 12-hour form
        QFile::remove(path("run/tarvik.socket"));
        log_.clear();
        program_.setProcessEnvironment(e);
        program_.setWorkingDirectory(path("cwd"));
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("run/tarvik.socket")), 20000);
    }

    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(15000));
        QCOMPARE(program_.exitCode(), 0);
    }

    // The title frame of the row of `uid` as the program last logged it.
    std::optional<QRect> rowFrame(const QByteArray& uid) const
    {
        static const QRegularExpression re(QStringLiteral(R"(row shown uid=(\S+) start=\S+ frame=(-?\d+),(-?\d+),(\d+)x(\d+))"));
        std::optional<QRect> found;
        auto it = re.globalMatch(QString::fromUtf8(log_));
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.captured(1) == QString::fromUtf8(uid))
                found = QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
        }
        return found;
    }

    // Clicks the closed notch until the widget lists `uid` on screen (a hovered notch builds
    // the Nook out of sight first): the panel that has just started may not answer at once.
    bool openNook(const QByteArray& uid)
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!moveTo({middle, 4}))
                return false;
            QTest::qWait(300);
            if (!clickAt({middle + 1, 6}))
                return false;
            if (QTest::qWaitFor([&] { return rowFrame(uid) && rowFrame(uid)->top() > 0; }, 3000))
                return true;
            moveTo({middle, 600});
        }
        return false;
    }

    QByteArrayList recorded(const QString& file) const
    {
        QFile f(path(file));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList args = f.readAll().split('\0');
        args.removeLast(); // after the last NUL
        return args;
    }

    void screenshot(const QString& name)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QImage top = screen->grabWindow(0, 0, 0, screen->geometry().width(), 320).toImage();
        QDir().mkpath(QStringLiteral(TARVIK_SHOTS_DIR));
        QVERIFY(top.save(QStringLiteral(TARVIK_SHOTS_DIR "/%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        for (const char* dir : {"home", "config/Tarvik", "data/calendars/work", "cache", "run", "share/applications", "cwd"})
            QVERIFY(QDir(home_.path()).mkpath(dir));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });

        // Default handlers that write the arguments they were started with, NUL after each.
        const QByteArray record = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$OUT.part\"\n"
                                  "mv \"$OUT.part\" \"$OUT\"\n";
        writeFile("web-recorder", "#!/bin/sh\nOUT=\"$TARVIK_WEB_RECORD\"\n" + record.mid(10), true);
        writeFile("cal-recorder", "#!/bin/sh\nOUT=\"$TARVIK_CAL_RECORD\"\n" + record.mid(10), true);
        writeFile("share/applications/web-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Web Recorder\nExec=" + QFile::encodeName(path("web-recorder"))
                      + " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        writeFile("share/applications/cal-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Calendar Recorder\nExec=" + QFile::encodeName(path("cal-recorder"))
                      + " %f\nMimeType=text/calendar;\n");
        writeFile("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=web-recorder.desktop\n"
                                          "x-scheme-handler/https=web-recorder.desktop\ntext/calendar=cal-recorder.desktop\n");

        const QDate today = QDate::currentDate();
        writeFile("data/calendars/work/color", "#30d158\n");
        writeFile("data/calendars/work/review.ics",
                  icsEvent("review-x11", today, 9, "Design review", kMeetingLink));
        writeFile("data/calendars/work/lunch.ics",
                  icsEvent("lunch-x11", today, 12, "Lunch <img src=\"http://127.0.0.1:9/x.png\">"));
        writeFile("data/calendars/work/dentist.ics", icsEvent("dentist-x11", today.addDays(1), 9, "Dentist"));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            screenshot(QStringLiteral("calendar-widget-failed"));
            qInfo().noquote() << "program's log:\n" << log_;
        }
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    // Without the liquid-glass look the open notch closes as soon as the pointer moves down
    // from the notch (as with every Nook widget): that look is opened and photographed only.
    void classicLookListsTheDay()
    {
        launch(false);
        QVERIFY(openNook("review-x11"));
        QTRY_VERIFY_WITH_TIMEOUT(rowFrame("lunch-x11").has_value(), 5000);
        QTest::qWait(1000);
        screenshot("calendar-widget-classic");
        // The markup of a title is text: nothing was fetched for it (no such server runs), and
        // the program said nothing about an image.
        QVERIFY(!log_.contains("x.png"));
        quit();
    }

    void glassLookAsAUserTriesIt()
    {
        QFile::remove(path("web-argv"));
        QFile::remove(path("cal-argv"));
        launch(true);
        QVERIFY(openNook("review-x11"));
        QTRY_VERIFY_WITH_TIMEOUT(rowFrame("lunch-x11").has_value(), 5000);
        // Let the opening settle before measuring and photographing.
        QTest::qWait(1000);
        const QRect title = *rowFrame("review-x11");
        QVERIFY(moveTo(title.center()));
        QTest::qWait(600);
        screenshot("calendar-widget-glass");

        // Under the pointer the meeting button covers the title's trailing end, short of the
        // row's own end (where the time's column starts).
        QVERIFY(clickAt({title.right() - 45, title.top() + 12}));
        QTRY_COMPARE_WITH_TIMEOUT(recorded("web-argv"), QByteArrayList{kMeetingLink}, 10000);

        // The title brings up the calendar application, told nothing.
        QVERIFY(clickAt({title.left() + 6, title.center().y()}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("cal-argv")), 10000);
        QCOMPARE(recorded("cal-argv"), QByteArrayList{});
        // The handler may start before the program's log of it has been read here.
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("launch calendar application for \"review-x11\""), 5000);

        // The month label, with today selected, does too. The strip lies above the list: its
        // top is the row's top less the list's margin and the strip's height.
        QFile::remove(path("cal-argv"));
        const int left = title.left() - 12;
        const int stripTop = title.top() - 59;
        QVERIFY(clickAt({left + 24, stripTop + 18}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("cal-argv")), 10000);
        QCOMPARE(recorded("cal-argv"), QByteArrayList{});
        // The handler may start before the program's log of it has been read here.
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("launch calendar application from the month label"), 5000);

        // A wheel notch toward the user pages to tomorrow, whose list has the dentist.
        QVERIFY(clickAt({left + 150, stripTop + 26}, QStringLiteral("5")));
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("select " + QDate::currentDate().addDays(1).toString(Qt::ISODate).toLatin1()),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(rowFrame("dentist-x11").has_value(), 5000);
        QTest::qWait(800);
        screenshot("calendar-widget-glass-tomorrow");
        quit();
    }
};

TARVIK_TEST_MAIN(CalendarWidgetProgramTest)
#include "test_calendar_widget_program_x11.moc"
