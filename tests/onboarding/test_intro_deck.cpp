// The introduction's deck and dots, its guarded page changes and the welcome page's reveal.
#include "notch/interaction/intro_pager.h"
#include "onboarding/intro_deck.h"
#include "onboarding/intro_flow.h"
#include "onboarding/reveal_sequence.h"

#include "fake_scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;
using Phase = IntroPhase;

namespace {

// Index 0 is the look page, step i is at i + 1 and the done page comes last. With 5 steps there
// are 7 pages and done is at 6.
QList<Phase> deck(int steps)
{
    QList<Phase> pages{Phase::look()};
    for (int i = 0; i < steps; ++i)
        pages << Phase::permission(i);
    pages << Phase::done();
    return pages;
}

} // namespace

class TestIntroDeck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frameAndSlide_data();
    void frameAndSlide();
    void reduceMotionShowsOnePage();
    void dots_data();
    void dots();
    void aSecondClickDoesNothing();
    void finishEndsTheIntroduction();
    void reveal();
};

void TestIntroDeck::frameAndSlide_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QSizeF>("frame");
    QTest::addColumn<double>("slide");
    QTest::addColumn<double>("leavingOffset");
    QTest::addColumn<double>("enteringOffset");

    // The slide distance fits 0.4 of the narrower page: 0.4 * 480 = 192 here, and 0.4 * 472 =
    // 188.8 in the rows that involve done.
    QTest::newRow("between two step pages, at the start") << 1 << 2 << 0.0 << QSizeF(480, 168) << 192.0 << 0.0
                                                          << 192.0;
    // Half way, the frame is the mean of both pages, so 476 x 152 implies 472 x 136 for done. The
    // pages have each moved half the slide: -94.4 and 94.4.
    QTest::newRow("the last step to done, half way") << 5 << 6 << 0.5 << QSizeF(476, 152) << 188.8 << -94.4 << 94.4;
    // Going back reverses the signs: the leaving page moves right. The slide distance stays 188.8
    // although the frame has already reached 480.
    QTest::newRow("back from done, at the end") << 6 << 5 << 1.0 << QSizeF(480, 168) << 188.8 << 188.8 << 0.0;
}

void TestIntroDeck::frameAndSlide()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, progress);
    QFETCH(QSizeF, frame);
    QFETCH(double, slide);
    QFETCH(double, leavingOffset);
    QFETCH(double, enteringOffset);

    intro::DeckInputs in;
    in.pages = deck(5);
    // The page being left remains current during the change, so it is the one that takes clicks at
    // index 0 below.
    in.current = from;
    in.pair = IntroPager::Pair{from, to};
    in.progress = progress;
    const intro::DeckLayout l = intro::deckLayout(in);
    QCOMPARE(l.frame, frame);
    QCOMPARE(l.slide, slide);
    QCOMPARE(l.pages.size(), 2);
    QCOMPARE(l.pages[0].offset, leavingOffset);
    QCOMPARE(l.pages[1].offset, enteringOffset);
    QCOMPARE(l.pages[0].presence, 1.0 - progress);
    // Only the current page takes clicks while the other is on stage.
    QVERIFY(l.pages[0].takesClicks && !l.pages[1].takesClicks);
    // Going from 5 to 6 at half way gives 5.5; going from 6 to 5 at the end gives 5.
    QCOMPARE(l.dotsPosition, from + progress * (to - from));
    // The done page has no dot, so 7 pages give 6 dots.
    QCOMPARE(l.dotsCount, 6);
}

void TestIntroDeck::reduceMotionShowsOnePage()
{
    intro::DeckInputs in;
    in.pages = deck(5);
    in.current = 2;
    // A running page change and an edge offset are both set on purpose: reduced motion has to
    // ignore them and show the current page unsquashed.
    in.pair = IntroPager::Pair{2, 3};
    in.progress = 0.4;
    in.edgeOffset = 9;
    in.reduceMotion = true;
    const intro::DeckLayout l = intro::deckLayout(in);
    QCOMPARE(l.pages.size(), 1);
    QCOMPARE(l.pages[0].index, 2);
    QVERIFY(!l.sliding);
    QCOMPARE(l.rubberBand, 0.0);
    QCOMPARE(l.squash, 1.0);

    in.reduceMotion = false;
    // Without a pair, the edge offset alone decides the squash.
    in.pair.reset();
    in.edgeOffset = -46;
    QCOMPARE(intro::deckLayout(in).squash, 0.95);
}

void TestIntroDeck::dots_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<intro::Dot>>("expected");
    QTest::addColumn<double>("rowOpacity");
    QTest::addColumn<QString>("label");

    // A dot is 14 wide on its page and 5 elsewhere, so both neighbours are 9.5 here. Opacity
    // blends from 0.9 to 0.45 for the dot being left, giving 0.675, and from 0.18 to 0.9 for the
    // next, giving 0.54. The label rounds 2.5 up to the fourth step.
    QTest::newRow("half way from the third to the fourth")
        << 2.5 << 6
        << QList<intro::Dot>{{5, 0.45}, {5, 0.45}, {9.5, 0.675}, {9.5, 0.54}, {5, 0.18}, {5, 0.18}} << 1.0
        << "Step 4 of 6";
    QTest::newRow("on a page") << 0.0 << 6
                               << QList<intro::Dot>{{14, 0.9}, {5, 0.18}, {5, 0.18}, {5, 0.18}, {5, 0.18}, {5, 0.18}}
                               << 1.0 << "Step 1 of 6";
    // The row fades over the move to the done page: 0.5 at 5.5 and gone at 6. The label stays at
    // the last step and does not count to 7.
    QTest::newRow("half a page past the last") << 5.5 << 6 << QList<intro::Dot>{} << 0.5 << "Step 6 of 6";
    QTest::newRow("on done: gone") << 6.0 << 6 << QList<intro::Dot>{} << 0.0 << "Step 6 of 6";
    QTest::newRow("no dots") << 0.0 << 0 << QList<intro::Dot>{} << 0.0 << "Step 0 of 0";
}

