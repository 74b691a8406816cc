// The built program's closed notch while a live activity shows beside it: what it draws,
// where it takes the pointer, and that hovering and clicking it open it, again and again,
// with and without a compositing manager, in both looks.
#include "running_program.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

constexpr int kTimeout = 15000;

// The desktop's colour well below the closed notch (a compositing manager paints its own).
QRgb desktop = kDesktop;

bool isOpen(const QImage& top)
{
    // Well below the closed notch and its halves, the open notch covers the desktop.
    return !near(top.pixel(screenMiddle(), 100), desktop, 12);
}

// Once the program runs with the pointer away: what the desktop looks like there.
void noteDesktop()
{
    desktop = screenTop().pixel(screenMiddle(), 100);
}

bool isBlack(QRgb c)
{
    return near(c, qRgb(0, 0, 0), 10);
}

bool isGlyph(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) > 170 && qBlue(c) > 170;
}

// The light glyphs of one half of the live activity, beside the closed notch's middle. The
// glass's light rim would pass for one: its dark body and the rim round it are left out.
std::optional<QRect> halfGlyphs(const QImage& top, bool left, bool glass)
{
    const int m = screenMiddle();
    QRect area = left ? QRect(m - 140, 0, 95, 22) : QRect(m + 45, 0, 95, 22);
    if (glass) {
        const int step = left ? -1 : 1;
        int x = m;
        while (std::abs(x - m) < 140 && qGray(top.pixel(x, 2)) < 60)
            x += step;
        // The rim is a few pixels wide.
        x += 4 * step;
        if (left)
            area.setRight(std::min(area.right(), x));
        else
            area.setLeft(std::max(area.left(), x));
    }
    return pixelsIn(top, area, isGlyph);
}

// The lowest row the notch fills at the screen's middle: black, or glass once it rests a
// little open.
int notchBottom(const QImage& top)
{
    int y = 0;
    while (y + 1 < top.height() && !near(top.pixel(screenMiddle(), y + 1), desktop, 12))
        ++y;
    return y;
}

// The lowest row the notch draws dark at the screen's middle.
int darkBottom(const QImage& top)
{
    int y = 0;
    while (y + 1 < top.height() && qGray(top.pixel(screenMiddle(), y + 1)) < 60)
        ++y;
    return y;
}

GeneralSettings general(bool glass, bool openOnHover = false)
{
    GeneralSettings g;
    g.transluscent = glass;
    g.alwaysOpenNotchOnHover = openOnHover;
    return g;
}

} // namespace

class ClosedNotchProgramTest : public QObject {
    Q_OBJECT
    const QPoint away{screenMiddle(), 600};

