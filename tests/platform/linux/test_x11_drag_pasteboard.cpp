/*
 * Checks how the pasteboard learns from XDND whether a drag by another program carries files. A
 * fake source takes the drag selection on its own connection; the pasteboard notices the new
 * owner, raises its count and, where the announced types leave it open, asks for the URI list.
 * Source and pasteboard share one thread, so the source answers only when a test calls its serve
 * method, which the waiting loops do before each check. Until the question is settled, the
 * pasteboard's answer is an empty optional.
 */
#include "platform/linux/x11/x11_drag_pasteboard.h"
#include "x11_test_support.h"

#include <QSignalSpy>
#include <QWindow>

#include <optional>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Another program that begins a drag: it takes the XdndSelection, may list its types, and
// hands over its URI list when asked (or never does).
class DragSource {
public:
    // The type list is set before the selection is taken, since a watcher may read it as soon as
    // it hears of the new owner. With no types given, the property is left out altogether. The
    // final sync makes sure that the server has dealt with it all before a test goes on.
    DragSource(const XConnection& x, QList<QByteArray> types, std::optional<QByteArray> uriList, int refusals = 0)
        : x_(x), uriList_(std::move(uriList)), refusals_(refusals)
    {
        window_ = xcb_generate_id(x.get());
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window_, x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        QList<uint32_t> atoms;
        for (const QByteArray& t : types)
            atoms << x.atom(t.constData());
        if (!atoms.isEmpty())
            x.setProperty32(window_, "XdndTypeList", XCB_ATOM_ATOM, atoms);
        xcb_set_selection_owner(x.get(), window_, x.atom("XdndSelection"), XCB_CURRENT_TIME);
        x.sync();
    }
    ~DragSource()
    {
        // The window is 0 after die(), and destroying it twice would be an X error.
        if (window_)
            xcb_destroy_window(x_.get(), window_);
        x_.sync();
    }
    // Destroying the owner's window makes the X server drop its selection, as happens when a
    // program exits in the middle of a drag.
    void die()
    {
        xcb_destroy_window(x_.get(), window_);
        window_ = 0;
        x_.sync();
    }

    // Answers the requests that have arrived; call inside QTRY_ loops.
    bool serve()
    {
        // Takes what has already arrived and does not block, so the pasteboard in the same thread
        // gets its turn between calls.
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_.get())) {
            // The mask strips the top bit, which marks events sent by another client, and leaves
            // the plain event type.
            if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST && uriList_) {
                const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
                ++requests;
                xcb_selection_notify_event_t n{};
                n.response_type = XCB_SELECTION_NOTIFY;
                n.time = r->time;
                n.requestor = r->requestor;
                n.selection = r->selection;
                n.target = r->target;
                // By X convention, a reply without a property is a refusal, so this stands unless
                // the data is handed over below.
                n.property = XCB_ATOM_NONE;
                // Over another program's window a source hands nothing over.
                if (r->target == x_.atom("text/uri-list") && requests > refusals_) {
                    // The data has to be in place before the notice is sent, because the requestor
                    // reads the property on receiving it. With refusals = 1, the first request (1
                    // > 1 is false) is turned down and a second would be served.
                    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, r->requestor, r->property, r->target, 8,
                                        uint32_t(uriList_->size()), uriList_->constData());
                    n.property = r->property;
                }
                xcb_send_event(x_.get(), 0, r->requestor, 0, reinterpret_cast<const char*>(&n));
            } else if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                ++requests; // a hung program: never answers
            }
            std::free(e);
        }
        // Sends the queued replies; without this they could stay in the client's buffer while the
        // pasteboard waits.
        xcb_flush(x_.get());
        return true;
    }
    int requests = 0;

private:
    // A reference only: the connection must outlive the source, as the destructor still uses it.
    const XConnection& x_;
    xcb_window_t window_ = 0;
    std::optional<QByteArray> uriList_;
    int refusals_ = 0;
};

using Types = QList<QByteArray>;

} // namespace

