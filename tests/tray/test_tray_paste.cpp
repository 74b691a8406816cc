// Paste into the tray from a clipboard played by the test: one kind at a time, files as
// one stack, images and text written as new files in the tray folder, refusals reported.
#include "tray_fixture.h"

#include "platform/clipboard_reader.h"
#include "platform/file_urls.h"
#include "tray/tray_clipboard.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Answers later, on the event loop, as the real reader does; or holds the answer back.
class FakeClipboardReader final : public ClipboardReader {
public:
    void read(QObject* context, std::function<void(ClipboardContent)> done) override
    {
        // Counts a read as soon as it is asked for, answered or not, so a test can tell a dropped
        // paste from one still waiting.
        ++reads;
        pending = std::move(done);
        if (!holdBack)
            answer();
    }
    void answer()
    {
        // Queued, so the callback runs only when the event loop turns, after paste() has returned.
        // The content is copied at this moment; changing it afterwards does not alter an answer
        // already on its way.
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [done = std::move(pending), c = content] { done(c); }, Qt::QueuedConnection);
    }
    ClipboardContent content;
    std::function<void(ClipboardContent)> pending;
    // When true, read() only stores the callback in pending and the test must call answer()
    // itself.
    bool holdBack = false;
    int reads = 0;
};

ClipboardContent clipboardOf(ClipboardContent::Kind kind, const QByteArray& format, const QByteArray& bytes)
{
    ClipboardContent c;
    c.kind = kind;
    c.format = format;
    c.bytes = bytes;
    return c;
}

// The buffer writes straight into the returned bytes. The 40 by 30 size is what the BMP case looks
// for after the image has been converted.
QByteArray encodedImage(const char* format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The tray is declared last and so destroyed first, while the reader and the world its context
// points to are still alive.
struct PasteRig {
    TrayWorld world;
    FakeClipboardReader reader;
    std::unique_ptr<Tray> tray;

    PasteRig()
    {
        // Must come before openTray(), because context() copies this pointer into the tray's
        // context at that moment.
        world.clipboard = &reader;
        tray = world.openTray();
    }

    // Pastes and waits for the files to be added; false when nothing was added in time.
    bool paste(int* added = nullptr)
    {
        // The spy is connected before the paste starts, so the signal cannot be missed.
        QSignalSpy done(tray.get(), &Tray::addFinished);
        tray->paste();
        if (!done.wait(5000))
            return false;
        if (added)
            *added = done.front().at(0).toInt();
        return true;
    }
};

} // namespace

class TrayPasteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filesArePastedInOrderAsOneStack_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("uri list") << QByteArray("text/uri-list");
        QTest::newRow("copied-files list") << QByteArray("x-special/gnome-copied-files");
    }

    void filesArePastedInOrderAsOneStack()
    {
        QFETCH(QByteArray, format);
        PasteRig rig;
        const fs::path c = rig.world.source("c.txt"), a = rig.world.source("a.txt");
        // The byte 0xFF is not valid UTF-8, so this name comes through only if it is handled as
        // bytes, never as decoded text.
        const fs::path odd = rig.world.source(std::string("caf\xff.txt"));
        // Other programs' links, other hosts and bad URLs are skipped.
        const QByteArray list = fileUrlFromPath(c) + "\r\nhttps://example.org/x.txt\r\n# comment\r\nfile://otherhost"
                                + QByteArray::fromStdString(a.string()) + "\r\n" + fileUrlFromPath(odd) + "\r\n"
                                + fileUrlFromPath(a) + "\r\n";
        // Six entries, three of them usable: c.txt, the odd name and a.txt, in that order. The
        // same a.txt under another host must not count, or it would come second instead of last.
        rig.reader.content = clipboardOf(ClipboardContent::Kind::fileUrls, format, list);
        int added = 0;
        QVERIFY(rig.paste(&added));
        QCOMPARE(added, 3);
        const auto paths = pathsOf(*rig.tray);
        QCOMPARE(paths.size(), std::size_t(3));
        QCOMPARE(paths[0].filename().native(), "c.txt");
        QCOMPARE(paths[1].filename().native(), std::string("caf\xff.txt"));
        QCOMPARE(paths[2].filename().native(), "a.txt");
        for (const fs::path& p : paths)
            QCOMPARE(p.parent_path(), rig.world.trayFolder);
        // Checked on its own first, because two files without a stack would also compare equal on
        // the next line.
        QVERIFY(rig.tray->files()[0]->stackId());
        QCOMPARE(rig.tray->files()[0]->stackId(), rig.tray->files()[2]->stackId());

        // The tray's own files pasted back are the files it lists: nothing is added.
        rig.reader.content.bytes = fileUrlFromPath(paths[0]) + "\n" + fileUrlFromPath(paths[2]) + "\n";
        // The paste still ends with addFinished, carrying 0, so paste() returns true here. An
        // empty clipboard, tested further down, sends no signal.
        QVERIFY(rig.paste(&added));
        QCOMPARE(added, 0);
        QCOMPARE(rig.tray->files().size(), std::size_t(3));
    }

    void imageOrTextBecomesANewFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        // The kind travels through the table as an int and is cast back to the enum in the test
        // body.
        QTest::newRow("png as served") << int(ClipboardContent::Kind::image) << QByteArray("image/png")
                                       << encodedImage("PNG") << ".png";
        QTest::newRow("bmp made png") << int(ClipboardContent::Kind::image) << QByteArray("image/bmp")
                                      << encodedImage("BMP") << ".png";
        QTest::newRow("text") << int(ClipboardContent::Kind::text) << QByteArray("UTF8_STRING")
                              << QByteArray("hello \xc3\xa9") << ".txt";
    }

    void imageOrTextBecomesANewFile()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        PasteRig rig;
        rig.reader.content = clipboardOf(ClipboardContent::Kind(kind), format, bytes);
        int added = 0;
        QVERIFY(rig.paste(&added));
        QCOMPARE(added, 1);
        const fs::path path = rig.tray->files().front()->path();
        QCOMPARE(path.parent_path(), rig.world.trayFolder);
        // An upper-case UUID, 8-4-4-4-12 hex digits, plus the suffix. The name is made up by the
        // tray, as a pasted image or text brings none of its own.
        static const QRegularExpression uuidName(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.(png|txt)$"));
        const QString name = QString::fromStdString(path.filename().string());
        QVERIFY2(uuidName.match(name).hasMatch(), qPrintable(name));
        QVERIFY(name.endsWith(suffix));
        const QByteArray written = QByteArray::fromStdString(readFile(path));
        // A BMP is encoded again as PNG, so its bytes cannot be compared; format and size are read
        // back from the file instead. PNG and text must be stored byte for byte.
        if (format == "image/bmp") {
            QCOMPARE(QImageReader::imageFormat(path.c_str()), QByteArray("png"));
            QCOMPARE(QImage(QString::fromStdString(path.string())).size(), QSize(40, 30));
        } else {
            QCOMPARE(written, bytes);
        }
        // state() flushes the tray first, so this reads the saved list and not one still waiting
        // to be written.
        QVERIFY(rig.world.state(*rig.tray).find(path.filename().string()) != std::string::npos);
    }

    void refusalsAreReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("reader error") << int(ClipboardContent::Kind::nothing) << QByteArray() << QByteArray()
                                      << "did not answer" << false;
        // Only a header, with no pixels after it. The refusal has to come from the stated size,
        // since decoding would fail for another reason and give another message.
        QTest::newRow("huge image") << int(ClipboardContent::Kind::image) << QByteArray("image/x-portable-graymap")
                                    << QByteArray("P5\n20000 20000\n255\n") << "too large (20000 × 20000" << false;
        QTest::newRow("image not written") << int(ClipboardContent::Kind::image) << QByteArray("image/png")
                                           << encodedImage("PNG") << "image could not be saved" << true;
        QTest::newRow("text not written") << int(ClipboardContent::Kind::text) << QByteArray("UTF8_STRING")
                                          << QByteArray("hello") << "text could not be saved" << true;
    }

    void refusalsAreReported()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(bool, writeFails);
        PasteRig rig;
        rig.reader.content = clipboardOf(ClipboardContent::Kind(kind), format, bytes);
        // The expected text doubles as the mark of this row; clipboardOf() has no parameter for an
        // error.
        if (error == "did not answer")
            rig.reader.content.error = QStringLiteral("The program holding the clipboard did not answer.");
        // Set after the rig has loaded its tray, so only writes made from here on fail.
        if (writeFails)
            rig.world.ops.writeError = std::errc::no_space_on_device;
        rig.tray->paste();
        QTRY_VERIFY(rig.tray->status() == Tray::Status::failed);
        QVERIFY2(rig.tray->errorText().contains(error), qPrintable(rig.tray->errorText()));
        QVERIFY(rig.tray->files().empty());
        // The folder may never have been made, and listing a missing folder throws, so existence
        // is tested first.
        QVERIFY(!fs::exists(rig.world.trayFolder) || entryNames(rig.world.trayFolder).empty());
    }

    void emptyClipboardAndPasteUnderWayAddNothing()
    {
        PasteRig rig;
        QSignalSpy added(rig.tray.get(), &Tray::addFinished);
        // Two ways of having nothing to paste: no kind at all, and text of zero bytes.
        for (const ClipboardContent& content : {clipboardOf(ClipboardContent::Kind::nothing, {}, {}),
                                                clipboardOf(ClipboardContent::Kind::text, "UTF8_STRING", {})}) {
            rig.reader.content = content;
            const int before = rig.reader.reads;
            rig.tray->paste();
            // The read starts inside paste() itself. In the second round this also shows that the
            // first empty paste has ended, as one still under way would swallow the new one.
            QCOMPARE(rig.reader.reads, before + 1);
            // Delivers the queued answer, so the count of 0 below is taken after the tray has seen
            // the content.
            QCoreApplication::processEvents();
            rig.tray->flush();
        }
        QCOMPARE(added.count(), 0);
        QCOMPARE(rig.tray->status(), Tray::Status::ready);

        // A second paste while the clipboard is read is dropped, not queued.
        rig.reader.holdBack = true;
        rig.reader.content = clipboardOf(ClipboardContent::Kind::text, "UTF8_STRING", "once");
        const int before = rig.reader.reads;
        rig.tray->paste();
        rig.tray->paste();
        QCOMPARE(rig.reader.reads, before + 1);
        // Nothing has answered yet, because holdBack made read() keep the callback. One answer
        // must give exactly one file.
        rig.reader.answer();
        QVERIFY(added.wait(5000));
        QCOMPARE(rig.tray->files().size(), std::size_t(1));
    }
};

TARVIK_TEST_MAIN(TrayPasteTest)
#include "test_tray_paste.moc"
