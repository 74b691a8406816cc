/*
 * Runs the key tap against X servers, with xdotool pressing the keys, and checks what the tap's
 * own thread reports. That thread calls a sink which stores key and event under a mutex, while the
 * test thread polls copies of the list until the expected number has come in. Beyond plain presses
 * the tests cover a key grabbed by another client, auto-repeat, a server killed while the tap runs
 * and a display with no server. The keysym table is checked by itself, without starting a tap.
 */
#include "platform/key_tap.h"
#include "platform/linux/x11/x11_key_tap.h"
#include "x11_test_support.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <poll.h>
#include <unistd.h>

#include <xkbcommon/xkbcommon-keysyms.h>

using namespace tarvik;
using namespace tarvik::testing;
using tarvik::x11::X11KeyTap;

Q_DECLARE_METATYPE(std::optional<tarvik::MediaKey>)

namespace {

// What the tap's thread reports, collected under a lock.
struct Collected {
    QMutex lock;
    QList<std::pair<MediaKey, KeyEvent>> keys;
    // Name of the thread that last called the sink, which shows where the reports come from.
    QString thread;

    KeyTapBackend::Sink sink()
    {
        return [this](MediaKey key, const KeyEvent& event) {
            QMutexLocker l(&lock);
            keys.append({key, event});
            thread = QThread::currentThread()->objectName();
        };
    }
    // Returns a copy and does not empty the list, so counts add up over a test: 2 after the first
    // key, 4 after the next one reported.
    QList<std::pair<MediaKey, KeyEvent>> take()
    {
        QMutexLocker l(&lock);
        return keys;
    }
};

// Returns the first keycode that yields the keysym in any column of the server's keyboard map, or
// 0 if none does. X keycodes start at 8, so 0 cannot be a real one.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t sym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    XReply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr),
        &std::free);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        for (int i = 0; i < per; ++i) {
            // The table is flat, with a fixed number of keysyms per keycode, starting at the
            // lowest keycode. With a lowest code of 8 and 7 keysyms each, column 1 of code 10 is
            // entry (10 - 8) * 7 + 1 = 15.
            if (syms[(code - setup->min_keycode) * per + i] == sym)
                return xcb_keycode_t(code);
        }
    }
    return 0;
}

} // namespace