class X11DragPasteboardTest : public QObject {
    Q_OBJECT
    XConnection x;

private Q_SLOTS:
    void answersWhetherADragCarriesFiles_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<std::optional<QByteArray>>("uriList");
        QTest::addColumn<bool>("files");
        // Whether the source should see a request at all, which tells a quick "no" from the type
        // list apart from a "no" after asking.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("refusals");
        const Types many{"text/uri-list", "text/x-moz-url", "text/plain", "UTF8_STRING"};
        QTest::newRow("files, few types") << Types{} << std::optional<QByteArray>("file:///tmp/a%20b.txt\r\n")
                                          << true << true << 0;
        QTest::newRow("files, type list") << many << std::optional<QByteArray>("file:///tmp/a.txt\r\n") << true
                                          << true << 0;
        QTest::newRow("comment, then a file")
            << Types{} << std::optional<QByteArray>("# from a file manager\r\nfile:///home/u/x\r\n") << true << true << 0;
        QTest::newRow("a web link") << Types{} << std::optional<QByteArray>("https://example.org/a\r\n") << false
                                    << true << 0;
        QTest::newRow("garbage") << Types{} << std::optional<QByteArray>("\xff\xfe not a url") << false << true << 0;
        // The source does hold a file URI, but its announced types leave out text/uri-list. The
        // answer is no without a request, so the data itself is never looked at.
        QTest::newRow("text only, not asked") << Types{"text/plain", "UTF8_STRING", "STRING", "TEXT"}
                                              << std::optional<QByteArray>("file:///tmp/a\r\n") << false << false << 0;
        // Some programs hand their drag's data only to the window under it.
        QTest::newRow("refuses, URIs announced") << many << std::optional<QByteArray>("file:///tmp/a.txt\r\n")
                                                 << true << true << 1;
        QTest::newRow("refuses, nothing announced") << Types{} << std::optional<QByteArray>("file:///tmp/a.txt\r\n")
                                                    << false << true << 1;
        // Without a URI list the source only counts requests, so the answer has to come from the
        // pasteboard's own time limit.
        QTest::newRow("never answers") << Types{} << std::optional<QByteArray>() << false << true << 0;
    }
    void answersWhetherADragCarriesFiles()
    {
        QFETCH(Types, types);
        QFETCH(std::optional<QByteArray>, uriList);
        QFETCH(bool, files);
        QFETCH(bool, asked);
        QFETCH(int, refusals);
        x11::X11DragPasteboard pasteboard;
        QVERIFY(pasteboard.available());
        const int before = pasteboard.changeCount();
        DragSource source(x, types, uriList, refusals);
        // The comma expression serves the source before each check. Without it the request would
        // go unanswered, since nothing else runs the source.
        QTRY_COMPARE_WITH_TIMEOUT((source.serve(), pasteboard.changeCount()), before + 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT((source.serve(), pasteboard.holdsFileUrls().has_value()),
                                 x11::X11DragPasteboard::kAnswerTimeoutMs * 3);
        QCOMPARE(*pasteboard.holdsFileUrls(), files);
        QCOMPARE(source.requests > 0, asked);
    }

    // A source that goes away while being asked carries no files, at once.
    void sourceDyingMidQuestion()
    {
        x11::X11DragPasteboard pasteboard;
        QVERIFY(pasteboard.available());
        // This source never replies, so the question is certain to be open when it dies.
        DragSource source(x, {}, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT((source.serve(), source.requests == 1), 5000);
        QVERIFY(!pasteboard.holdsFileUrls().has_value());
        QElapsedTimer clock;
        clock.start();
        source.die();
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard.holdsFileUrls().has_value(), 5000);
        QVERIFY(!*pasteboard.holdsFileUrls());
        // Finishing below the time limit proves that the loss of the owner settled the question,
        // not the timeout.
        QVERIFY(clock.elapsed() < x11::X11DragPasteboard::kAnswerTimeoutMs);
    }

    // This program's own drags leave the count alone.
    void ownDragsAreNotCounted()
    {
        x11::X11DragPasteboard pasteboard;
        QVERIFY(pasteboard.available());
        QSignalSpy changed(&pasteboard, &DragPasteboard::changed);
        QWindow window;
        window.create();
        // Taking the selection over Qt's own connection, with a window of this process, is what
        // makes it this program's drag. The test's other connection would look like a different
        // program.
        xcb_connection_t* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_set_selection_owner(qt, xcb_window_t(window.winId()), x.atom("XdndSelection"), XCB_CURRENT_TIME);
        syncQt();
        // Another program's drag after it is seen, so ours would have been seen before it.
        DragSource source(x, {"text/plain", "UTF8_STRING", "STRING", "TEXT"}, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(pasteboard.changeCount(), 1, 5000);
    }
};

TARVIK_TEST_MAIN(X11DragPasteboardTest)
#include "test_x11_drag_pasteboard.moc"
