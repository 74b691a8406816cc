#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_panel_window_hints.h"
#include "x11_test_support.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

enum class Moment { firstShow, createdBeforeApply, afterFocusClaimAndHandBack, reshownAfterWithdrawal };

} // namespace

Q_DECLARE_METATYPE(Moment)

class X11PanelWindowHintsTest : public QObject {
    Q_OBJECT

    XConnection x;
    x11::X11PanelWindowHints hints;
    x11::X11FocusBackend focus;

    // What a window manager reads from the panel, compared as a whole on every row.
    void verifyPanelHints(xcb_window_t w)
    {
        QCOMPARE(x.property32(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM).value(0), x.atom("_NET_WM_WINDOW_TYPE_DOCK"));

        const QList<uint32_t> states = x.property32(w, "_NET_WM_STATE", XCB_ATOM_ATOM);
        for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                                  "_NET_WM_STATE_SKIP_PAGER"}) {
            QVERIFY2(states.contains(x.atom(state)), state);
        }
        QCOMPARE(x.property32(w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), QList<uint32_t>{0xFFFFFFFF});

        // WM_HINTS: flags, input, ... The input hint is present and false.
        const QList<uint32_t> wmHints = x.property32(w, "WM_HINTS", x.atom("WM_HINTS"));
        QVERIFY(wmHints.size() >= 2);
        QVERIFY(wmHints[0] & 1);
        QCOMPARE(wmHints[1], 0u);

        // _MOTIF_WM_HINTS: flags, functions, decorations, ... Decorations present and none.
        const QList<uint32_t> motif = x.property32(w, "_MOTIF_WM_HINTS", x.atom("_MOTIF_WM_HINTS"));
        QVERIFY(motif.size() >= 3);
        QVERIFY(motif[0] & 2);
        QCOMPARE(motif[2], 0u);

        // Managed, not override-redirect: only a managed window can be activated through the
        // window manager when text in it needs the keyboard.
        XReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), w), nullptr), &std::free);
        QVERIFY(attributes);
        QCOMPARE(attributes->override_redirect, uint8_t(0));
    }

private Q_SLOTS:
    void panelHintsHold_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::newRow("first show") << Moment::firstShow;
        QTest::newRow("native window created before apply") << Moment::createdBeforeApply;
        // Claiming focus changes Qt's window flags, and Qt rewrites the type and hints then.
        QTest::newRow("after a focus claim and hand-back") << Moment::afterFocusClaimAndHandBack;
        QTest::newRow("shown again after the window manager withdrew it") << Moment::reshownAfterWithdrawal;
    }

    void panelHintsHold()
    {
        QFETCH(Moment, moment);

        QRasterWindow panel;
        panel.setGeometry(0, 0, 400, 60);
        if (moment == Moment::createdBeforeApply)
            panel.create();
        hints.apply(&panel);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const auto id = xcb_window_t(panel.winId());

        if (moment == Moment::afterFocusClaimAndHandBack) {
            focus.claimKey(&panel);
            QTRY_VERIFY(panel.isActive());
            focus.handBack(&panel);
            QTRY_VERIFY(!panel.isActive());
        } else if (moment == Moment::reshownAfterWithdrawal) {
            panel.hide();
            syncQt();
            // What a window manager does to a withdrawn window (EWMH).
            xcb_delete_property(x.get(), id, x.atom("_NET_WM_STATE"));
            xcb_delete_property(x.get(), id, x.atom("_NET_WM_DESKTOP"));
            x.sync();
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
        }
        syncQt();
        verifyPanelHints(id);
    }
};

TARVIK_TEST_MAIN(X11PanelWindowHintsTest)
#include "test_x11_panel_window_hints.moc"
