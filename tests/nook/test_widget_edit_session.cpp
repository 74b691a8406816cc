// One Nook edit session on virtual time with an in-memory store: the proposed slot and
// its haptic, the release of each kind of drop, when the order is written, and what an
// interrupted or repeated drag does.
#include "nook/widget_edit_session.h"
#include "panel/haptic_feedback.h"
#include "panel/tarvik_state.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;
using W = NookWidget;
using Widgets = std::vector<NookWidget>;

namespace {
// A screen 1000 pt wide; calendar (250), media (250) and timer (200) give a row 700 pt
// wide from x 150: midpoints 275, 525, 750.
constexpr double kWidth = 1000;
const QRectF kMediaRect(400, 10, 250, 100);
} // namespace

class WidgetEditSessionTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestServices> services_;
    std::unique_ptr<WidgetEditSession> session_;
    int haptics_ = 0;

    UserDefaults& store() { return *services_->defaults; }
    Widgets stored() { return nookSettingsKey().read(store()).enabledWidgets; }
    void store(const Widgets& widgets)
    {
        NookSettings s;
        s.enabledWidgets = widgets;
        QVERIFY(nookSettingsKey().write(s, store()));
    }
    void advance(double s) { services_->scheduler.advance(s); }
    // Drags media from the row [calendar, media, timer] to `to`.
    void dragMediaTo(QPointF to)
    {
        session_->beginDrag(W::media, true, stored(), kMediaRect);
        session_->updateDrag(to, QPointF(to - kMediaRect.center()), kWidth);
    }

