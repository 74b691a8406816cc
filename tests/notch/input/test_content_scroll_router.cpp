// The content scroll router's decisions over a scripted view of what lies under the
// pointer.
#include "notch/input/content_scroll_router.h"

#include <QTest>

#include <memory>

using namespace tarvik;

using Chain = std::vector<ProbeNode>;
// Drives a ContentScrollRouter with hand-made scroll samples and checks its verdict on each, the
// route it settles on and what it delivers. Fixture stamps the samples and sends them in;
// FakeWindow answers the router's questions about the items under the pointer and also receives
// what the router hands out, writing it to one log. A gesture is held from its began event until
// its direction is known, then delivered from the start to the notch, the window or a view. Events
// sent back to the window pass through the router a second time, as part of the same call. Tests
// set up the window's chain before the first event.
Q_DECLARE_METATYPE(Chain)
Q_DECLARE_METATYPE(tarvik::ContentRoute)

namespace {

using Kind = ProbeNode::Kind;

// Shared input items, so that chains built in _data() can name them.
QObject* dragView()
{
    // Static, because the rows keep a pointer to it and are used after the _data() function has
    // returned.
    static QObject view;
    // The fake window starts its log lines with this name, so the expected logs depend on it.
    view.setObjectName(QStringLiteral("drag"));
    return &view;
}

ProbeNode node(Kind kind)
{
    ProbeNode n;
    n.kind = kind;
    return n;
}

// A direction belongs to the scroll view when the document is larger than the clip by more than
// 0.5. With the default clip of 200 x 100, a height of 100.5 is not enough and 100.6 is.
ProbeNode scrollView(QSizeF document, QSizeF clip = {200, 100})
{
    ProbeNode n = node(Kind::scrollView);
    n.hasDocument = true;
    n.documentSize = document;
    n.clipSize = clip;
    return n;
}

ProbeNode verticalList() { return scrollView({200, 600}); }

ProbeNode horizontalRow()
{
    // 900 wide in a clip of 200, and exactly as high as the clip, so just the horizontal direction
    // has anything to scroll.
    ProbeNode n = scrollView({900, 100});
    n.verticalScrollingOff = true;
    return n;
}

// FakeWindow reads the view's name when something is handed to it, so the null default suits only
// rows in which the view itself receives nothing.
ProbeNode gestureView(QObject* view = nullptr)
{
    ProbeNode n = node(Kind::gestureView);
    n.view = view;
    return n;
}

// Takes sideways gestures itself and leaves vertical ones to the notch, unless a vertical list
// lies around it.
ProbeNode yieldingView()
{
    ProbeNode n = gestureView(dragView());
    n.yieldsVerticalToNotch = true;
    return n;
}

// The band is a full height about the middle and includes its edge: with 40, a distance of 20 is
// inside and 21 outside. An empty band sets no such limit.
ProbeNode withGate(ProbeNode n, std::optional<double> band, double distance, bool declines = false)
{
    n.gateBand = band;
    n.distanceFromMiddle = distance;
    n.gateDeclines = declines;
    return n;
}

// Nodes are listed from the innermost outwards. Even an empty list yields two nodes, which is not
// the same as Chain{}, where nothing was hit at all.
Chain under(std::initializer_list<ProbeNode> nodes)
{
    Chain c(nodes);
    c.push_back(node(Kind::other));      // the panel's root view
    c.push_back(node(Kind::windowRoot)); // the window's root item
    return c;
}

QString phaseName(ScrollPhase p)
{
    switch (p) {
    case ScrollPhase::began: return QStringLiteral("began");
    case ScrollPhase::changed: return QStringLiteral("changed");
    case ScrollPhase::ended: return QStringLiteral("ended");
    case ScrollPhase::cancelled: return QStringLiteral("cancelled");
    default: return QStringLiteral("other");
    }
}

// Probe and sink in one object, so a single log shows the order of deliveries across all
// receivers. The point asked about is ignored: each test decides what lies there.
class FakeWindow final : public ItemProbe, public ContentRouteSink {
public:
    bool inWindow() const override { return hasWindow; }
    bool insideSelf(QPointF) const override { return inside; }
    Chain itemsUnder(QPointF) const override { return chain; }

