/*
 * Runs whole drags through NotchFileDrop and checks where the content ends up, what is written to
 * disk on the way and which mode the notch is left in. DropFixture supplies the surroundings: its
 * callbacks put deliveries and mode changes into one event list, so their order can be checked as
 * well as their content. A drag goes through dropEntered, one scheduler turn, dropMoved and
 * performDrop, and dropAt() runs that sequence with time to finish. Pasteboards come from files()
 * and text(), or are put together by hand when a test needs file promises.
 */
#include "notch/interaction/drop_files.h"
#include "notch/interaction/notch_file_drop.h"
#include "notch_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// The frames leave x 100 to 120 free, so kInTheGap at x 110 lies between them, while kNowhere is
// far from both.
const QRectF kShelf(0, 0, 100, 50);
const QRectF kAirdrop(120, 0, 50, 50);
const QPointF kOnShelf(10, 10);
const QPointF kOnAirdrop(130, 10);
const QPointF kInTheGap(110, 10);
const QPointF kNowhere(300, 300);

// Member order matters here: temp and root are built from base.path(), so base comes first, and
// drop comes last so that it is destroyed before the state its callbacks reach through this.
struct DropFixture : NotchFixture {
    QTemporaryDir base;
    QString temp = base.path() + QStringLiteral("/tmp");
    QString root = base.path() + QStringLiteral("/run/Tarvik");
    NotchMode mode = NotchMode::closed;
    QStringList events; // deliveries and mode changes, in order
    QList<QUrl> tray;
    QList<QUrl> sent;
    QStringList cleaned;
    bool handler = true;
    bool holdPipeline = false;           // the pipeline keeps reading until told
    std::function<void()> pipelineDone;
    std::unique_ptr<NotchFileDrop> drop;

    DropFixture()
    {
        // Only the temporary folder is made here. The drop root is left to the drop itself, so the
        // permissions checked later come from its own creation of the folder.
        QDir().mkpath(temp);
        Pipeline airdrop;
        airdrop.id = QStringLiteral("airdrop");
        // These are platform type names, while the pasteboards carry MIME types. The pipeline is
        // offered when a MIME type maps onto one of them, as text/uri-list and text/plain do.
        airdrop.allowedFileTypes = {QString::fromLatin1(kFileUrlPasteboardType), QStringLiteral("public.url"),
                                    QStringLiteral("public.utf8-plain-text")};
        // With holdPipeline set, done is kept for the test to call, which leaves the pipeline
        // unfinished after the drop has returned. Otherwise it finishes inside the call.
        airdrop.action = [this](const QList<QUrl>& files, const QRectF&, std::function<void()> done) {
            sent = files;
            events << QStringLiteral("pipeline");
            if (holdPipeline)
                pipelineDone = std::move(done);
            else
                done();
        };
        NotchFileDrop::Collaborators c;
        c.scheduler = &services.scheduler;
        c.pipelines = [airdrop] { return QList<Pipeline>{airdrop}; };
        c.mode = [this] { return mode; };
        // Stores the mode at once, so that the next c.mode() sees it, and logs the enum's number:
        // dragging appears as "mode 3" and tray as "mode 2".
        c.changeMode = [this](const Spring&, NotchMode m) {
            mode = m;
            events << QStringLiteral("mode %1").arg(int(m));
        };
        c.addToTray = [this](const QList<QUrl>& files) {
            tray = files;
            events << QStringLiteral("tray");
        };
        // Records the folder without deleting it, so a delivered file can still be read after its
        // clean-up was asked for.
        c.cleanUp = [this](const QString& folder) { cleaned << folder; };
        c.opensScheme = [this](const QString& scheme, QObject*, std::function<void(bool)> answer) {
            answer(handler && scheme == QLatin1String("https"));
        };
        c.systemTemp = temp;
        c.dropRoot = root;
        drop = std::make_unique<NotchFileDrop>(*model, std::move(c));
        model->drops().setTargetsCoords({{QStringLiteral("sheld"), kShelf}, {QStringLiteral("airdrop"), kAirdrop}});
    }