void TestIntroDeck::dots()
{
    QFETCH(double, position);
    QFETCH(int, count);
    QFETCH(QList<intro::Dot>, expected);
    QFETCH(double, rowOpacity);
    QFETCH(QString, label);
    // An empty list of expected dots skips this loop, leaving the row opacity and the label to be
    // checked.
    for (int i = 0; i < expected.size(); ++i) {
        const intro::Dot d = intro::dot(position, i);
        QCOMPARE(d.width, expected[i].width);
        QVERIFY2(std::abs(d.opacity - expected[i].opacity) < 1e-9, qPrintable(QString::number(i)));
    }
    QCOMPARE(intro::dotsOpacity(position, count), rowOpacity);
    QCOMPARE(intro::dotsLabel(position, count), label);
}

void TestIntroDeck::aSecondClickDoesNothing()
{
    FakeScheduler clock;
    IntroPager pager(&clock, {});
    IntroFlow flow(static_cast<UserDefaults*>(nullptr));
    // Two steps give four pages: look, both permissions and done. The steps are set before the
    // pager is attached, and the page count is checked right after that.
    flow.setSteps({"accessibility", "calendar"});
    // The view builds a page per branch notice: the deck's own pages are no new branch.
    QSignalSpy branches(&flow, &IntroFlow::branchChanged);
    flow.setPager(&pager);
    QCOMPARE(pager.pageCount(), 4);
    flow.getStarted();
    // Nothing waits in real time: the fake clock runs whatever the page change has scheduled.
    clock.advance(5);
    QVERIFY(pager.phase() == Phase::look());

    // next() names the page that sent the click. A click from a page that is no longer current is
    // dropped, which the repeated calls below rely on.
    flow.next(QStringLiteral("look"), 0);
    flow.next(QStringLiteral("look"), 0); // before the page changed: the same target, no change
    clock.advance(5);
    QVERIFY(pager.phase() == Phase::permission(0));
    flow.next(QStringLiteral("look"), 0); // the look page's Continue again, after it left
    flow.backFromLook();
    clock.advance(5);
    QVERIFY(pager.phase() == Phase::permission(0));

    flow.next(QStringLiteral("permission"), 0);
    clock.advance(5);
    // The pager is already on the second step, so this call from step 0 must not count as an
    // advance; the next one does.
    flow.next(QStringLiteral("permission"), 0); // a late advance of the first step
    flow.next(QStringLiteral("permission"), 1);
    clock.advance(5);
    QVERIFY(pager.phase() == Phase::done());
    flow.showGestures();
    clock.advance(5);
    QVERIFY(pager.phase() == Phase::tutorial());
    QCOMPARE(flow.branch(), QStringLiteral("tutorial"));
    QCOMPARE(branches.count(), 2); // to the deck, to the tutorial

    // The view goes: the next introduction starts over on the welcome page.
    flow.disappeared();
    QVERIFY(pager.phase() == Phase::hello());
    // The direction is reset along with the page, so the restart does not begin as a step back.
    QVERIFY(!pager.backward());
}

void TestIntroDeck::finishEndsTheIntroduction()
{
    UserDefaults store;
    // The key has to read true first; otherwise the false after finish() would prove nothing.
    QVERIFY(introKey().read(store));
    IntroFlow flow(&store);
    flow.finish();
    QVERIFY(!introKey().read(store));
}

void TestIntroDeck::reveal()
{
    FakeScheduler clock;
    RevealSequence first(&clock);
    first.start(false);
    // The delays add up to 2.49, 2.51, 3.29, 3.31, 4.09 and 4.11. Each pair brackets one change,
    // which places the steps at about 2.5, 3.3 and 4.1.
    const QList<std::pair<double, int>> schedule{{2.49, 0}, {0.02, 1}, {0.78, 1}, {0.02, 2}, {0.78, 2}, {0.02, 3}};
    for (const auto& [dt, step] : schedule) {
        clock.advance(dt);
        QCOMPARE(first.step(), step);
    }

    RevealSequence again(&clock);
    again.start(true);
    QCOMPARE(again.step(), 3);
    // The clock is shared with the first sequence, so this also shows that it left nothing
    // scheduled after its last step.
    QCOMPARE(clock.pendingCount(), std::size_t(0));

    RevealSequence left(&clock);
    left.start(false);
    clock.advance(3.0);
    QCOMPARE(left.step(), 1);
    // At 3.0 the second step is still about 0.3 away. Cancelling must drop it and keep the step
    // already reached.
    left.cancel();
    clock.advance(5);
    QCOMPARE(left.step(), 1);
}

TARVIK_TEST_GUILESS_MAIN(TestIntroDeck)
#include "test_intro_deck.moc"