private Q_SLOTS:
    void init()
    {
        services_ = std::make_unique<TestServices>();
        haptics_ = 0;
        session_ = std::make_unique<WidgetEditSession>(services_->scheduler, store(), [this] { ++haptics_; });
        store({W::calendar, W::media, W::timer});
    }
    void cleanup()
    {
        session_.reset();
        services_.reset();
    }

    // Moving within a slot changes nothing; every change of slot (also to and from none)
    // plays one haptic.
    void slotChangesPlayOneHapticEach()
    {
        dragMediaTo({300, 50}); // candidates calendar, timer: 275...525...725, midpoints 400, 625
        QCOMPARE(session_->proposedNookIndex(), std::optional(0));
        QCOMPARE(haptics_, 1);
        session_->updateDrag({320, 60}, {-205, 0}, kWidth);
        QCOMPARE(haptics_, 1);
        session_->updateDrag({700, 60}, {175, 0}, kWidth);
        QCOMPARE(session_->proposedNookIndex(), std::optional(2));
        session_->updateDrag({500, 400}, {-25, 340}, kWidth);
        QCOMPARE(session_->proposedNookIndex(), std::nullopt);
        session_->updateDrag({700, 60}, {175, 0}, kWidth);
        QCOMPARE(haptics_, 4);
    }

    // Reordered onto the placeholder: the card flies there, and 0.36 s later the new
    // order is written without animation and held for 0.5 s.
    void dropOnPlaceholderWritesAfterTheFlight()
    {
        dragMediaTo({700, 60});
        session_->setPlaceholderRect({575, 20, 250, 25});
        QSignalSpy committing(session_.get(), &WidgetEditSession::isCommittingChanged);
        session_->releaseNookDrag();
        QVERIFY(session_->isReleasing());
        QCOMPARE(session_->cursor()->chrome(), 0.0);
        QCOMPARE(session_->cursor()->scale(), 0.4); // a quarter of the height: 0.4 at least
        QCOMPARE(session_->cursor()->translation(), QPointF(175, -27.5));
        session_->setPlaceholderRect({0, 0, 10, 10}); // ignored while flying
        QCOMPARE(stored(), (Widgets{W::calendar, W::media, W::timer}));
        advance(0.35);
        QCOMPARE(stored(), (Widgets{W::calendar, W::media, W::timer}));
        advance(0.02);
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer, W::media}));
        QVERIFY(!session_->hasDrag());
        QCOMPARE(session_->heldLayout(), std::optional(Widgets{W::calendar, W::timer, W::media}));
        advance(0.01);
        QCOMPARE(committing.count(), 2); // on for the commit, off on the next turn
        QVERIFY(!session_->isCommitting());
        advance(0.5);
        QVERIFY(!session_->hasHeldLayout());
    }

    // Every change carries the spring it is shown with: the pointer's translation none, a
    // new slot the quick one, a release flight its own, a drop on the placeholder none and
    // a removal's commit the slow one.
    void changesCarryTheirSprings()
    {
        QList<std::pair<QString, AnimationSpec>> seen;
        const auto record = [&](const char* what) {
            return [&seen, this, what] { seen << std::pair(QString::fromLatin1(what), session_->lastAnimation()); };
        };
        WidgetEditCursor* cursor = session_->cursor();
        connect(cursor, &WidgetEditCursor::translationChanged, this, record("translation"));
        connect(cursor, &WidgetEditCursor::scaleChanged, this, record("scale"));
        connect(cursor, &WidgetEditCursor::opacityChanged, this, record("opacity"));
        connect(session_.get(), &WidgetEditSession::proposedNookIndexChanged, this, record("index"));
        connect(session_.get(), &WidgetEditSession::draggedChanged, this, record("dragged"));
        const auto springOf = [&](const QString& what) {
            for (const auto& [name, animation] : std::as_const(seen))
                if (name == what)
                    return animation;
            return AnimationSpec::of({-1, -1});
        };
        const AnimationSpec none;

        dragMediaTo({700, 60});
        QCOMPARE(springOf("translation"), none);
        QCOMPARE(springOf("index"), WidgetEditSession::indexAnimation());
        QCOMPARE(springOf("index").spring, (Spring{0.25, 1.0}));
        session_->setPlaceholderRect({575, 20, 250, 100});
        seen.clear();
        session_->releaseNookDrag();
        QCOMPARE(springOf("translation").spring, (Spring{0.3, 1.0}));
        QVERIFY(springOf("translation").animated);
        advance(0.36);
        QCOMPARE(springOf("dragged"), none);
        QCOMPARE(cursor->lastAnimation(), none);

        dragMediaTo({500, 400});
        seen.clear();
        session_->releaseNookDrag();
        QCOMPARE(springOf("opacity"), WidgetEditSession::flightAnimation());
        seen.clear();
        advance(0.36);
        QCOMPARE(springOf("dragged").spring, (Spring{0.5, 1.0}));
        QVERIFY(springOf("dragged").animated);
    }

    void releaseTargets()
    {
        // Out of the zone: the widget shrinks and fades where it is, then leaves the order.
        dragMediaTo({500, 400});
        session_->releaseNookDrag();
        QCOMPARE(session_->cursor()->scale(), 0.7);
        QCOMPARE(session_->cursor()->opacity(), 0.0);
        advance(0.36);
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer}));

        // A tile dropped outside flies home and writes nothing.
        session_->beginDrag(W::notes, false, stored(), {100, 300, 250, 125});
        session_->updateDrag({120, 600}, {20, 300}, kWidth);
        session_->releaseCatalogDrag();
        QCOMPARE(session_->cursor()->translation(), QPointF());
        QCOMPARE(session_->cursor()->scale(), 1.0);
        advance(1);
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer}));

        // Before the placeholder reported its frame: written at once.
        session_->beginDrag(W::notes, false, stored(), {100, 300, 250, 125});
        session_->updateDrag({300, 50}, {200, -250}, kWidth);
        session_->releaseCatalogDrag();
        QVERIFY(!session_->isReleasing());
        QCOMPARE(stored(), (Widgets{W::notes, W::calendar, W::timer}));
    }

    // A press that hardly moves proposes the widget's own slot: a click writes nothing,
    // even where the row without it would put it elsewhere.
    void clickWritesNothing()
    {
        const QPointF overTimerSide(640, 50); // right of the shortened row's last midpoint 625
        session_->beginDrag(W::media, true, stored(), kMediaRect);
        session_->updateDrag(overTimerSide, {1, 1}, kWidth);
        QCOMPARE(session_->proposedNookIndex(), std::optional(1));
        session_->releaseNookDrag();
        advance(1);
        QCOMPARE(stored(), (Widgets{W::calendar, W::media, W::timer}));
        QVERIFY(!session_->hasHeldLayout());
    }

    // Grabbing again during a flight writes the first drop before the new drag starts.
    void grabDuringFlightFlushesFirst()
    {
        dragMediaTo({700, 60});
        session_->setPlaceholderRect({575, 20, 250, 100});
        session_->releaseNookDrag();
        session_->beginDrag(W::calendar, true, stored(), {150, 10, 250, 100});
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer, W::media}));
        QVERIFY(!session_->isReleasing());
        QCOMPARE(session_->draggedWidget(), QStringLiteral("calendar"));
    }

    // The session goes before its timers: they do nothing.
    void lateWorkDoesNothing()
    {
        dragMediaTo({500, 400});
        session_->releaseNookDrag();
        session_.reset();
        advance(1);
        QCOMPARE(stored(), (Widgets{W::calendar, W::media, W::timer}));
    }

    // A commit changes only the order: members this version does not know stay.
    void commitKeepsUnknownMembers()
    {
        QJsonObject record = QJsonDocument::fromJson(store().object(QStringLiteral("nookSettings")).toString().toUtf8()).object();
        record.insert(QStringLiteral("future"), 7);
        store().setObject(QStringLiteral("nookSettings"),
                          QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        session_->holdLayout({W::timer});
        const QString text = store().object(QStringLiteral("nookSettings")).toString();
        QVERIFY2(text.contains(QLatin1String("\"future\":7")), qPrintable(text));
        QCOMPARE(stored(), Widgets{W::timer});
    }

    // However editing ends, a drop still in flight is written first.
    void endingEditingWritesTheDrop()
    {
        HapticFeedback haptics(&services_->haptics, store());
        TarvikState state(services_->scheduler, store(), &haptics);
        state.setIsEditing(true);
        WidgetEditSession* s = state.editSession();
        QVERIFY(s);
        s->beginDrag(W::media, true, stored(), kMediaRect);
        s->updateDrag({500, 400}, {100, 300}, kWidth);
        s->releaseNookDrag();
        state.setIsEditing(false);
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer}));
    }

    // Two close requests end the editor once, 0.2 s after the first, with the drop written.
    void closeOnce()
    {
        int finished = 0;
        connect(session_.get(), &WidgetEditSession::closeFinished, this, [&] { ++finished; });
        dragMediaTo({500, 400});
        session_->releaseNookDrag();
        session_->requestClose();
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer}));
        advance(0.1);
        session_->requestClose();
        advance(0.1);
        QCOMPARE(finished, 1);
        advance(1);
        QCOMPARE(finished, 1);
    }

    // A stored record that is no object reads as the defaults, which is the row the user
    // sees: a drop writes the defaults with the new order and warns; a click writes nothing
    // and leaves the value as it was.
    void unreadableRecordBecomesWhatTheUserSaw_data()
    {
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<bool>("click");
        const std::pair<const char*, QVariant> records[] = {
            {"a number", QVariant(5)},
            {"text that is no JSON", QVariant(QStringLiteral("garbage"))},
            {"a list as text", QVariant(QStringLiteral("[\"timer\"]"))},
            {"a list", QVariant(QVariantList{QStringLiteral("timer")})},
            {"an object not kept as text", QVariant(QVariantMap{{QStringLiteral("enabledWidgets"), QVariantList{}}})},
        };
        for (const auto& [name, record] : records) {
            QTest::addRow("%s, dragged out", name) << record << false;
            QTest::addRow("%s, clicked", name) << record << true;
        }
    }
    void unreadableRecordBecomesWhatTheUserSaw()
    {
        QFETCH(QVariant, record);
        QFETCH(bool, click);
        const QString key = nookSettingsKey().name();
        store().setObject(key, record);
        const Widgets shown = stored();
        QCOMPARE(shown, NookSettings().enabledWidgets); // media, shortcuts, mirror
        session_->beginDrag(W::media, true, shown, kMediaRect);
        if (click) {
            QTest::failOnWarning(QRegularExpression(QStringLiteral("could not be read")));
            session_->updateDrag({500, 50}, {1, 1}, kWidth);
            session_->releaseNookDrag();
            advance(1);
            QCOMPARE(store().persistentObject(key), record);
            QVERIFY(!session_->hasHeldLayout());
            return;
        }
        QTest::ignoreMessage(QtWarningMsg,
                             "the stored Nook settings could not be read; writing the defaults with the new order");
        session_->updateDrag({500, 400}, {-25, 340}, kWidth);
        session_->releaseNookDrag();
        advance(0.36);
        NookSettings expected;
        expected.enabledWidgets = {W::shortcuts, W::mirror};
        QCOMPARE(StoredForm<NookSettings>::fromObject(store().persistentObject(key)), std::optional(expected));
    }

    // A frame of no height is no frame: a slot without one takes the drop at once, a card
    // without one flies at its own size.
    void zeroHeightRectangles_data()
    {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<QRectF>("slot");
        QTest::addColumn<bool>("flies");
        QTest::addColumn<double>("scale");
        QTest::newRow("slot of no height") << kMediaRect << QRectF(575, 20, 250, 0) << false << 1.0;
        QTest::newRow("slot of negative height") << kMediaRect << QRectF(575, 20, 250, -5) << false << 1.0;
        QTest::newRow("card of no height") << QRectF(400, 10, 250, 0) << QRectF(575, 20, 250, 100) << true << 1.0;
        QTest::newRow("neither has a height") << QRectF(400, 10, 250, 0) << QRectF(575, 20, 250, 0) << false << 1.0;
    }
    void zeroHeightRectangles()
    {
        QFETCH(QRectF, card);
        QFETCH(QRectF, slot);
        QFETCH(bool, flies);
        QFETCH(double, scale);
        session_->beginDrag(W::media, true, stored(), card);
        session_->updateDrag({700, 60}, {175, 0}, kWidth);
        session_->setPlaceholderRect(slot);
        session_->releaseNookDrag();
        QCOMPARE(session_->isReleasing(), flies);
        const WidgetEditCursor* cursor = session_->cursor();
        QVERIFY(std::isfinite(cursor->translation().x()) && std::isfinite(cursor->translation().y()));
        if (flies) {
            QCOMPARE(cursor->scale(), scale);
            QCOMPARE(cursor->translation(), slot.center() - card.center());
            QCOMPARE(stored(), (Widgets{W::calendar, W::media, W::timer}));
            advance(WidgetEditSession::kCommitDelay);
        }
        QCOMPARE(stored(), (Widgets{W::calendar, W::timer, W::media}));
        QVERIFY(!session_->hasDrag());
    }

    // A release with no drag of its kind under way does nothing: none begun, the other
    // kind's, or the drag already let go (flying, or written when the editor closed).
    void releaseWithoutADrag_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("fromNook"); // which release comes
        QTest::addColumn<bool>("flying");   // a drop is on its way when it comes
        QTest::newRow("nothing picked up, a widget's release") << "" << true << false;
        QTest::newRow("nothing picked up, a tile's release") << "" << false << false;
        QTest::newRow("a tile held, a widget's release") << "tile" << true << false;
        QTest::newRow("a widget held, a tile's release") << "widget" << false << false;
        QTest::newRow("a widget let go, released again") << "widget let go" << true << true;
        QTest::newRow("a widget let go, a tile's release") << "widget let go" << false << true;
        QTest::newRow("a tile let go, released again") << "tile let go" << false << true;
        QTest::newRow("written as the editor closed") << "widget closed" << true << false;
    }
    void releaseWithoutADrag()
    {
        QFETCH(QString, before);
        QFETCH(bool, fromNook);
        QFETCH(bool, flying);
        if (before.startsWith(QLatin1String("widget")))
            dragMediaTo({700, 60});
        else if (before.startsWith(QLatin1String("tile"))) {
            session_->beginDrag(W::notes, false, stored(), {100, 300, 250, 125});
            session_->updateDrag({300, 50}, {200, -250}, kWidth);
        }
        if (before.endsWith(QLatin1String("let go")) || before.endsWith(QLatin1String("closed"))) {
            session_->setPlaceholderRect({575, 20, 250, 100});
            before.startsWith(QLatin1String("widget")) ? session_->releaseNookDrag() : session_->releaseCatalogDrag();
        }
        if (before.endsWith(QLatin1String("closed")))
            session_->requestClose();
        const Widgets order = stored();
        const bool held = session_->hasDrag();
        const std::size_t pending = services_->scheduler.pendingCount();
        QSignalSpy dragged(session_.get(), &WidgetEditSession::draggedChanged);
        QSignalSpy layout(session_.get(), &WidgetEditSession::heldLayoutChanged);

        fromNook ? session_->releaseNookDrag() : session_->releaseCatalogDrag();
        QCOMPARE(stored(), order);
        QCOMPARE(session_->hasDrag(), held);
        QCOMPARE(session_->isReleasing(), flying);
        QCOMPARE(services_->scheduler.pendingCount(), pending);
        QCOMPARE(dragged.count(), 0);
        QCOMPARE(layout.count(), 0);
        if (flying) {
            // The drop on its way lands as it would have: once, after its flight.
            advance(WidgetEditSession::kCommitDelay);
            QVERIFY(stored() != order);
            QCOMPARE(layout.count(), 1);
        }
    }
};

TARVIK_TEST_GUILESS_MAIN(WidgetEditSessionTest)
#include "test_widget_edit_session.moc"