    // Creates missing parent folders first, since opening a file for writing does not, and returns
    // the path so that the call can be nested in files().
    QString file(const QString& path, const QByteArray& bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Returns performDrop's own answer, taken before time moves on. The turn has to come before
    // dropMoved: pipelines are offered a turn after dropEntered, and a target that is not offered
    // does not take the drop. The second of scheduler time at the end lets steps that are still
    // queued run before the caller looks.
    bool dropAt(QPointF where, const DropPasteboard& pb)
    {
        drop->dropEntered(pb.types);
        turn(); // the offered targets come up
        drop->dropMoved(where);
        const bool taken = drop->performDrop(pb);
        advance(1.0);
        return taken;
    }

    static QByteArray read(const QUrl& url)
    {
        QFile f(url.toLocalFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// The types decide whether a pipeline is offered and the URLs are what gets delivered, so a test
// can change one without the other.
DropPasteboard files(const QStringList& paths)
{
    DropPasteboard pb;
    pb.types = {QStringLiteral("text/uri-list")};
    for (const QString& p : paths)
        pb.urls << QUrl::fromLocalFile(p);
    return pb;
}

// Carries no URLs, so the drop has to write a file of its own to have something to deliver.
DropPasteboard text(const QByteArray& t, const QString& mime = QStringLiteral("text/plain"))
{
    DropPasteboard pb;
    pb.types = {mime};
    pb.data.insert(mime, t);
    return pb;
}

} // namespace

class TestNotchFileDrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pipelinesOnAnExactMappedType_data()
    {
        QTest::addColumn<std::optional<QStringList>>("types");
        QTest::addColumn<bool>("offered");
        QTest::newRow("no types") << std::optional<QStringList>() << false;
        QTest::newRow("empty") << std::optional<QStringList>(QStringList()) << false;
        QTest::newRow("file list") << std::optional<QStringList>(QStringList{"text/uri-list"}) << true;
        QTest::newRow("plain text") << std::optional<QStringList>(QStringList{"image/png", "text/plain"}) << true;
        // The match is on the whole MIME string: a charset parameter breaks it, and a platform
        // type name does not pass for a MIME type.
        QTest::newRow("text with charset") << std::optional<QStringList>(QStringList{"text/plain;charset=utf-8"}) << false;
        QTest::newRow("type name itself") << std::optional<QStringList>(QStringList{"public.url"}) << false;
    }
    void pipelinesOnAnExactMappedType()
    {
        QFETCH(std::optional<QStringList>, types);
        QFETCH(bool, offered);
        DropFixture f;
        // The mode changes inside this call, whether or not a pipeline will be offered; the offer
        // itself waits for the turn.
        f.drop->dropEntered(types);
        QCOMPARE(f.mode, NotchMode::dragging);
        QVERIFY(f.model->drops().availableActions().isEmpty()); // set on the next turn
        f.turn();
        QCOMPARE(f.model->drops().availableActions().size(), offered ? 1 : 0);
    }

    void deliveryByTargetAndContent_data()
    {
        QTest::addColumn<QPointF>("where");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("goesTo");
        QTest::addColumn<QString>("fileName");
        // Only a point on the pipeline's own frame leads to the pipeline. The gap and a point
        // outside both frames fall back to the tray.
        QTest::newRow("files on the shelf") << kOnShelf << "files" << "tray" << "a.txt";
        QTest::newRow("files outside every target") << kNowhere << "files" << "tray" << "a.txt";
        QTest::newRow("files in the gap between targets") << kInTheGap << "files" << "tray" << "a.txt";
        QTest::newRow("files on the pipeline") << kOnAirdrop << "files" << "pipeline" << "a.txt";
        QTest::newRow("text on the shelf") << kOnShelf << "hello there" << "tray" << "shared_text.txt";
        QTest::newRow("link with a handler") << kOnShelf << "https://example.org/x" << "tray" << "shared_url.webloc";
        QTest::newRow("word that parses as a URL") << kOnShelf << "foo:bar" << "tray" << "shared_text.txt";
        QTest::newRow("link without a handler") << kNowhere << "gopher://x" << "tray" << "shared_text.txt";
        QTest::newRow("text on the pipeline") << kOnAirdrop << "hello" << "pipeline" << "shared_text.txt";
    }
    void deliveryByTargetAndContent()
    {
        QFETCH(QPointF, where);
        QFETCH(QString, content);
        QFETCH(QString, goesTo);
        QFETCH(QString, fileName);
        DropFixture f;
        DropPasteboard pb;
        if (content == QLatin1String("files")) {
            pb = files({f.file(f.base.path() + "/home/a.txt")});
            pb.data.insert("text/plain", "ignored when files come along"); // files beat text
        } else {
            pb = text(content.toUtf8());
        }
        QVERIFY(f.dropAt(where, pb));
        const QList<QUrl> got = goesTo == QLatin1String("tray") ? f.tray : f.sent;
        QCOMPARE(got.size(), 1);
        QCOMPARE(QFileInfo(got[0].toLocalFile()).fileName(), fileName);
        // Delivered first, then the drag ends on the Tray page (something was taken).
        QCOMPARE(f.events, QStringList({"mode 3", goesTo, "mode 2"}));
        if (content != QLatin1String("files")) {
            const QByteArray bytes = DropFixture::read(got[0]);
            // Holds for both kinds of written file: the text file is the content, and the link
            // file carries the address inside its markup.
            QVERIFY(bytes.contains(content.toUtf8()));
            // Written in a private folder of this drop only.
            QVERIFY(drop_files::isInside(got[0].toLocalFile(), f.root));
            // Others may not read the root, and neither the group nor others may write to it.
            // Group reading is not checked.
            QCOMPARE(QFileInfo(f.root).permissions() & (QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
        }
        if (fileName == QLatin1String("shared_url.webloc"))
            QVERIFY(DropFixture::read(got[0]).contains("<key>URL</key>"));
        // Only a pipeline's own drop folder is cleaned, and only one that was made.
        const bool madeFolder = content != QLatin1String("files");
        // Among the rows only "text on the pipeline" expects a clean-up. A folder whose file went
        // to the tray is left alone.
        QCOMPARE(f.cleaned.size(), goesTo == QLatin1String("pipeline") && madeFolder ? 1 : 0);
    }

    // A target no longer offered keeps no say: its old frame, under the tray's wider one,
    // never takes the drop.
    void aStaleFrameNeverTakesADrop()
    {
        DropFixture f;
        f.model->drops().setTargetsCoords({{"airdrop", kAirdrop}, {"sheld", QRectF(0, 0, 200, 50)}});
        DropPasteboard pb = files({f.file(f.base.path() + "/home/a.txt")});
        // kOnAirdrop at x 130 lies in both frames, the pipeline's 120 to 170 and the shelf's 0 to
        // 200. This unmatched type keeps the pipeline from being offered, so the shelf's frame
        // wins.
        pb.types = {QStringLiteral("application/x-only-this")};
        QVERIFY(f.dropAt(kOnAirdrop, pb));
        QCOMPARE(f.tray.size(), 1);
        QVERIFY(f.sent.isEmpty());

        // Offered once, then not: its frame goes with it.
        DropFixture g;
        g.model->drops().setAvailableActions({Pipeline{"airdrop", {}, {}, {}, {}}});
        g.model->drops().setAvailableActions({});
        QCOMPARE(g.model->targetsCoords().keys(), QStringList{"sheld"});
    }

    // The drop's written files stay while the pipeline still reads them; the drag itself
    // ends at once.
    void cleanUpWaitsForThePipeline()
    {
        DropFixture f;
        f.holdPipeline = true;
        QVERIFY(f.dropAt(kOnAirdrop, text("hello")));
        QCOMPARE(f.sent.size(), 1);
        QCOMPARE(f.mode, NotchMode::tray);
        QVERIFY(f.cleaned.isEmpty());
        QVERIFY(QFile::exists(f.sent[0].toLocalFile()));
        QVERIFY(f.pipelineDone);
        f.pipelineDone();
        QCOMPARE(f.cleaned, QStringList{QFileInfo(f.sent[0].toLocalFile()).path()});
        f.pipelineDone(); // said twice: cleaned once
        QCOMPARE(f.cleaned.size(), 1);
    }

    // A pipeline gets copies of files from the temporary folder; the tray copies them
    // itself, so a drop on it stages nothing.
    void relocationCopiesOnlyFilesUnderTheTempFolderForAPipeline()
    {
        DropFixture f;
        const QString inTemp = f.file(f.temp + "/shot.png", "png");
        // The path starts with the temporary folder's text without being inside that folder, so a
        // plain prefix comparison would wrongly copy this file too.
        const QString lookalike = f.file(f.temp + "files/keep.txt"); // "…/tmpfiles/…"
        const QString elsewhere = f.file(f.base.path() + "/home/doc.txt");
        QVERIFY(f.dropAt(kOnAirdrop, files({inTemp, lookalike, elsewhere})));
        QCOMPARE(f.sent.size(), 3);
        // Order is kept: the copy takes the place of its original, and the other two URLs pass
        // through unchanged.
        QVERIFY(drop_files::isInside(f.sent[0].toLocalFile(), f.root));
        QCOMPARE(DropFixture::read(f.sent[0]), QByteArray("png"));
        QVERIFY(QFile::exists(inTemp)); // copied, never moved
        QCOMPARE(f.sent[1], QUrl::fromLocalFile(lookalike));
        QCOMPARE(f.sent[2], QUrl::fromLocalFile(elsewhere));

        DropFixture g;
        const QString shot = g.file(g.temp + "/shot.png", "png");
        QVERIFY(g.dropAt(kOnShelf, files({shot})));
        QCOMPARE(g.tray, QList<QUrl>{QUrl::fromLocalFile(shot)});
        QVERIFY(QDir(g.root).isEmpty());
    }

    // A drop folder that nothing could be written into goes when the drop ends.
    void anEmptyDropFolderGoes()
    {
        DropFixture f;
        DropPasteboard pb;
        QString folderSeen;
        // A promise is handed a folder and answers through done; no URL means that no file came of
        // it.
        FilePromise bad{[&](const QString& folder, std::function<void(std::optional<QUrl>)> done) {
            folderSeen = folder;
            done(std::nullopt);
        }};
        pb.promises = QList<FilePromise>{bad};
        f.dropAt(kOnShelf, pb);
        QVERIFY(drop_files::isInside(folderSeen, f.root));
        QVERIFY(!QFileInfo::exists(folderSeen));
        QVERIFY(f.tray.isEmpty());
    }

    // Unset promises differ from an empty list: they stand for a read that failed. With files
    // already taken the drop still answers true. With nothing else on the pasteboard it answers
    // false, and the notch closes even over the shelf, where an empty but readable pasteboard
    // would end on the tray.
    void aFailedPromiseReadAfterTakingFilesStillAnswersTrue()
    {
        DropFixture f;
        DropPasteboard pb = files({f.file(f.base.path() + "/home/a.txt")});
        pb.promises.reset();
        QVERIFY(f.dropAt(kOnShelf, pb));
        QCOMPARE(f.tray.size(), 1);
        QCOMPARE(f.mode, NotchMode::tray);

        DropFixture g;
        DropPasteboard nothing;
        nothing.promises.reset();
        QVERIFY(!g.dropAt(kOnShelf, nothing));
        QCOMPARE(g.mode, NotchMode::closed);
    }

    void promisedFilesArriveTogetherAndAFailureStillEndsTheDrag()
    {
        DropFixture f;
        DropPasteboard pb;
        pb.types = {QStringLiteral("text/uri-list")}; // offers the pipeline
        QString folderSeen;
        FilePromise good{[&](const QString& folder, std::function<void(std::optional<QUrl>)> done) {
            folderSeen = folder;
            done(QUrl::fromLocalFile(f.file(folder + "/promised.txt")));
        }};
        FilePromise bad{[](const QString&, std::function<void(std::optional<QUrl>)> done) { done(std::nullopt); }};
        // Two of the three answers carry a URL, so two files arrive in a single pipeline call, and
        // the failed one between them is left out. Both good promises write the same path, so the
        // two URLs are equal.
        pb.promises = QList<FilePromise>{good, bad, good};
        QVERIFY(f.dropAt(kOnAirdrop, pb));
        QVERIFY(drop_files::isInside(folderSeen, f.root));
        QCOMPARE(f.sent.size(), 2);
        QCOMPARE(f.events.count("pipeline"), 1);
        QCOMPARE(f.cleaned, QStringList({folderSeen}));
        // Promises alone are not "taken": off the shelf, the notch closes.
        QCOMPARE(f.mode, NotchMode::closed);
    }

    void finishingCloseRule_data()
    {
        QTest::addColumn<QPointF>("where");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty drag on the shelf") << kOnShelf << int(NotchMode::tray);
        QTest::newRow("empty drag elsewhere") << kNowhere << int(NotchMode::closed);
    }
    // An empty pasteboard still counts as a handled drop, so performDrop answers true and the last
    // position alone picks the mode.
    void finishingCloseRule()
    {
        QFETCH(QPointF, where);
        QFETCH(int, mode);
        DropFixture f;
        QVERIFY(f.dropAt(where, DropPasteboard()));
        QCOMPARE(int(f.mode), mode);
        QCOMPARE(f.model->droppingCoords(), std::nullopt);
        QVERIFY(f.model->drops().availableActions().isEmpty());
    }

    // Without dropEntered the mode is still closed, so finishDragging clears the position but asks
    // for no mode change, as the empty event list shows.
    void finishingAClosedNotchOnlyClearsTheDrag()
    {
        DropFixture f;
        f.drop->dropMoved(kOnShelf);
        f.drop->finishDragging(false);
        QCOMPARE(f.model->droppingCoords(), std::nullopt);
        QVERIFY(f.events.isEmpty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestNotchFileDrop)
#include "test_notch_file_drop.moc"
