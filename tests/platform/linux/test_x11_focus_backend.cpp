/*
 * Drives the focus backend against a live X server: windows are shown, keys and clicks are
 * injected with xdotool, and the outcome is read both from Qt and over a separate X connection, so
 * Qt's idea of focus is checked against the server's. The focus tests first make some window the
 * active one, then show a panel, claim the keyboard for it and hand it back, because what
 * hand-back does depends on what was active at the claim. The last test puts up a small fake
 * window manager whose socket is served from the event loop of the thread that runs the test.
 */
#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_panel_window_hints.h"
#include "x11_test_support.h"

#include <QKeyEvent>
#include <QSocketNotifier>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Counts the presses and key presses Qt delivers.
class Recorder : public PressRecorder {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

enum class Gone { destroyed, hidden };

// Just enough of an EWMH window manager: it announces _NET_ACTIVE_WINDOW, keeps that root
// property, and activates whatever window a client message asks for.
class FakeWindowManager {
public:
    struct Request {
        xcb_window_t window;
        uint32_t source;
    };

    FakeWindowManager()
    {
        check_ = xcb_generate_id(x_.get());
        // This unmapped input-only window just carries the check property. EWMH wants the root's
        // property to name a window that names itself in turn, which tells a live manager from a
        // property left behind by a dead one.
        xcb_create_window(x_.get(), XCB_COPY_FROM_PARENT, check_, x_.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        x_.setProperty32(check_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check_});
        x_.setProperty32(x_.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check_});
        x_.setProperty32(x_.root(), "_NET_SUPPORTED", XCB_ATOM_ATOM,
                         {x_.atom("_NET_ACTIVE_WINDOW"), x_.atom("_NET_SUPPORTING_WM_CHECK")});
        // Requests to a window manager are client messages sent to the root window for those
        // listening to its (sub)structure; Qt sends them to structure listeners.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // X keeps event masks per client, so this selects events for this connection alone and
        // leaves Qt's own selection on the root window as it was.
        xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &mask);
        x_.sync();
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x_.get()), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { serve(); });
    }

    ~FakeWindowManager()
    {
        // The notifier goes first, since its slot captures this and reads from the connection
        // being wound up below.
        notifier_.reset();
        const uint32_t none = 0;
        xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &none);
        // Properties on the root window outlive the client that set them, so without this a
        // manager would still be announced after the object is gone.
        for (const char* p : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_ACTIVE_WINDOW"})
            xcb_delete_property(x_.get(), x_.root(), x_.atom(p));
        xcb_destroy_window(x_.get(), check_);
        x_.sync();
    }

    // Writes the property and leaves the X input focus alone, so a test can make the two disagree.
    void setActive(xcb_window_t w)
    {
        x_.setProperty32(x_.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {w});
        x_.sync();
    }

    const QList<Request>& requests()
    {
        // Waiting for a reply on this connection can move events from the socket into xcb's queue,
        // where the notifier no longer sees them. Draining the queue here lets a QTRY loop over
        // requests() make progress all the same.
        serve();
        return requests_;
    }

private:
    void serve()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_.get())) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(e);
            // The top bit of response_type marks events sent by another client, as these messages
            // are, so it is masked off before the comparison.
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == x_.atom("_NET_ACTIVE_WINDOW")) {
                requests_.append({message->window, message->data.data32[0]});
                xcb_set_input_focus(x_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, message->window, XCB_CURRENT_TIME);
                x_.setProperty32(x_.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {message->window});
                xcb_flush(x_.get());
            }
            std::free(e);
        }
    }

    XConnection x_;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    QList<Request> requests_;
};

// winId() creates the native window if there is none yet, so this also works before show().
xcb_window_t idOf(QWindow& w)
{
    return xcb_window_t(w.winId());
}

} // namespace

Q_DECLARE_METATYPE(Gone)

class X11FocusBackendTest : public QObject {
    Q_OBJECT

    XConnection x;
    x11::X11FocusBackend focus;
    x11::X11PanelWindowHints hints;

    void showPanel(Recorder& panel)
    {
        panel.setGeometry(0, 0, 400, 60);
        hints.apply(&panel);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }

    void showActive(QWindow& w, QRect geometry = QRect(100, 200, 300, 200))
    {
        w.setGeometry(geometry);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // X refuses to focus a window that is not viewable, hence the wait for exposure before
        // this.
        w.requestActivate();
        QTRY_VERIFY(w.isActive());
    }

    // The second word of WM_HINTS is the input field. value(1) gives 0 if the property is missing
    // or too short, so absence reads as not accepting input.
    bool acceptsInputHint(QWindow& w) { return x.property32(idOf(w), "WM_HINTS", x.atom("WM_HINTS")).value(1); }

    // No window is named, so the key goes wherever the X server's focus is.
    void typeKey() { QVERIFY(xdotool({"key", "x"})); }

private Q_SLOTS:
    void clickOnAnUnclaimedPanelLeavesFocusAlone()
    {
        Recorder other, panel;
        showActive(other);
        showPanel(panel);

        QVERIFY(xdotool(at(nativeFromLogical(panel.geometry().center())) << "click" << "1"));
        // The press has to arrive before the focus is looked at; until then the focus would be on
        // the other window in any case.
        QTRY_COMPARE(panel.presses, 1);
        syncQt();
        QCOMPARE(x.inputFocus(), idOf(other));
    }

