// The real program on a real X server, with private XDG folders and the notes widget in
// the Nook: typed text reaches the store and outlives a restart, and Expand grows the
// note's own window while the card flies away. With
// TARVIK_TEST_COMPOSITOR=1 a compositing manager runs first; TARVIK_TEST_SHOTS=DIR keeps
// the pictures.
#include "platform/user_defaults.h"
#include "program_home.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextDocumentFragment>

#include <sqlite3.h>

#include <csignal>
#include <optional>

using namespace tarvik;
using tarvik::testing::ProgramHome;

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

bool clickAt(QPointF p)
{
    return xdotool({"mousemove", QString::number(qRound(p.x())), QString::number(qRound(p.y()))})
        && xdotool({"click", "1"});
}

// The plain text of every stored note, most recently updated first.
QStringList storedNotes(const QString& path)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT richText FROM note ORDER BY updatedAt DESC", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
                const auto text = NSAttributedStringTransformer::decode(blob);
                out << (text ? text->toPlainText() : QStringLiteral("<unreadable>"));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

} // namespace

class NotesProgramTest : public QObject {
    Q_OBJECT
    ProgramHome home_;
    QProcess program_;
    QProcess compositor_;
    QByteArray log_;

    QString store() const { return home_.path("data/Tarvik/notes.sqlite"); }

    void keep(const QImage& image, const char* name) const
    {
        const QString dir = qEnvironmentVariable("TARVIK_TEST_SHOTS");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
    }