// The key tap against a real X server and real key presses.
class TestX11KeyTap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysymTable_data()
    {
        QTest::addColumn<uint>("keysym");
        // An empty value means that the tap has no media key for the keysym.
        QTest::addColumn<std::optional<MediaKey>>("key");
        QTest::newRow("raise volume") << uint(XKB_KEY_XF86AudioRaiseVolume) << std::optional(MediaKey::volumeUp);
        QTest::newRow("lower volume") << uint(XKB_KEY_XF86AudioLowerVolume) << std::optional(MediaKey::volumeDown);
        QTest::newRow("mute") << uint(XKB_KEY_XF86AudioMute) << std::optional(MediaKey::mute);
        QTest::newRow("brightness up") << uint(XKB_KEY_XF86MonBrightnessUp) << std::optional(MediaKey::brightnessUp);
        QTest::newRow("brightness down") << uint(XKB_KEY_XF86MonBrightnessDown)
                                         << std::optional(MediaKey::brightnessDown);
        QTest::newRow("play") << uint(XKB_KEY_XF86AudioPlay) << std::optional(MediaKey::playPause);
        QTest::newRow("pause") << uint(XKB_KEY_XF86AudioPause) << std::optional(MediaKey::playPause);
        QTest::newRow("next") << uint(XKB_KEY_XF86AudioNext) << std::optional(MediaKey::next);
        QTest::newRow("previous") << uint(XKB_KEY_XF86AudioPrev) << std::optional(MediaKey::previous);
        QTest::newRow("forward") << uint(XKB_KEY_XF86AudioForward) << std::optional(MediaKey::fastForward);
        QTest::newRow("rewind") << uint(XKB_KEY_XF86AudioRewind) << std::optional(MediaKey::rewind);
        QTest::newRow("stop is not ours") << uint(XKB_KEY_XF86AudioStop) << std::optional<MediaKey>();
        QTest::newRow("a letter") << uint(XKB_KEY_a) << std::optional<MediaKey>();
    }
    void keysymTable()
    {
        QFETCH(uint, keysym);
        QFETCH(std::optional<MediaKey>, key);
        QCOMPARE(X11KeyTap::mediaKeyForKeysym(keysym), key);
    }

    void pressAndReleaseReachTheTapThread()
    {
        X11KeyTap tap;
        Collected got;
        QVERIFY(tap.start(got.sink()));
        QVERIFY(xdotool({"key", "XF86AudioLowerVolume"}));
        // One tap of a key makes two reports, the press and the release.
        QTRY_COMPARE(got.take().size(), 2);
        const auto keys = got.take();
        QCOMPARE(keys[0].first, MediaKey::volumeDown);
        QVERIFY(keys[0].second.keyPressed);
        QVERIFY(!keys[0].second.keyRepeat);
        QVERIFY(!keys[1].second.keyPressed);
        QCOMPARE(got.thread, QStringLiteral("Tapvane Runloop"));
        // Other keys are not reported.
        QVERIFY(xdotool({"key", "a", "XF86AudioPlay"}));
        // The letter is typed before the play key, so if it were reported it would take index 2,
        // where the play key is expected.
        QTRY_COMPARE(got.take().size(), 4);
        QCOMPARE(got.take()[2].first, MediaKey::playPause);
        tap.stop();
        // A second stop on a tap already stopped has to be harmless.
        tap.stop();
    }

    void keyGrabbedByAnotherClientReachesBoth()
    {
        // The desktop's daemon holds the key by a passive grab on the root window.
        XConnection daemon;
        const xcb_keycode_t code = keycodeOf(daemon.get(), XKB_KEY_XF86AudioRaiseVolume);
        QVERIFY(code != 0);
        const xcb_window_t root = daemon.root();
        // The checked request waits for the server's answer, so the grab is in place before the
        // key is pressed. A null result means there was no error. Asynchronous mode keeps the
        // keyboard from freezing when the grab takes effect.
        XReply<xcb_generic_error_t> grabbed(
            xcb_request_check(daemon.get(), xcb_grab_key_checked(daemon.get(), 1, root, XCB_MOD_MASK_ANY, code,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            &std::free);
        QVERIFY(!grabbed);

        X11KeyTap tap;
        Collected got;
        QVERIFY(tap.start(got.sink()));
        QVERIFY(xdotool({"key", "XF86AudioRaiseVolume"}));
        // While a grab is active, ordinary key events go to the grabbing client alone, so both
        // reports arriving shows that the tap does not depend on those.
        QTRY_COMPARE(got.take().size(), 2);
        QCOMPARE(got.take()[0].first, MediaKey::volumeUp);

        // The grabbing client got its key press too.
        bool daemonGotIt = false;
        // Each poll drains the waiting events, and the flag lives outside the lambda so that a
        // press seen in one round still counts in the next.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     while (xcb_generic_event_t* e = xcb_poll_for_event(daemon.get())) {
                                         if ((e->response_type & 0x7f) == XCB_KEY_PRESS)
                                             daemonGotIt = true;
                                         std::free(e);
                                     }
                                     return daemonGotIt;
                                 }()),
                                 5000);
    }

    void heldKeyRepeats()
    {
        // Repeats start after 200 ms and then come 30 times a second, so the three reports awaited
        // below, a press and two repeats, take about a quarter of a second.
        QVERIFY(QProcess::execute("xset", {"r", "rate", "200", "30"}) == 0);
        X11KeyTap tap;
        Collected got;
        QVERIFY(tap.start(got.sink()));
        QVERIFY(xdotool({"keydown", "XF86MonBrightnessUp"}));
        QTRY_VERIFY_WITH_TIMEOUT(got.take().size() >= 3, 5000);
        QVERIFY(xdotool({"keyup", "XF86MonBrightnessUp"}));
        QTRY_VERIFY(!got.take().last().second.keyPressed);
        const auto keys = got.take();
        QVERIFY(!keys.first().second.keyRepeat);
        // The first entry is the real press and the last the release. X can deliver auto-repeat as
        // pairs of release and press, but here whatever lies between must be a repeated press.
        for (int i = 1; i < keys.size() - 1; ++i) {
            QCOMPARE(keys[i].first, MediaKey::brightnessUp);
            QVERIFY(keys[i].second.keyPressed && keys[i].second.keyRepeat);
        }
        // Without numbers xset goes back to the default rate; the setting belongs to the server
        // and would otherwise outlast this test.
        QProcess::execute("xset", {"r", "rate"});
    }

    // The server going away mid-run ends the tap's thread instead of leaving it spinning.
    void dyingServerEndsTheThread()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        QProcess server;
        // With -displayfd the server picks a free display and writes its number and a newline to
        // the pipe, whose write end it inherits. The parent closes its own copy next, so a server
        // that dies early gives end of file instead of a long wait.
        server.start("Xvfb", {"-displayfd", QString::number(fds[1]), "-nolisten", "tcp"});
        ::close(fds[1]);
        QVERIFY(server.waitForStarted(5000));
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // Reads byte by byte until the newline, end of file, or 10 seconds without data. The bytes
        // "99" and a newline lead to display ":99".
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        QVERIFY2(!number.isEmpty(), "Xvfb gave no display");

        X11KeyTap tap(":" + number);
        Collected got;
        QVERIFY(tap.start(got.sink()));
        // Checked before the kill, so that the ended thread seen afterwards can be put down to the
        // server's death.
        QVERIFY(!tap.threadEnded());
        server.kill();
        server.waitForFinished(5000);
        QTRY_VERIFY_WITH_TIMEOUT(tap.threadEnded(), 5000);
        // Stopping must still return when the thread has already ended by itself.
        tap.stop();
    }

    void noServerIsAFailure()
    {
        // Relies on no server answering at this display number.
        X11KeyTap tap(":4091");
        Collected got;
        QVERIFY(!tap.start(got.sink()));
        QCOMPARE(tap.errorText(), eventTapCreationFailureText());
    }
};

TARVIK_TEST_MAIN(TestX11KeyTap)
#include "test_x11_key_tap.moc"