    void claimTakesTheKeyboardAndHandBackReturnsIt()
    {
        Recorder other, panel;
        showActive(other);
        showPanel(panel);

        focus.claimKey(&panel);
        QTRY_VERIFY(focus.isKey(&panel));
        QVERIFY(acceptsInputHint(panel));
        // A second claim while key must not make the panel its own window to return to.
        focus.claimKey(&panel);
        typeKey();
        QTRY_COMPARE(panel.keys, 1);

        focus.handBack(&panel);
        QTRY_VERIFY(other.isActive());
        QVERIFY(!focus.isKey(&panel));
        QCOMPARE(x.inputFocus(), idOf(other));
        QVERIFY(!acceptsInputHint(panel));
        QVERIFY(panel.flags() & Qt::WindowDoesNotAcceptFocus);
        typeKey();
        QTRY_COMPARE(other.keys, 1);
        QCOMPARE(panel.keys, 1);
    }

    void handBackWithTheWindowBeforeGone_data()
    {
        QTest::addColumn<Gone>("gone");
        QTest::newRow("destroyed") << Gone::destroyed;
        QTest::newRow("hidden") << Gone::hidden;
    }

    void handBackWithTheWindowBeforeGone()
    {
        QFETCH(Gone, gone);
        auto other = std::make_unique<Recorder>();
        Recorder panel;
        showActive(*other);
        showPanel(panel);
        focus.claimKey(&panel);
        QTRY_VERIFY(focus.isKey(&panel));

        // Destroying leaves an id that names nothing, hiding leaves a live window that X will not
        // focus because it is not viewable. Hand-back has to cope with both.
        if (gone == Gone::destroyed)
            other.reset();
        else
            other->hide();
        syncQt();
        focus.handBack(&panel);
        syncQt();
        // The keyboard follows the pointer, as X does when a focused window goes away.
        QCOMPARE(x.inputFocus(), xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT));
        QTRY_VERIFY(!focus.isKey(&panel));
    }

    void handBackAfterTheUserMovedOnKeepsTheirChoice()
    {
        Recorder before, panel, chosen;
        showActive(before);
        showPanel(panel);
        focus.claimKey(&panel);
        QTRY_VERIFY(focus.isKey(&panel));

        // The third window becomes active while the claim still stands, so hand-back finds the
        // focus already elsewhere and must not pull it back to the first.
        showActive(chosen, QRect(500, 200, 200, 200));
        focus.handBack(&panel);
        syncQt();
        QCOMPARE(x.inputFocus(), idOf(chosen));
        QVERIFY(panel.flags() & Qt::WindowDoesNotAcceptFocus);
    }

    void pressedButtonsAreTheDesktopsButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::MouseButtons>("expected");
        // The strings are X button numbers, which do not match Qt's values: X button 2 must give
        // MiddleButton, whose value is 4, and not RightButton, whose value is 2.
        QTest::newRow("left") << "1" << Qt::MouseButtons(Qt::LeftButton);
        QTest::newRow("middle") << "2" << Qt::MouseButtons(Qt::MiddleButton);
        QTest::newRow("right") << "3" << Qt::MouseButtons(Qt::RightButton);
    }

    void pressedButtonsAreTheDesktopsButtons()
    {
        QFETCH(QString, button);
        QFETCH(Qt::MouseButtons, expected);

        // Over the bare root window: no window of ours sees the press.
        QVERIFY(xdotool(at(QPoint(1400, 900)) << "mousedown" << button));
        QTRY_COMPARE(focus.pressedButtons(), expected);
        // Press and release are separate calls so that the held state can be read in between. A
        // button left down would also show up in the next row.
        QVERIFY(xdotool({"mouseup", button}));
        QTRY_COMPARE(focus.pressedButtons(), Qt::MouseButtons());
    }

    // Last: Qt may remember for the rest of the run that a window manager is present.
    void handBackGoesThroughTheWindowManager()
    {
        FakeWindowManager wm;
        Recorder before, panel;
        before.setGeometry(100, 200, 300, 200);
        before.show();
        QVERIFY(QTest::qWaitForWindowExposed(&before));
        showPanel(panel);
        // The window manager's active window, while the X focus sits elsewhere (on a frame,
        // say): the claim must remember the former.
        wm.setActive(idOf(before));
        xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        x.sync();

        focus.claimKey(&panel);
        QTRY_VERIFY(focus.isKey(&panel));
        focus.handBack(&panel);
        // The claim may have sent a request of its own, so the latest one counts. isEmpty() comes
        // first because last() needs a list with something in it.
        QTRY_VERIFY(!wm.requests().isEmpty() && wm.requests().last().window == idOf(before));
        // In EWMH, 2 marks a request from a pager or similar tool acting for the user, and 1 one
        // from an ordinary application, which a window manager may turn down.
        QCOMPARE(wm.requests().last().source, 2u);
        QTRY_VERIFY(before.isActive());
    }
};

TARVIK_TEST_MAIN(X11FocusBackendTest)
#include "test_x11_focus_backend.moc"