    bool opensAt(QPoint p) const
    {
        return moveTo(p) && QTest::qWaitFor([] { return isOpen(screenTop()); }, kTimeout);
    }
    // Comes to rest on `p` as a hand does, by a few small moves, until the notch opens.
    bool restsOn(QPoint p) const
    {
        for (int i = 0; i < 5; ++i) {
            if (!moveTo(p + QPoint(i % 2, 0)))
                return false;
            if (QTest::qWaitFor([] { return isOpen(screenTop()); }, kTimeout / 5))
                return true;
        }
        return false;
    }
    bool closesAway() const
    {
        return moveTo(away) && QTest::qWaitFor([] { return !isOpen(screenTop()); }, kTimeout);
    }

private Q_SLOTS:
    void keptTrayFileShowsAndTakesThePointer_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::addColumn<bool>("composited");
        QTest::newRow("glass") << true << false;
        QTest::newRow("glass, compositing manager") << true << true;
        QTest::newRow("classic") << false << false;
        QTest::newRow("classic, compositing manager") << false << true;
    }
    void keptTrayFileShowsAndTakesThePointer()
    {
        QFETCH(bool, glass);
        QFETCH(bool, composited);
        RunningProgram run;
        QVERIFY(run.writeSettings(general(glass)));
        QVERIFY(run.keepTrayFile());
        if (composited && !run.startCompositor())
            QSKIP("xcompmgr cannot run here");
        QVERIFY(run.launch());
        QVERIFY(moveTo(away));
        noteDesktop();

        // Both halves of the tray's activity are drawn beside the notch, the window shaped
        // to them where no compositing manager blends it.
        std::optional<QRect> left, right;
        QVERIFY(QTest::qWaitFor([&] {
            const QImage top = screenTop();
            left = halfGlyphs(top, true, glass);
            right = halfGlyphs(top, false, glass);
            return left && right;
        }, kTimeout));

        // The notch takes the pointer over all it draws, down to its lowest row (once its glass
        // has come in: the black bubble dissolves into it as the notch rests a little open).
        // The glass's light rim below its dark is partly desktop: the pointer goes to the dark.
        QPoint low(screenMiddle(), 0);
        int drawn = 0;
        QTest::qWaitFor([&] {
            const QImage top = screenTop();
            drawn = notchBottom(top);
            low.setY(glass ? darkBottom(top) : drawn);
            return drawn >= 5 && low.y() >= 4;
        }, kTimeout);
        QVERIFY2(drawn >= 5, qPrintable(QString("the closed notch is %1 px tall").arg(drawn + 1)));
        QVERIFY2(low.y() >= 4, qPrintable(QString("the closed notch is dark down to %1 px").arg(low.y() + 1)));
        const QString root = rootWindow();
        QVERIFY(!root.isEmpty());
        // The shape can follow the first frames by a moment on a loaded machine; leaving
        // between tries keeps a rest from opening the notch over the point.
        bool takesPointer = false;
        for (int i = 0; i < 10 && !takesPointer; ++i) {
            takesPointer = windowAt(low) != root;
            if (!takesPointer) {
                QVERIFY(moveTo(away));
                QTest::qWait(300);
            }
        }
        QVERIFY(takesPointer);
        QVERIFY(moveTo(low));
        // Resting there opens the Tray page; leaving closes it; it opens again, also from
        // a half of the activity.
        QVERIFY(QTest::qWaitFor([] { return isOpen(screenTop()); }, kTimeout));
        QVERIFY(closesAway());
        QVERIFY(opensAt(low));
        QVERIFY(closesAway());
        QVERIFY(QTest::qWaitFor([&] { return halfGlyphs(screenTop(), true, glass).has_value(); }, kTimeout));
        // The glass's closing trails on after the desktop shows through: the half is found
        // again, and reached, once the closed notch stands still.
        QVERIFY(waitStill([] { return screenTop(); }, kTimeout));
        const std::optional<QRect> half = halfGlyphs(screenTop(), true, glass);
        QVERIFY(half);
        const bool opened = restsOn(half->center());
        if (!opened)
            qWarning() << "resting on the left half at" << half->center() << "opened nothing; the notch took the pointer there:"
                       << (windowAt(half->center()) != root);
        QVERIFY(opened);
        QVERIFY(closesAway());
        QVERIFY(run.quit());
    }

    // The multimedia backend, its codecs and the video views' module load with the first
    // video the glass notch plays as it opens, not at start. (Only our GPU glass shows the
    // video beneath it.)
    void multimediaWaitsForTheFirstVideo()
    {
        RunningProgram run;
        QVERIFY(run.writeSettings(general(true)));
        QVERIFY(run.keepTrayFile());
        run.extraEnvironment.insert("TARVIK_GPU_GLASS", "1");
        QVERIFY(run.launch());
        QVERIFY(moveTo(away));
        const auto loaded = [&run](const char* what) {
            QFile maps(QString("/proc/%1/maps").arg(run.program.processId()));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(what);
        };
        const char* backend = "plugins/multimedia/";
        const char* views = "qml/QtMultimedia/";
        QVERIFY(QTest::qWaitFor([] { return darkBottom(screenTop()) >= 4; }, kTimeout));
        QTest::qWait(1000);
        QVERIFY2(!loaded(backend), "the multimedia backend loaded at start");
        QVERIFY2(!loaded(views), "the video views' module loaded at start");
        QVERIFY(restsOn({screenMiddle(), 2}));
        QVERIFY(QTest::qWaitFor([&] { return loaded(backend) && loaded(views); }, kTimeout));
        QVERIFY(run.quit());
    }

    // Music plays, the tray is empty: a click on the closed notch opens the Nook.
    void clickWhileMusicPlaysOpensTheNook()
    {
        RunningProgram run;
        QVERIFY(run.writeSettings(general(true)));
        if (!run.startPlayer())
            QSKIP("no media player with an MPRIS script on a session bus here");
        QVERIFY(run.launch());
        QVERIFY(moveTo(away));
        noteDesktop();
        // The player's halves stand out below the band beside the notch.
        const int m = screenMiddle();
        QVERIFY(QTest::qWaitFor([m] {
            const QImage top = screenTop();
            return isBlack(top.pixel(m - 80, 12)) && isBlack(top.pixel(m + 80, 12)) && !isBlack(top.pixel(m, 12));
        }, kTimeout));
        // Clicked inside the dark once the halves have come to rest, where the window takes
        // the pointer (its shape can follow the frames by a moment on a loaded machine).
        QPoint low(m, 0);
        QVERIFY(QTest::qWaitFor([&] {
            const int before = darkBottom(screenTop());
            QTest::qWait(300);
            const int after = darkBottom(screenTop());
            low.setY(std::max(1, after - 1));
            return before == after && windowAt(low) != rootWindow();
        }, kTimeout));
        QVERIFY(moveTo(low));
        QTest::qWait(300);
        QVERIFY(!isOpen(screenTop()));
        QVERIFY(clickAt(low));
        QVERIFY2(QTest::qWaitFor([] { return isOpen(screenTop()); }, kTimeout),
                 qPrintable(QString("a click at %1,%2 left the notch closed; the program said:\n%3")
                                .arg(low.x()).arg(low.y()).arg(QString::fromLocal8Bit(run.log))));
        QVERIFY(closesAway());
        QVERIFY(run.quit());
    }

    // With the notch opening on hover and nothing on the tray, the hover opens the Nook with
    // its widgets drawn, not an empty black shape.
    void hoverOpensTheNookWithItsContent_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("plain") << false;
        QTest::newRow("compositing manager") << true;
    }
    void hoverOpensTheNookWithItsContent()
    {
        QFETCH(bool, composited);
        RunningProgram run;
        QVERIFY(run.writeSettings(general(true, true)));
        if (composited && !run.startCompositor())
            QSKIP("xcompmgr cannot run here");
        QVERIFY(run.launch());
        QVERIFY(moveTo(away));
        noteDesktop();
        const int m = screenMiddle();
        QVERIFY(QTest::qWaitFor([m] { return isBlack(screenTop().pixel(m, 3)); }, kTimeout));
        QVERIFY(moveTo({m, 4}));
        const auto showsWidgets = [m] {
            const QImage top = screenTop();
            return isOpen(top) && pixelsIn(top, QRect(m - 300, 40, 600, 160), isGlyph, 40).has_value();
        };
        QVERIFY(QTest::qWaitFor(showsWidgets, kTimeout));
        QVERIFY(closesAway());
        QVERIFY(run.quit());
    }
};

TARVIK_TEST_MAIN(ClosedNotchProgramTest)
#include "test_closed_notch_program_x11.moc"
