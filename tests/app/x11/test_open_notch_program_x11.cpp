// The built program's open notch: a click opens it every time and it stays open while the
// pointer moves through it, in every look (classic, the public glass, ours); its page tabs
// take clicks as far as their own reach and no further, so a click just inside the active
// tab never swaps the page.
#include "running_program.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

constexpr int kOpenNotchTimeout = 15000;

// The glass pill under the active tab, on the tabs' middle row of the open notch's left
// half: the run of pixels lit above the notch's own face there (the pill's fill and the
// glyphs on it) that holds the pill's grey fill. The notch's glass may be a dark pane rather
// than black, and the pill lit with it: both are read from the picture.
std::optional<std::pair<int, int>> pillSpan(const QImage& top, int y)
{
    const int m = screenMiddle();
    // The notch's face at the top bar's middle, where nothing is drawn on it.
    const int face = qGray(top.pixel(m, y));
    // The tab's dark icon crosses the pill's row: a run ends only after a few unlit points.
    constexpr int gap = 6;
    int start = -1, last = -1, fill = 0;
    for (int x = m - 450; x <= m; ++x) {
        const QRgb c = top.pixel(x, y);
        const bool lit = x < m && qGray(c) >= face + 20 && !near(c, top.pixel(m - 700, 100), 12);
        if (lit) {
            start = start < 0 ? x : start;
            last = x;
            const int lo = std::min({qRed(c), qGreen(c), qBlue(c)}), hi = std::max({qRed(c), qGreen(c), qBlue(c)});
            fill += hi - lo <= 4 && hi < 120 ? 1 : 0;
            continue;
        }
        if (start >= 0 && x - last <= gap && x < m)
            continue;
        if (start >= 0 && fill >= 20)
            return std::make_pair(start, last);
        start = -1;
        fill = 0;
    }
    return std::nullopt;
}

bool isOpen(const QImage& top, QRgb desktop)
{
    // Well below the closed notch, the open notch covers the desktop.
    return !near(top.pixel(screenMiddle(), 100), desktop, 12);
}

// The lowest row the open notch covers at the screen's middle.
int openBottom(const QImage& top, QRgb desktop)
{
    int y = 100;
    while (y + 1 < top.height() && !near(top.pixel(screenMiddle(), y + 1), desktop, 12))
        ++y;
    return y;
}

// The open notch's lowest row once the opening has come to rest (a spring's overshoot
// reaches lower). A first opening has the most to set up: on a loaded machine that can hold
// the picture mid-way for longer than a still look lasts, so a rest short of open is waited
// out.
int settledOpenBottom(QRgb desktop)
{
    int bottom = -1;
    // Timed out, the bottom last seen is short of open, which the caller reports.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            if (!waitStill([&] { return openBottom(screenTop(), desktop); }, kOpenNotchTimeout))
                return false;
            bottom = openBottom(screenTop(), desktop);
            return bottom > 120;
        },
        kOpenNotchTimeout));
    return bottom;
}

// With the pointer away and the handle drawn, a click on it opens the notch; `desktop` is
// the colour of the desktop below it.
bool clickOpen(QRgb& desktop)
{
    const int m = screenMiddle();
    if (!moveTo({m, 600})
        || !QTest::qWaitFor([m] { return near(screenTop().pixel(m, 3), qRgb(0, 0, 0), 10); }, kOpenNotchTimeout))
        return false;
    desktop = screenTop().pixel(m, 100);
    const QRgb below = desktop;
    return clickAt({m, 4}) && QTest::qWaitFor([below] { return isOpen(screenTop(), below); }, kOpenNotchTimeout);
}

} // namespace

class OpenNotchProgramTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickOpensAndTheOpenNotchHoldsThePointer_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("composited");
        QTest::newRow("our glass") << true << true << false;
        QTest::newRow("our glass, compositing manager") << true << true << true;
        QTest::newRow("public glass") << true << false << false;
        QTest::newRow("public glass, compositing manager") << true << false << true;
        QTest::newRow("classic") << false << false << false;
        QTest::newRow("classic, compositing manager") << false << false << true;
    }
    void clickOpensAndTheOpenNotchHoldsThePointer()
    {
        QFETCH(bool, glass);
        QFETCH(bool, ours);
        QFETCH(bool, composited);
        RunningProgram run;
        GeneralSettings general;
        general.transluscent = glass;
        QVERIFY(run.writeSettings(general));
        run.extraEnvironment.insert("TARVIK_GPU_GLASS", ours ? "1" : "0");
        if (composited && !run.startCompositor())
            QSKIP("xcompmgr cannot run here");
        QVERIFY(run.launch());
        const int m = screenMiddle();
        const QPoint away(m, 600);
        QVERIFY(moveTo(away));
        const auto handleShown = [m] { return near(screenTop().pixel(m, 3), qRgb(0, 0, 0), 10); };
        QVERIFY(QTest::qWaitFor(handleShown, kOpenNotchTimeout));
        const QRgb desktop = screenTop().pixel(m, 100);
        const auto open = [desktop] { return isOpen(screenTop(), desktop); };

        const QString root = rootWindow();
        QVERIFY(!root.isEmpty());
        for (int round = 0; round < 3; ++round) {
            // One click on the handle opens the notch. The window's shape, where it takes the
            // pointer, can follow the closing's last frame by a moment on a loaded machine.
            QVERIFY(moveTo({m, 4}));
            QTest::qWait(300);
            QVERIFY2(QTest::qWaitFor([&] { return windowAt({m, 4}) != root; }, kOpenNotchTimeout),
                     qPrintable(QString("round %1: the handle never takes the pointer").arg(round)));
            QVERIFY(clickAt({m, 4}));
            QVERIFY2(QTest::qWaitFor(open, kOpenNotchTimeout),
                     qPrintable(QString("round %1, the window %2 the pointer; the program said:\n%3")
                                    .arg(round)
                                    .arg(windowAt({m, 4}) != root ? "takes" : "misses")
                                    .arg(QString::fromLocal8Bit(run.log))));
            const int bottom = settledOpenBottom(desktop);
            QVERIFY2(bottom > 120, qPrintable(QString("the open notch rests at %1").arg(bottom)));
            // Down through the open notch and across it: it stays open all the way. (Under a
            // compositor the open classic notch's shadow, and our glass's, darken up to 28 px of
            // the desktop below it; the public glass casts none.)
            const int shadow = composited && (!glass || ours) ? 28 : 0;
            for (const QPoint p : {QPoint(m, 20), QPoint(m, 60), QPoint(m + 5, bottom / 2), QPoint(m - 150, bottom / 2),
                                   QPoint(m + 150, bottom - shadow - 30), QPoint(m, bottom - shadow - 10)}) {
                QVERIFY(moveTo(p));
                QTest::qWait(250);
                QVERIFY2(open(), qPrintable(QString("closed with the pointer at %1, %2").arg(p.x()).arg(p.y())));
            }
            QTest::qWait(800);
            QVERIFY(open());
            // Leaving closes it. The glass's closing trails on after the desktop shows through,
            // its shape (which is where it takes the pointer) passing through a sliver as the
            // handle grows back, and a long frame there can hold that sliver still for a second:
            // the next round points at the notch once the handle is drawn again and stands still.
            QVERIFY(moveTo(away));
            QVERIFY(QTest::qWaitFor([&] { return !open(); }, kOpenNotchTimeout));
            QVERIFY(QTest::qWaitFor(handleShown, kOpenNotchTimeout));
            QVERIFY(waitStill([] { return screenTop(120); }, kOpenNotchTimeout));
        }
        QVERIFY(run.quit());
    }

    // The software renderer draws no shader effect: the open notch still shows its tabs and
    // the Nook's widgets, only unmasked.
    void softwareRendererShowsTheContent()
    {
        RunningProgram run;
        GeneralSettings general;
        QVERIFY(run.writeSettings(general));
        run.extraEnvironment.insert("QT_QUICK_BACKEND", "software");
        QVERIFY(run.launch());
        const int m = screenMiddle();
        QRgb desktop = 0;
        QVERIFY(clickOpen(desktop));
        const int bottom = settledOpenBottom(desktop);
        QVERIFY(bottom > 120);
        // Light text (the "Nook" tab, the widgets' titles) inside the open notch's upper half.
        const auto lit = [&] {
            const QImage top = screenTop();
            int n = 0;
            for (int y = 4; y < bottom / 2; ++y)
                for (int x = m - 300; x < m + 300; ++x)
                    n += qGray(top.pixel(x, y)) > 200 && !near(top.pixel(x, y), desktop, 30) ? 1 : 0;
            return n;
        };
        QVERIFY2(QTest::qWaitFor([&] { return lit() > 100; }, kOpenNotchTimeout), qPrintable(QString("%1 lit points").arg(lit())));
        QVERIFY(run.quit());
    }

    void tabsReachOnlyTheirOwnOutsets()
    {
        RunningProgram run;
        GeneralSettings general;
        QVERIFY(run.writeSettings(general));
        QVERIFY(run.launch());
        const int m = screenMiddle();
        QRgb desktop = 0;
        QVERIFY(clickOpen(desktop));
        QVERIFY(settledOpenBottom(desktop) > 120);

        // The Nook's pill on the tabs' middle row, once the opening has settled: its right end
        // is the Nook tab's inner edge; the Tray tab begins 2 pt further on.
        constexpr int row = 16;
        // Still for 1.2 s, 2 s after the opening looked settled: on a loaded machine the first
        // opening can hold one frame for over a second, and the pill it shows is still on its
        // way.
        QTest::qWait(2000);
        std::optional<std::pair<int, int>> pill;
        int still = 0;
        const auto settledPill = [&] {
            const auto before = pill;
            QTest::qWait(150);
            pill = pillSpan(screenTop(), row);
            still = pill && before == pill ? still + 1 : 0;
            return still >= 8;
        };
        QVERIFY(QTest::qWaitFor(settledPill, kOpenNotchTimeout));
        const int nookInner = pill->second;
        // The Nook tab's symbol shows as light on its pill as its label beside it.
        int symbol = 0, label = 0;
        const auto symbolShows = [&] {
            const QImage top = screenTop();
            const auto peak = [&](int from, int to) {
                int grey = 0;
                for (int x = from; x < to; ++x)
                    for (int y = row - 7; y <= row + 7; ++y)
                        grey = std::max(grey, qGray(top.pixel(x, y)));
                return grey;
            };
            symbol = peak(pill->first + 6, pill->first + 27);
            label = peak(pill->first + 28, pill->second - 4);
            return label > 150 && symbol >= label * 4 / 5;
        };
        QVERIFY2(QTest::qWaitFor(symbolShows, kOpenNotchTimeout),
                 qPrintable(QString("the Nook tab's symbol peaks at grey %1, its label at %2").arg(symbol).arg(label)));
        const int trayInner = nookInner + 3;
        // Which tab the pill lies under: ending at the Nook tab's inner edge, or beginning past it.
        const auto onNook = [&] {
            const auto p = pillSpan(screenTop(), row);
            return p && std::abs(p->second - nookInner) <= 1; // an antialiased edge
        };
        const auto onTray = [&] {
            const auto p = pillSpan(screenTop(), row);
            return p && p->first >= trayInner - 1;
        };

        // 3 pt inside the Nook tab's inner edge: the Nook stays.
        QVERIFY(clickAt({nookInner - 3, row}));
        QTest::qWait(800);
        const auto span = [&] {
            const auto p = pillSpan(screenTop(), row);
            return p ? QString("pill %1-%2, Nook's inner edge %3").arg(p->first).arg(p->second).arg(nookInner)
                     : QString("no pill, Nook's inner edge %1").arg(nookInner);
        };
        QVERIFY2(onNook() && !onTray(), qPrintable(span()));
        // 3 pt inside the Tray tab: the pages swap, the pill slides there.
        QVERIFY(clickAt({trayInner + 3, row}));
        QVERIFY(QTest::qWaitFor(onTray, kOpenNotchTimeout));
        // 3 pt inside the Tray tab's inner edge: the Tray stays; 3 pt inside the Nook's: back.
        QVERIFY(clickAt({trayInner + 3, row}));
        QTest::qWait(800);
        QVERIFY(onTray());
        QVERIFY(clickAt({nookInner - 3, row}));
        QVERIFY(QTest::qWaitFor(onNook, kOpenNotchTimeout));
        QVERIFY(run.quit());
    }
};

TARVIK_TEST_MAIN(OpenNotchProgramTest)
#include "test_open_notch_program_x11.moc"