    void launch()
    {
        auto e = home_.environment();
        e.insert("QT_LOGGING_RULES", "tarvik.notes.debug=true;tarvik.windows.animated.debug=true");
        QFile::remove(home_.socketPath());
        log_.clear();
        program_.setProcessEnvironment(e);
        program_.start(QStringLiteral(TARVIK_BINARY), {});
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.socketPath()), 15000);
    }

    void quit()
    {
        ::kill(pid_t(program_.processId()), SIGTERM);
        QVERIFY(program_.waitForFinished(15000));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }

    // The last global rectangle the card logged for `name`.
    std::optional<QRectF> control(const QString& name) const
    {
        static const QRegularExpression line(QStringLiteral("control (\\S+) (\\S+) (\\S+) (\\S+) (\\S+)"));
        std::optional<QRectF> found;
        for (auto it = line.globalMatch(QString::fromUtf8(log_)); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == name)
                found = QRectF(m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                               m.captured(5).toDouble());
        }
        return found;
    }

    // A click on the notch opens the Nook; it is open once the card, opened afresh by
    // every showing, has logged its controls again. The card's own line comes last, and can
    // reach the pipe a moment after the others.
    bool openNook()
    {
        const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
        for (int attempt = 0; attempt < 10; ++attempt) {
            const qsizetype shown = log_.count("control card");
            xdotool({"mousemove", QString::number(middle), "4"});
            QTest::qWait(300);
            if (!clickAt(QPointF(middle + 1, 6)))
                return false;
            // A first opening on a processor-drawn display compiles the glass's shaders: it
            // can take seconds, and a late report must not count for the next attempt.
            if (QTest::qWaitFor([this, shown] { return log_.count("control card") > shown; }, 10000))
                return true;
            // Still open from before, or the click went astray: away, let it close, again.
            xdotool({"mousemove", QString::number(middle), "600"});
            QTest::qWait(1000);
        }
        return false;
    }

    // The card's rectangle once the Nook's opening has come to rest: entering the card
    // logs where it is now, so the pointer goes beside it (still inside the open notch)
    // and back until two fresh reports agree.
    std::optional<QRectF> settledCard()
    {
        std::optional<QRectF> last;
        for (int i = 0; i < 20; ++i) {
            const auto card = control("card");
            if (!card)
                return std::nullopt;
            const qsizetype reports = log_.count("control card");
            xdotool({"mousemove", QString::number(qRound(card->left() - 15)), QString::number(qRound(card->center().y()))});
            QTest::qWait(150);
            xdotool({"mousemove", QString::number(qRound(card->center().x())), QString::number(qRound(card->top() + 12))});
            if (!QTest::qWaitFor([this, reports] { return log_.count("control card") > reports; }, 1000))
                continue; // the pointer did not cross the card's edge: try from where it is now
            const auto now = control("card");
            if (last && *last == *now)
                return now;
            last = now;
        }
        return std::nullopt;
    }

    // Clicks the card's Expand and waits until its note is out in its window.
    void expandTheCard()
    {
        QVERIFY(settledCard());
        const auto expand = control("expand");
        QVERIFY(expand);
        const qsizetype before = log_.count("expand note-"), shown = log_.count("window shown");
        QVERIFY(clickAt(expand->center()));
        QTRY_VERIFY2_WITH_TIMEOUT(log_.count("expand note-") > before, log_.right(3000).constData(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("flown away true"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(log_.count("window shown") > shown, 15000);
        QTest::qWait(1200); // the message's fade
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        connect(&program_, &QProcess::readyReadStandardError, this, [this] { log_ += program_.readAllStandardError(); });
        UserDefaults settings(home_.settingsPath());
        settings.setObject("intro", false);
        NookSettings nook;
        nook.enabledWidgets = {NookWidget::notes};
        QVERIFY(nookSettingsKey().write(nook, settings));
        QVERIFY(settings.flush());

        // Two notes already stored; the newer is the card, the older a tile.
        QDir(home_.path("data")).mkpath("Tarvik");
        {
            auto container = ModelContainer::open(store());
            const QDateTime now = QDateTime::currentDateTimeUtc();
            container->mainContext().insert(new Note("circle", QTextDocumentFragment::fromPlainText("Older note"), {},
                                                     now.addSecs(-7200), now.addSecs(-7200)));
            container->mainContext().insert(new Note("circle", QTextDocumentFragment::fromPlainText("Seeded"), {},
                                                     now.addSecs(-3600), now.addSecs(-3600)));
            QVERIFY(container->mainContext().save());
        }
        QCOMPARE(storedNotes(store()), (QStringList{"Seeded", "Older note"}));

        if (qEnvironmentVariable("TARVIK_TEST_COMPOSITOR") == QLatin1String("1")) {
            compositor_.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor_.waitForStarted());
            QTest::qWait(500);
        }
        launch();
        QVERIFY2(openNook(), log_.constData());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            testing::screenTop(300).save(QDir::temp().filePath("notes-program-failed.png"));
            qInfo().noquote() << "program's log:\n" << log_.right(6000);
        }
    }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            if (!program_.waitForFinished(15000)) {
                program_.kill();
                program_.waitForFinished(5000);
            }
        }
        if (compositor_.state() == QProcess::Running) {
            compositor_.terminate();
            compositor_.waitForFinished(5000);
        }
    }

    void theCardShowsTheNewestNoteAndTakesTypedText()
    {
        QVERIFY(log_.contains("selected note-"));
        const auto card = settledCard();
        QVERIFY(card);
        keep(testing::screenTop(300), "1-card");
        // 0.8 s after the card opened its note was stamped and saved.
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("stamp note-"), 15000);

        // A click at the end of the text, then typing as a user does.
        QVERIFY(clickAt(QPointF(card->left() + card->width() * 0.6, card->top() + 14)));
        QTest::qWait(300);
        QVERIFY(xdotool({"key", "ctrl+End"}));
        QVERIFY(xdotool({"type", "--delay", "30", " typed"}));
        QTRY_COMPARE_WITH_TIMEOUT(storedNotes(store()).value(0), QStringLiteral("Seeded typed"), 10000);
        keep(testing::screenTop(300), "2-typed");
    }

    void theStoreOutlivesARestart()
    {
        quit();
        QCOMPARE(storedNotes(store()), (QStringList{"Seeded typed", "Older note"}));
        launch();
        QVERIFY(openNook());
        QCOMPARE(storedNotes(store()), (QStringList{"Seeded typed", "Older note"}));
    }

    void expandGrowsOneWindowAndTheCardFliesAway()
    {
        QVERIFY(settledCard());
        const auto expand = control("expand");
        QVERIFY(expand);
        const QImage before = testing::screenTop(300);
        const qsizetype shown = log_.count("window shown");
        QVERIFY(clickAt(expand->center()));
        QVERIFY(clickAt(expand->center())); // a double click opens one window
        QTRY_VERIFY2_WITH_TIMEOUT(log_.contains("expand note-"), log_.right(3000).constData(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("flown away true"), 15000);
        // Until the window has grown it takes no close: a loaded machine can take a while.
        QTRY_VERIFY_WITH_TIMEOUT(log_.count("window shown") > shown, 15000);
        QTest::qWait(1200); // the message's fade
        QCOMPARE(log_.count("expand note-"), 1);
        keep(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "3-window");
        const QImage after = testing::screenTop(300);
        keep(after, "3-flown-away");
        QVERIFY(after != before);
    }

    // The window has the keyboard without a click; Ctrl+W brings the text back to the card.
    void textTypedInTheWindowReachesTheCard()
    {
        QVERIFY(xdotool({"key", "ctrl+End"}));
        QVERIFY(xdotool({"type", "--delay", "30", " windowed"}));
        QTRY_COMPARE_WITH_TIMEOUT(storedNotes(store()).value(0), QStringLiteral("Seeded typed windowed"), 10000);
        keep(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "4-typed-in-window");
        QVERIFY(xdotool({"key", "ctrl+w"}));
        QTRY_VERIFY_WITH_TIMEOUT(log_.contains("flown away false"), 15000);
        QTest::qWait(1200); // the card's return
        keep(testing::screenTop(300), "5-back-in-the-card");
    }

    // SIGTERM while a note window is open ends the program at once, keeping what was typed.
    void quitsWhileANoteWindowIsOpen()
    {
        // The Nook is still open: the card took the keyboard back when the window closed.
        expandTheCard();
        QVERIFY(xdotool({"key", "ctrl+End"}));
        QVERIFY(xdotool({"type", "--delay", "30", " last"}));
        QTest::qWait(300);
        quit();
        QCOMPARE(storedNotes(store()).value(0), QStringLiteral("Seeded typed windowed last"));
    }
};

TARVIK_TEST_MAIN(NotesProgramTest)
#include "test_notes_program_x11.moc"
