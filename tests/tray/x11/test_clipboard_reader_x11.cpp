// The clipboard reader against real owners on an X server: xclip serving one type, this
// process serving several through Qt, an owner that never answers and one serving too much.
#include "platform/file_urls.h"
#include "platform/linux/x11/x11_clipboard_reader.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "xclip_owner.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

using tarvik::ClipboardContent;
using tarvik::x11::X11ClipboardReader;
using Kind = ClipboardContent::Kind;
using tarvik::testing::XclipOwner;

// Lets the enum be stored in a QVariant, which the test table's Kind column needs. It must stand
// at global scope, ahead of that use.
Q_DECLARE_METATYPE(ClipboardContent::Kind)

namespace {

// Runs a read to its end while the event loop keeps turning. The callback writes to a local by
// reference; that is sound on a timeout because qFatal ends the process before the local goes
// away.
ClipboardContent readAsync(X11ClipboardReader& reader)
{
    std::optional<ClipboardContent> got;
    QObject context;
    reader.read(&context, [&got](ClipboardContent c) { got = std::move(c); });
    // The GUI thread stays free meanwhile: Qt's own clipboard answers from here.
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 15000))
        qFatal("the clipboard read did not finish");
    return *got;
}

} // namespace

class ClipboardReaderX11Test : public QObject {
    Q_OBJECT
    QByteArray display_ = qgetenv("DISPLAY");

private Q_SLOTS:
    // First: Qt takes the clipboard at the time of the last event it saw, which is older
    // than any later owner's.
    void filesBeforeImageBeforeText()
    {
        X11ClipboardReader reader;
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The clipboard takes ownership of the data set on it, so each case allocates a new object
        // and nothing here deletes one.
        auto* both = new QMimeData;
        both->setImageData(image);
        both->setText(QStringLiteral("words"));
        QGuiApplication::clipboard()->setMimeData(both);
        ClipboardContent c = readAsync(reader);
        QCOMPARE(c.kind, Kind::image);
        QCOMPARE(c.format, QByteArray("image/png"));
        // Decoded rather than compared byte by byte, because Qt encodes the PNG itself when it is
        // asked for that type.
        QCOMPARE(QImage::fromData(c.bytes).size(), QSize(8, 6));

        auto* all = new QMimeData;
        all->setImageData(image);
        all->setText(QStringLiteral("words"));
        // All three kinds are offered at once, and the file list must win over the image and the
        // text.
        all->setData(QStringLiteral("text/uri-list"), "file:///tmp/a.txt\r\n");
        QGuiApplication::clipboard()->setMimeData(all);
        c = readAsync(reader);
        QCOMPARE(c.kind, Kind::fileUrls);
        QCOMPARE(c.bytes, QByteArray("file:///tmp/a.txt\r\n"));

        auto* text = new QMimeData;
        text->setText(QStringLiteral("only words"));
        QGuiApplication::clipboard()->setMimeData(text);
        c = readAsync(reader);
        QCOMPARE(c.kind, Kind::text);
        QCOMPARE(c.bytes, QByteArray("only words"));
        QGuiApplication::clipboard()->clear();
        QCOMPARE(readAsync(reader).kind, Kind::nothing);
    }

    void readsWhatOneTypeOwnerServes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("expected");
        // The path holds a space and a byte that is not valid UTF-8, so it survives only if it is
        // handled as bytes and not as text.
        const QByteArray url = tarvik::fileUrlFromPath("/tmp/caf\xff e.txt");
        QTest::newRow("uri list") << "text/uri-list" << url + "\r\n" << Kind::fileUrls << url + "\r\n";
        // The first line of this format names the action; it is dropped and only the URL is left.
        QTest::newRow("copied-files list") << "x-special/gnome-copied-files" << "copy\n" + url << Kind::fileUrls << url;
        // A web link is no file. The result is nothing, and without an error, which the test
        // checks before the kind.
        QTest::newRow("links only: nothing") << "text/uri-list" << QByteArray("https://example.org/\r\n")
                                             << Kind::nothing << QByteArray();
        QTest::newRow("text") << "UTF8_STRING" << QByteArray("hello \xc3\xa9") << Kind::text
                              << QByteArray("hello \xc3\xa9");
        // Longer than one request: the answer comes in pieces.
        const QByteArray longText(3 * 1024 * 1024 + 17, 'x');
        QTest::newRow("text in pieces") << "UTF8_STRING" << longText << Kind::text << longText;
        // The bytes are no real picture, so they come back intact only if the reader passes an
        // image on without decoding it.
        QTest::newRow("jpeg") << "image/jpeg" << QByteArray("\xff\xd8\xff\xe0 not decoded here") << Kind::image
                              << QByteArray("\xff\xd8\xff\xe0 not decoded here");
    }

    void readsWhatOneTypeOwnerServes()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, expected);
        XclipOwner owner(type, bytes);
        // The owner is a separate process that needs time to take the clipboard; a read before
        // that would meet the previous owner.
        QTRY_VERIFY_WITH_TIMEOUT(XclipOwner::serving(), 10000);
        // The direct read blocks this thread, which works here because another process answers.
        // Data held by this process needs readAsync().
        const ClipboardContent c = X11ClipboardReader::readNow(display_, {});
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        QCOMPARE(c.kind, kind);
        // Sizes first: a mismatch in the long text is then reported as two numbers.
        QCOMPARE(c.bytes.size(), expected.size());
        QCOMPARE(c.bytes, expected);
    }

    void silentOwnerAndTooMuchAreReported()
    {
        // An owner that never answers: the read ends at its timeout with the reason.
        int screen = 0;
        // A connection of its own, whose events nobody reads, so requests sent to this owner stay
        // unanswered.
        xcb_connection_t* c = xcb_connect(nullptr, &screen);
        QVERIFY(!xcb_connection_has_error(c));
        const xcb_window_t w = xcb_generate_id(c);
        // Selections are owned by windows, so a 1 by 1 input-only one is made for that purpose and
        // is not mapped.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
        xcb_set_selection_owner(c, w, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        // Requests wait in a buffer on the client's side; without the flush the server might not
        // know the new owner when the read starts.
        xcb_flush(c);
        X11ClipboardReader::Limits quick;
        // Far below the 15 s that readAsync() allows, so the reader's own timeout is the one that
        // ends the read.
        quick.answerTimeoutMs = 300;
        X11ClipboardReader reader(quick);
        const ClipboardContent silent = readAsync(reader);
        QCOMPARE(silent.kind, Kind::nothing);
        QVERIFY2(silent.error.contains("did not answer"), qPrintable(silent.error));
        // Closing the connection destroys its window and frees the clipboard for the owners that
        // follow.
        xcb_disconnect(c);

        // More than the cap, in one piece or in several.
        X11ClipboardReader::Limits small;
        small.maxBytes = 1024 * 1024;
        // 1048577 bytes is a single byte over the cap, and 4 MB is far over it.
        for (const int size : {int(small.maxBytes) + 1, 4 * 1024 * 1024}) {
            XclipOwner owner(QStringLiteral("UTF8_STRING"), QByteArray(size, 'y'));
            QTRY_VERIFY_WITH_TIMEOUT(XclipOwner::serving(), 10000);
            const ClipboardContent big = X11ClipboardReader::readNow(display_, small);
            // Content over the cap is dropped whole; no shortened text is handed out.
            QCOMPARE(big.kind, Kind::nothing);
            QVERIFY2(big.error.contains("more than 1 MB"), qPrintable(big.error));
        }
    }
};

TARVIK_TEST_MAIN(ClipboardReaderX11Test)
#include "test_clipboard_reader_x11.moc"
