// The real program on a real X server over a settings file edited by hand (or left by a
// newer version): the Nook lists a widget twice and one this version does not know. The
// program shows the user's widgets once each, leaves the file as it is, and when it later
// writes a record, keeps the members that record does not read.
#include "codec/json_codec.h"
#include "program_home.h"
#include "settings-model/widget_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <vector>

using namespace tarvik;
using tarvik::testing::ProgramHome;
using tarvik::testing::screenTop;

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The to-do list's glass plus, one per to-do widget shown: round patches of its tint. The
// plus refracts the notch's glass beneath it, lit or grey, and a grey shifts all three
// channels alike, so the tint's channel differences stay. Patches of another size or shape
// with those differences (the notch's coloured light, a glyph's edge) are no plus.
int todoPluses(const QImage& image)
{
    const auto isPlus = [](QRgb c) {
        return std::abs(qBlue(c) - qRed(c) - 97) <= 12 && std::abs(qGreen(c) - qRed(c) - 41) <= 12;
    };
    std::vector<char> seen(std::size_t(image.width()) * std::size_t(image.height()), 0);
    const auto index = [&](QPoint p) { return std::size_t(p.y()) * std::size_t(image.width()) + std::size_t(p.x()); };
    int pluses = 0;
    std::vector<QPoint> stack;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (seen[index({x, y})] || !isPlus(image.pixel(x, y)))
                continue;
            seen[index({x, y})] = 1;
            stack.push_back({x, y});
            QRect box;
            qint64 n = 0;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box |= QRect(p, QSize(1, 1));
                ++n;
                for (const QPoint q : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (image.rect().contains(q) && !seen[index(q)] && isPlus(image.pixel(q))) {
                        seen[index(q)] = 1;
                        stack.push_back(q);
                    }
                }
            }
            // A disc of about 32 px with its white cross: square, and mostly filled.
            const bool round = box.width() >= 20 && box.width() <= 48 && std::abs(box.width() - box.height()) <= 6
                               && n * 2 >= qint64(box.width()) * box.height();
            pluses += round ? 1 : 0;
        }
    }
    return pluses;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject storedRecord(const QByteArray& file, const char* key)
{
    const QString text = QJsonDocument::fromJson(file).object().value(QLatin1String(key)).toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class StoredListsProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    QProcess program_;

    QString path(const QString& relative) const { return home_.path(relative); }
    QString settingsPath() const { return home_.settingsPath(); }

    bool openNook()
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        for (int attempt = 0; attempt < 10; ++attempt) {
            // As a user's pointer does, it rests on the notch a moment before the click.
            if (!xdotool({"mousemove", QString::number(middle), "4"}))
                return false;
            QTest::qWait(300);
            if (!xdotool({"mousemove", QString::number(middle + 1), "6"}) || !xdotool({"click", "1"}))
                return false;
            if (QTest::qWaitFor([] { return todoPluses(screenTop(300)) > 0; }, 2000))
                return true;
            xdotool({"mousemove", QString::number(middle), "600"});
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QVERIFY(QDir(home_.path("data")).mkpath("calendars"));
    }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    void listsAreReadLenientlyAndUnknownMembersSurviveWrites()
    {
        // Written as a person edits it: indented, a repeated widget, one from a newer
        // version, and members this version has never heard of.
        QString calendar = QString::fromUtf8(*json::encodeText(CalendarWidgetSettings{}));
        calendar.replace(QLatin1String("{"), QLatin1String(R"({"weekNumbers":true,)"));
        QJsonObject file{
            {"intro", false},
            {"lastVersionNumber", TARVIK_VERSION},
            {"nookSettings",
             R"({"enabled":true,"enabledWidgets":["todoList","calculator","todoList","mirror"],"orbit":{"value":9},)"
             R"("showDividers":true,"size":{"height":{"value":2},"width":{"value":11}},"wallpaper":"clouds",)"
             R"("wallpaperBlur":4,"widgetsPadding":12})"},
            {"calendarWidgetSettings", calendar},
        };
        const QByteArray before = QJsonDocument(file).toJson(QJsonDocument::Indented);
        {
            QFile f(settingsPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        const QDateTime modified = QFileInfo(settingsPath()).lastModified();

        program_.setProcessEnvironment(home_.environment());
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), 15000);

        // The to-do list once (not twice, and not the defaults' media player instead).
        QVERIFY(openNook());
        QTest::qWait(500); // the opening settles
        const QImage open = screenTop(300);
        QCOMPARE(todoPluses(open), 1);
        QByteArray said = program_.readAllStandardError();
        QCOMPARE(said.count(R"(the stored list "enabledWidgets" holds "calculator", unknown to this version; )"
                            R"("todoList" more than once)"),
                 1);

        // Reading and showing wrote nothing.
        QCOMPARE(readAll(settingsPath()), before);
        QCOMPARE(QFileInfo(settingsPath()).lastModified(), modified);

        // A calendar turns up: the program stores the calendar widget's selection, keeping
        // what that record does not read; the Nook's text stays exactly as it was.
        QVERIFY(QDir(path("data/calendars")).mkpath("work"));
        {
            QFile ics(path("data/calendars/work/a.ics"));
            QVERIFY(ics.open(QIODevice::WriteOnly));
            ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
        }
        QTRY_VERIFY_WITH_TIMEOUT(storedRecord(readAll(settingsPath()), "calendarWidgetSettings").contains("selectedCalendars"),
                                 15000);
        const QByteArray after = readAll(settingsPath());
        QCOMPARE(storedRecord(after, "calendarWidgetSettings").value("weekNumbers"), QJsonValue(true));
        QCOMPARE(QJsonDocument::fromJson(after).object().value("nookSettings"), file.value("nookSettings"));

        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(15000));
        QCOMPARE(program_.exitCode(), 0);
        QCOMPARE(QJsonDocument::fromJson(readAll(settingsPath())).object().value("nookSettings"),
                 file.value("nookSettings"));
    }
};

TARVIK_TEST_MAIN(StoredListsProgramTest)
#include "test_stored_lists_program_x11.moc"