    void handleOwnScroll(const ScrollSample& s) override { log << "notch " + phaseName(s.phase); }
    void handleScroll(QObject* view, const ScrollSample& s) override
    {
        log << view->objectName() + ' ' + phaseName(s.phase);
    }
    void resend(const ScrollSample& s) override
    {
        // The real window shows a re-sent event to the router again.
        const auto verdict = router->routeContentScroll(s);
        // The suffix makes the log differ from every expected one if the router holds an event
        // that it is itself sending on. Without that check, a gesture could be held again instead
        // of reaching the content.
        log << QStringLiteral("window %1%2").arg(phaseName(s.phase),
                                                  verdict == ContentScrollRouter::Verdict::consume ? " (held again!)" : "");
    }
    void wheel(QObject* view, QPointF delta) override
    {
        log << QStringLiteral("%1 wheel %2,%3").arg(view->objectName()).arg(delta.x()).arg(delta.y());
    }

    bool hasWindow = true;
    bool inside = true;
    Chain chain;
    QStringList log;
    // Set by Fixture and needed by resend(), which calls back into the router.
    ContentScrollRouter* router = nullptr;
};

struct Fixture {
    FakeWindow window;
    // Declared after the window because it is constructed from it, once as probe and once as sink.
    // Members are built in order of declaration and destroyed in reverse, so the window also
    // outlives the router.
    ContentScrollRouter router{window, window};
    double t = 0;

    Fixture() { window.router = &router; }

    // Time moves on before the sample is stamped, so the first event is at 0.01 by default. A dt
    // of 0 gives an event at the same moment as the one before.
    ContentScrollRouter::Verdict send(ScrollPhase phase, QPointF delta = {}, double dt = 0.01)
    {
        ScrollSample s;
        s.phase = phase;
        s.delta = delta;
        s.timestamp = (t += dt);
        return router.routeContentScroll(s);
    }
    // Inertia after the fingers have left: the momentum phase is set and the ordinary phase keeps
    // its default.
    ContentScrollRouter::Verdict momentum(QPointF delta)
    {
        ScrollSample s;
        s.momentumPhase = ScrollPhase::changed;
        s.delta = delta;
        s.timestamp = (t += 0.01);
        return router.routeContentScroll(s);
    }
    // A plain wheel step has neither phase nor momentum, so no began or ended event surrounds it
    // and it must be decided on its own.
    ContentScrollRouter::Verdict tick(QPointF delta)
    {
        ScrollSample s;
        s.delta = delta;
        return router.routeContentScroll(s);
    }
};

constexpr auto pass = ContentScrollRouter::Verdict::pass;
constexpr auto consume = ContentScrollRouter::Verdict::consume;

const QPointF kDown(0, 4);
const QPointF kSideways(4, 0);
// Equal parts on both axes make a tie. The rows below give it to a scroll view that owns one of
// the directions, and otherwise to the notch.
const QPointF kDiagonal(3, 3);

} // namespace

class ContentScrollRouterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Who gets a three-event gesture, and how.
    void decisions_data()
    {
        QTest::addColumn<Chain>("chain");
        QTest::addColumn<QPointF>("direction");
        QTest::addColumn<QString>("owner"); // notch, window (re-sent), drag (handed over), at once (never held)

        ProbeNode bandedOwner = gestureView();
        // A band of 20 reaches 10 to either side of the middle, so 9 is inside and 11 outside.
        bandedOwner.verticalBand = 20;
        bandedOwner.distanceFromMiddle = 9;
        ProbeNode bandedOutside = bandedOwner;
        bandedOutside.distanceFromMiddle = 11;
        ProbeNode clickView = gestureView();
        clickView.hasHitPathOrClick = true;
        ProbeNode locked = horizontalRow();
        locked.containsHorizontalLock = true;
        ProbeNode textDocument = verticalList();
        textDocument.documentIsText = true;

        QTest::newRow("vertical over a vertical list") << under({verticalList()}) << kDown << "window";
        QTest::newRow("horizontal over a vertical list") << under({verticalList()}) << kSideways << "notch";
        QTest::newRow("tie over a vertical list goes to the list") << under({verticalList()}) << kDiagonal << "window";
        QTest::newRow("vertical over plain content") << under({node(Kind::other)}) << kDown << "notch";
        QTest::newRow("horizontal over plain content") << under({node(Kind::other)}) << kSideways << "notch";
        QTest::newRow("tie over plain content") << under({node(Kind::other)}) << kDiagonal << "notch";
        QTest::newRow("horizontal over a horizontal row") << under({horizontalRow()}) << kSideways << "window";
        QTest::newRow("tie over a horizontal row") << under({horizontalRow()}) << kDiagonal << "window";
        QTest::newRow("vertical over a horizontal row") << under({horizontalRow()}) << kDown << "notch";
        QTest::newRow("horizontal over a drag view") << under({yieldingView()}) << kSideways << "drag";
        QTest::newRow("vertical over a drag view") << under({yieldingView()}) << kDown << "notch";
        // The same drag view without the list around it is held and yields a vertical gesture to
        // the notch. Inside the list, nothing is held at all.
        QTest::newRow("drag view inside a vertical list") << under({yieldingView(), verticalList()}) << kDown << "at once";
        QTest::newRow("at the list's edge: 0.5 pt taller owns nothing")
            << under({scrollView({200, 100.5})}) << kDown << "notch";
        QTest::newRow("0.6 pt taller owns vertical") << under({scrollView({200, 100.6})}) << kDown << "window";
        // Sideways is the telling direction here: over a list without text the notch would get it.
        QTest::newRow("over text") << under({node(Kind::textView), verticalList()}) << kSideways << "at once";
        QTest::newRow("a list of text") << under({textDocument}) << kSideways << "at once";
        QTest::newRow("over another gesture view") << under({clickView}) << kSideways << "at once";
        QTest::newRow("over the tray's lock") << under({locked}) << kDown << "at once";
        QTest::newRow("a list outside its gate band is passed over")
            << under({withGate(verticalList(), 40, 21)}) << kDown << "notch";
        QTest::newRow("a list inside its gate band") << under({withGate(verticalList(), 40, 20)}) << kDown << "window";
        QTest::newRow("a declining list is passed over")
            << under({withGate(verticalList(), std::nullopt, 0, true)}) << kDown << "notch";
        QTest::newRow("inside a banded gesture view: it owns vertical") << under({bandedOwner}) << kDown << "window";
        QTest::newRow("outside the band: passed over") << under({bandedOutside}) << kDown << "notch";
        QTest::newRow("over the router itself, any direction")
            << Chain{node(Kind::self), node(Kind::windowRoot)} << kSideways << "notch";
        QTest::newRow("no scroll view at all") << under({}) << kSideways << "notch";
        // With an empty chain there is nothing to judge, so the gesture passes. The row above has
        // root nodes under the pointer and goes to the notch.
        QTest::newRow("nothing hit") << Chain{} << kDown << "at once";
    }
    void decisions()
    {
        QFETCH(Chain, chain);
        QFETCH(QPointF, direction);
        QFETCH(QString, owner);

        Fixture f;
        f.window.chain = chain;
        const auto beganVerdict = f.send(ScrollPhase::began);
        // Passing the began event settles the gesture: later events pass too, and nothing goes
        // through the sink, because the window already has them.
        if (owner == QLatin1String("at once")) {
            QCOMPARE(beganVerdict, pass);
            QCOMPARE(f.send(ScrollPhase::changed, direction), pass);
            QCOMPARE(f.router.contentRoute(), ContentRoute::content);
            QVERIFY(f.window.log.isEmpty());
            return;
        }
        QCOMPARE(beganVerdict, consume);
        QCOMPARE(f.send(ScrollPhase::changed, direction), consume);
        QCOMPARE(f.send(ScrollPhase::changed, direction), consume);
        QVERIFY(f.window.log.isEmpty()); // held until the direction is known
        // The third changed event decides. It is consumed although the route is now known, since
        // it is delivered along with the held ones; passing it as well would deliver it twice.
        QCOMPARE(f.send(ScrollPhase::changed, direction), consume);

        const QString to = owner == QLatin1String("drag") ? QStringLiteral("drag") : owner;
        // The began event must come first and none may be lost: one began and three changed make
        // four entries, whoever the receiver is.
        QCOMPARE(f.window.log, (QStringList{to + " began", to + " changed", to + " changed", to + " changed"}));
        QCOMPARE(f.router.pendingCount(), std::size_t(0));
        QCOMPARE(f.router.contentRoute(), owner == QLatin1String("notch") ? ContentRoute::notch : ContentRoute::content);
        // The rest of the gesture is not held again.
        QCOMPARE(f.send(ScrollPhase::changed, direction), pass);
        QCOMPARE(f.send(ScrollPhase::ended), pass);
    }

    void aShortGestureReachesTheContentWhole_data()
    {
        QTest::addColumn<Chain>("chain");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("endPasses");
        QTest::newRow("re-sent to the window, the end passed on")
            << under({verticalList()}) << QStringList{"window began", "window changed", "window changed"} << true;
        QTest::newRow("handed to the drag view, the end too")
            << under({yieldingView()}) << QStringList{"drag began", "drag changed", "drag changed", "drag ended"} << false;
    }
    void aShortGestureReachesTheContentWhole()
    {
        QFETCH(Chain, chain);
        QFETCH(QStringList, log);
        QFETCH(bool, endPasses);

        Fixture f;
        f.window.chain = chain;
        f.send(ScrollPhase::began);
        f.send(ScrollPhase::changed, kSideways);
        // The two movements point different ways and the gesture ends before a third, so no
        // direction is ever settled. The content then gets it all.
        f.send(ScrollPhase::changed, kDown);
        // The window receives the end itself when it passes, so its log has no "ended". The drag
        // view gets the end through the sink, so here it must be consumed.
        QCOMPARE(f.send(ScrollPhase::ended), endPasses ? pass : consume);
        QCOMPARE(f.window.log, log);
        QCOMPARE(f.router.contentRoute(), ContentRoute::content);
    }

    void momentumFollowsTheRoute()
    {
        Fixture f;
        f.window.chain = under({verticalList()});
        f.send(ScrollPhase::began);
        for (int i = 0; i < 3; ++i)
            f.send(ScrollPhase::changed, kSideways);
        f.send(ScrollPhase::ended);
        QCOMPARE(f.router.contentRoute(), ContentRoute::notch);
        // The notch's inertia never scrolls the list.
        QCOMPARE(f.momentum(kSideways), consume);

        // A new began event drops the old route. The same router, which has just chosen the notch,
        // must now choose the list for a vertical gesture.
        f.send(ScrollPhase::began);
        for (int i = 0; i < 3; ++i)
            f.send(ScrollPhase::changed, kDown);
        f.send(ScrollPhase::ended);
        QCOMPARE(f.router.contentRoute(), ContentRoute::content);
        QCOMPARE(f.momentum(kDown), pass);
    }

    void waitsForMovementOverTime()
    {
        Fixture f;
        f.window.chain = under({verticalList()});
        f.send(ScrollPhase::began);
        // With a dt of 0 these events share the time of the began event. Three changed events are
        // enough elsewhere, but not without any time between them.
        f.send(ScrollPhase::changed, kSideways, 0);
        f.send(ScrollPhase::changed, kSideways, 0);
        QCOMPARE(f.send(ScrollPhase::changed, kSideways, 0), consume); // no time has passed yet
        QCOMPARE(f.router.contentRoute(), ContentRoute::undecided);
        // Time has passed: the last two changed events tell the direction.
        QCOMPARE(f.send(ScrollPhase::changed, {}, 0.01), consume);
        QCOMPARE(f.router.contentRoute(), ContentRoute::notch);
        // One began and four changed events; the last is delivered too, though it carried no
        // movement.
        QCOMPARE(f.window.log.size(), 5);

        // The opposite case: time passes but nothing moves, so the router goes on holding even
        // after a fourth changed event.
        Fixture still;
        still.window.chain = under({verticalList()});
        still.send(ScrollPhase::began);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(still.send(ScrollPhase::changed, {}), consume);
        QCOMPARE(still.router.contentRoute(), ContentRoute::undecided);
    }

    void neverHoldsOutsideItsOwnBounds()
    {
        Fixture f;
        f.window.chain = under({node(Kind::other)});
        // Over this same plain content a gesture inside the bounds would be held, so the pass
        // below comes from the bounds alone.
        f.window.inside = false;
        QCOMPARE(f.send(ScrollPhase::began), pass);
        QCOMPARE(f.router.contentRoute(), ContentRoute::content);
    }

    void wheelTicks_data()
    {
        QTest::addColumn<Chain>("chain");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QStringList>("log");

        ProbeNode wheelView = gestureView(dragView());
        wheelView.hasWheelHandler = true;
        ProbeNode banded = wheelView;
        banded.verticalBand = 20;
        banded.distanceFromMiddle = 15;

        // Consumed with an empty log: the step reaches neither the view, despite its wheel
        // handler, nor the window. 15 lies beyond the 10 that a band of 20 allows.
        QTest::newRow("outside a gesture view's band: eaten") << under({banded}) << true << QStringList{};
        QTest::newRow("outside a list's gate band: eaten") << under({withGate(verticalList(), 40, 30)}) << true << QStringList{};
        QTest::newRow("a wheel view takes it") << under({wheelView}) << true << QStringList{"drag wheel 0,15"};
        // The row cannot scroll vertically, so the search goes on to the view behind it. In the
        // next row the vertical list comes first and keeps the step.
        QTest::newRow("through a horizontal row to the wheel view")
            << under({horizontalRow(), wheelView}) << true << QStringList{"drag wheel 0,15"};
        QTest::newRow("a vertical list scrolls itself") << under({verticalList(), wheelView}) << false << QStringList{};
        QTest::newRow("text scrolls itself") << under({node(Kind::textView), wheelView}) << false << QStringList{};
        QTest::newRow("no wheel view") << under({node(Kind::other)}) << false << QStringList{};
    }
    void wheelTicks()
    {
        QFETCH(Chain, chain);
        QFETCH(bool, consumed);
        QFETCH(QStringList, log);

        Fixture f;
        f.window.chain = chain;
        // A single step must give the final answer at once, as nothing follows it that could
        // release a held event.
        QCOMPARE(f.tick({0, 15}), consumed ? consume : pass);
        QCOMPARE(f.window.log, log);
    }

    void aGoneDragViewLeavesTheGestureToTheWindow()
    {
        Fixture f;
        // Has its own view, since the shared static one cannot be destroyed halfway through a
        // gesture.
        auto view = std::make_unique<QObject>();
        ProbeNode drag = gestureView(view.get());
        drag.yieldsVerticalToNotch = true;
        f.window.chain = under({drag});
        f.send(ScrollPhase::began);
        f.send(ScrollPhase::changed, kSideways);
        // Destroyed while two events are held and before the direction is settled. A sideways
        // gesture would have gone to this view; with the view gone, the whole of it, including the
        // events from before, goes to the notch.
        view.reset();
        f.send(ScrollPhase::changed, kSideways);
        f.send(ScrollPhase::changed, kSideways);
        QCOMPARE(f.window.log, (QStringList{"notch began", "notch changed", "notch changed", "notch changed"}));
    }

    void stoppingSendsOnOrDropsWhatIsHeld_data()
    {
        QTest::addColumn<bool>("hasWindow");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("in a window: re-sent") << true << QStringList{"window began", "window changed"};
        QTest::newRow("without a window: dropped") << false << QStringList{};
    }
    void stoppingSendsOnOrDropsWhatIsHeld()
    {
        QFETCH(bool, hasWindow);
        QFETCH(QStringList, log);

        Fixture f;
        f.window.chain = under({verticalList()});
        f.send(ScrollPhase::began);
        f.send(ScrollPhase::changed, kDown);
        // Changed only after the events are held, so that stop() finds the window gone with a
        // gesture still waiting.
        f.window.hasWindow = hasWindow;
        f.router.stop();
        // The re-sent lines carry no "held again" mark, so the router must already be letting
        // events through when it sends them on from stop().
        QCOMPARE(f.window.log, log);
        QCOMPARE(f.router.pendingCount(), std::size_t(0));
        QCOMPARE(f.router.contentRoute(), ContentRoute::content);
    }
};

TARVIK_TEST_GUILESS_MAIN(ContentScrollRouterTest)
#include "test_content_scroll_router.moc"
