// The sideways row's lock over scripted surroundings: which gestures the row keeps,
// which reach the notch, and in what order the held began event goes out.
#include "notch/input/horizontal_scroll_lock.h"

#include <QTest>

using namespace tarvik;

namespace {

// One scripted scroll event. A test table lists these in order, and the test turns each into a
// ScrollSample, adding the timestamp itself.
struct Step {
    ScrollPhase phase = ScrollPhase::changed;
    QPointF delta;
    bool momentum = false;
};
using Steps = QList<Step>;

Step began() { return {ScrollPhase::began, {}}; }
Step moved(double dx, double dy) { return {ScrollPhase::changed, {dx, dy}}; }
Step still() { return {ScrollPhase::stationary, {}}; }
Step ended() { return {ScrollPhase::ended, {}}; }
// Inertia after the fingers lift: the gesture phase is none and only the momentum flag tells it
// from a tick, which is otherwise built the same way.
Step coasting(double dx, double dy) { return {ScrollPhase::none, {dx, dy}, true}; }
Step tick(double dx, double dy) { return {ScrollPhase::none, {dx, dy}}; }

// Gives each phase one letter, so that a whole sequence of samples compares as a short string: a
// began, two movements and an end read "bcce". The switch has no default; a value outside the
// enumerators falls through to '?', which matches no expected string.
QChar letterOf(ScrollPhase phase)
{
    switch (phase) {
    case ScrollPhase::began: return u'b';
    case ScrollPhase::changed: return u'c';
    case ScrollPhase::stationary: return u's';
    case ScrollPhase::ended: return u'e';
    case ScrollPhase::cancelled: return u'x';
    case ScrollPhase::mayBegin: return u'm';
    case ScrollPhase::none: return u'-';
    }
    return u'?';
}

// Plays the window and the notch for the router. The flags answer its questions, and the two
// strings record in order what it hands to the notch and what it replays.
class FakeSurroundings final : public ScrollLockSurroundings {
public:
    bool isAttached = true;
    bool inRow = true;
    bool onRenameField = false;
    bool notchUnder = true;
    QObject notch;
    QString toNotch;
    QString replayed;
    // Has to be set before the first route() that may replay. The router takes this object in its
    // constructor, so the pointer can only be filled in afterwards.
    HorizontalLockRouter* router = nullptr;

    bool attached() const override { return isAttached; }
    bool insideRow(QPointF) const override { return inRow; }
    bool overRenameField(QPointF) const override { return onRenameField; }
    // The method is const, so the address of `notch` is too; the cast gives back the plain pointer
    // that the interface asks for.
    QObject* notchTarget(QPointF) const override { return notchUnder ? const_cast<QObject*>(&notch) : nullptr; }
    void handToNotch(QObject* target, const ScrollSample& sample) override
    {
        // A failed check returns from this function only. The letter is then missing from the
        // record as well.
        QVERIFY(target == &notch);
        toNotch += letterOf(sample.phase);
    }
    void replay(const ScrollSample& sample) override
    {
        // The window hands a replayed sample to the lock again.
        QCOMPARE(router->route(sample), HorizontalLockRouter::Verdict::pass);
        // Recorded only after the nested route() has let the sample pass. If the router held its
        // own replay again, the row would never see the began event.
        replayed += letterOf(sample.phase);
    }
};

} // namespace

// Lets a list of steps travel through a QTest data column. It stands outside the unnamed namespace
// because the macro specializes a template of Qt's.
Q_DECLARE_METATYPE(Steps)

class HorizontalScrollLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `verdicts`: p passes the sample on, c consumes it. `replayed`: the held samples sent
    // through the window again (to the row), `notch`: what the notch's input item got.
    void eachGestureGoesOneWay_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("where"); // in row, rename, outside, no notch, detached
        QTest::addColumn<QString>("verdicts");
        QTest::addColumn<QString>("replayed");
        QTest::addColumn<QString>("notch");

        QTest::newRow("sideways: the row, began just before the first movement")
            << Steps{began(), moved(-6, 1), moved(-6, 0), ended(), coasting(-3, 0)} << "in row" << "cpppp" << "b" << "";
        // The second movement is mostly sideways (8 against 2) and still goes to the notch, since
        // the first one settled the gesture. Five samples are consumed but only four handed over:
        // the inertia is swallowed.
        QTest::newRow("down: the notch, began first, no inertia for the row")
            << Steps{began(), moved(1, 6), moved(8, 2), ended(), coasting(0, 3)} << "in row" << "ccccc" << ""
            << "bcce";
        QTest::newRow("equal deltas: the row") << Steps{began(), moved(4, -4), ended()} << "in row" << "cpp" << "b" << "";
        // All four samples are consumed, yet the notch gets just the held began and the deciding
        // movement. The zero movement and the pause are dropped, not saved up.
        QTest::newRow("no movement first: still undecided, then down")
            << Steps{began(), moved(0, 0), still(), moved(0, 5)} << "in row" << "cccc" << "" << "bc";
        // The end forces the decision: the held began is replayed first and the end passes after
        // it, so the row sees a complete pair.
        QTest::newRow("ended before moving: began and end reach the row")
            << Steps{began(), moved(0, 0), ended()} << "in row" << "ccp" << "b" << "";
        QTest::newRow("on the rename field: its own from the start")
            << Steps{began(), moved(0, 6), ended()} << "rename" << "ppp" << "" << "";
        QTest::newRow("begun outside the row") << Steps{began(), moved(0, 6), ended()} << "outside" << "ppp" << ""
                                               << "";
        // The movement is vertical, but with a null notch target nobody else could take it, so the
        // began is replayed and the row keeps the gesture.
        QTest::newRow("down with no notch beneath: the row")
            << Steps{began(), moved(0, 6), ended()} << "no notch" << "cpp" << "b" << "";
        QTest::newRow("wheel ticks are never routed") << Steps{tick(0, 15), tick(15, 0)} << "in row" << "pp" << ""
                                                      << "";
        QTest::newRow("detached: a plain row") << Steps{began(), moved(0, 6), ended()} << "detached" << "ppp" << ""
                                               << "";
    }
    void eachGestureGoesOneWay()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, where);
        QFETCH(QString, verdicts);
        QFETCH(QString, replayed);
        QFETCH(QString, notch);

        FakeSurroundings around;
        // "in row" matches none of these comparisons and so leaves the surroundings at their
        // defaults; each other word flips a single flag.
        around.inRow = where != "outside";
        around.onRenameField = where == "rename";
        around.notchUnder = where != "no notch";
        around.isAttached = where != "detached";
        HorizontalLockRouter router(around);
        around.router = &router;

        QString got;
        double t = 0;
        for (const Step& step : steps) {
            ScrollSample s;
            s.phase = step.phase;
            s.momentumPhase = step.momentum ? ScrollPhase::changed : ScrollPhase::none;
            s.delta = step.delta;
            // Steps on by 10 ms before assigning, so the samples carry 0.01, 0.02 and so on,
            // strictly rising.
            s.timestamp = t += 0.01;
            got += router.route(s) == HorizontalLockRouter::Verdict::pass ? u'p' : u'c';
        }
        // The three records are compared after the whole script, so a wrong early decision shows
        // up with everything that followed from it.
        QCOMPARE(got, verdicts);
        QCOMPARE(around.replayed, replayed);
        QCOMPARE(around.toNotch, notch);
    }

    // A new gesture forgets the old one's decision; leaving the row forgets a held began.
    void eachGestureStartsAfresh()
    {
        FakeSurroundings around;
        HorizontalLockRouter router(around);
        around.router = &router;
        // One sample is reused for all the calls, so a field keeps its value until it is set
        // again; that is why the delta is cleared for the second began.
        ScrollSample s;
        s.phase = ScrollPhase::began;
        router.route(s);
        s.phase = ScrollPhase::changed;
        s.delta = {0, 5};
        router.route(s);
        QCOMPARE(router.currentRoute(), LockRoute::notch);

        // No ended event comes in between: the began alone has to clear the earlier decision for
        // the notch.
        s.phase = ScrollPhase::began;
        s.delta = {};
        router.route(s);
        QCOMPARE(router.currentRoute(), LockRoute::undecided);
        // Called while the second began is still held. The sideways movement that follows would
        // otherwise replay it, as in the first row of the table above; here it just passes and
        // nothing is replayed.
        router.detach();
        QVERIFY(!router.holdsBegan());
        s.phase = ScrollPhase::changed;
        s.delta = {-5, 0};
        QCOMPARE(router.route(s), HorizontalLockRouter::Verdict::pass);
        QCOMPARE(around.replayed, QString());
    }
};

TARVIK_TEST_GUILESS_MAIN(HorizontalScrollLockTest)
#include "test_horizontal_scroll_lock.moc"
