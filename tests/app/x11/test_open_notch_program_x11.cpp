// The built program's open notch: its page tabs take clicks as far as their own reach and
// no further, so a click just inside the active tab never swaps the page.
#include "running_program.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

constexpr int kTimeout = 15000;

// The glass pill under the active tab, on the tabs' middle row of the open notch's left
// half: the run of lit pixels (its fill and the glyphs on it) that holds the pill's fill.
std::optional<std::pair<int, int>> pillSpan(const QImage& top, int y)
{
    const int m = screenMiddle();
    int start = -1, fill = 0;
    for (int x = m - 450; x <= m; ++x) {
        const QRgb c = top.pixel(x, y);
        const bool lit = x < m && qGray(c) >= 30 && !near(c, top.pixel(m - 700, 100), 12);
        if (lit) {
            start = start < 0 ? x : start;
            fill += near(c, qRgb(41, 41, 41), 4) ? 1 : 0;
            continue;
        }
        if (start >= 0 && fill >= 20)
            return std::make_pair(start, x - 1);
        start = -1;
        fill = 0;
    }
    return std::nullopt;
}

} // namespace

class OpenNotchProgramTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabsReachOnlyTheirOwnOutsets()
    {
        RunningProgram run;
        GeneralSettings general;
        QVERIFY(run.writeSettings(general));
        QVERIFY(run.launch());
        const int m = screenMiddle();
        QVERIFY(moveTo({m, 600}));
        QVERIFY(QTest::qWaitFor([m] { return near(screenTop().pixel(m, 3), qRgb(0, 0, 0), 10); }, kTimeout));
        QVERIFY(clickAt({m, 4}));

        // The Nook's pill on the tabs' middle row, once the opening has settled: its right end
        // is the Nook tab's inner edge; the Tray tab begins 2 pt further on.
        constexpr int row = 16;
        std::optional<std::pair<int, int>> pill;
        const auto settledPill = [&] {
            const auto before = pill;
            QTest::qWait(150);
            pill = pillSpan(screenTop(), row);
            return pill && before == pill;
        };
        QVERIFY(QTest::qWaitFor(settledPill, kTimeout));
        const int nookInner = pill->second;
        const int trayInner = nookInner + 3;
        // Which tab the pill lies under: the glass fill over the open notch's black (the Nook
        // page), or over the Tray page's own fill.
        const auto onNook = [&] {
            const auto p = pillSpan(screenTop(), row);
            return p && p->second == nookInner;
        };
        const auto onTray = [&] {
            const QImage top = screenTop();
            return pixelsIn(top, QRect(trayInner + 1, row, 30, 1), [](QRgb c) { return near(c, qRgb(68, 68, 71), 6); },
                            10).has_value();
        };

        // 3 pt inside the Nook tab's inner edge: the Nook stays.
        QVERIFY(clickAt({nookInner - 3, row}));
        QTest::qWait(800);
        QVERIFY(onNook() && !onTray());
        // 3 pt inside the Tray tab: the pages swap, the pill slides there.
        QVERIFY(clickAt({trayInner + 3, row}));
        QVERIFY(QTest::qWaitFor(onTray, kTimeout));
        // 3 pt inside the Tray tab's inner edge: the Tray stays; 3 pt inside the Nook's: back.
        QVERIFY(clickAt({trayInner + 3, row}));
        QTest::qWait(800);
        QVERIFY(onTray());
        QVERIFY(clickAt({nookInner - 3, row}));
        QVERIFY(QTest::qWaitFor(onNook, kTimeout));
        QVERIFY(run.quit());
    }
};

QTEST_MAIN(OpenNotchProgramTest)
#include "test_open_notch_program_x11.moc"
