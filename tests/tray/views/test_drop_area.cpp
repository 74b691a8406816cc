// The drop area as the notch shows it, on a real tray in a temporary folder: the row of
// targets its setting and the offered pipelines make, the frames they report in the drop
// zone, and the tray target's files.
#include "../tray_fixture.h"

#include "notch/interaction/notch_drop_state.h"
#include "tray/tray_file.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_TrayViewsPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Where the drop area's frames go: the notch's drop state, as the panel's controller
// hands them on.
class FrameSink : public QObject {
    Q_OBJECT
public:
    NotchDropState drops;
    // Counts the changes the drop state announces, not the calls to report, so a test can tell
    // whether a redraw altered any stored frame.
    int writes = 0;
    FrameSink() { connect(&drops, &NotchDropState::targetsCoordsChanged, this, [this] { ++writes; }); }
    Q_INVOKABLE void report(const QString& key, const QRectF& frame) { drops.setTargetFrame(key, frame); }
};

// Builds the setting as nested maps, size.width.value and size.height.value, counted in cells. The
// expected sizes below take 50 units to a cell, so settings(11, 2) gives 550 by 100.
QVariantMap settings(double columns, double rows)
{
    return {{"size", QVariantMap{{"width", QVariantMap{{"value", columns}}}, {"height", QVariantMap{{"value", rows}}}}}};
}

Pipeline fakePipeline()
{
    Pipeline p;
    p.id = QStringLiteral("fake");
    p.label = QStringLiteral("Fake");
    return p;
}

} // namespace

// Each test builds its scene in the same order: init makes the world, engine and window, makeTray
// opens the tray, and show puts the area into the zone. From there the QML reports its frames
// through FrameSink into the drop state, and the tests read positions and the hovered target from
// that state instead of from the items.
class DropAreaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TrayWorld> world_;
    std::unique_ptr<Tray> tray_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<FrameSink> sink_;
    // Owned by the window's content item, so it goes with the window and is not deleted by hand.
    QQuickItem* zone_ = nullptr;
    // Null until show succeeds. It has no owning parent, so cleanup deletes it.
    QQuickItem* area_ = nullptr;

    // Must run before show, which passes the raw tray pointer to the QML item. Files go in one
    // call at a time, named file-0.txt upward, which is the order the file test compares against.
    void makeTray(int files)
    {
        tray_ = world_->openTray();
        for (int i = 0; i < files; ++i) {
            const std::string name = "file-" + std::to_string(i) + ".txt";
            TrayWorld::add(*tray_, {world_->source(name, name)});
        }
    }

    // The area placed at (10, 20) in a drop zone, offering `pipelines`.
    void show(const QVariantMap& setting, const QList<Pipeline>& pipelines)
    {
        // The drop state learns the offered actions before the area exists, so it already knows
        // them when the first frames are reported.
        sink_->drops.setAvailableActions(pipelines);
        QVariantList actions;
        for (const Pipeline& p : pipelines)
            actions << QVariantMap{{"id", p.id}, {"label", p.label}, {"icon", p.icon}};
        // An object wrapped by newQObject without a parent would otherwise belong to the
        // JavaScript engine, whose garbage collector could delete the sink that sink_ owns.
        QQmlEngine::setObjectOwnership(sink_.get(), QQmlEngine::CppOwnership);
        engine_->globalObject().setProperty("sink", engine_->newQObject(sink_.get()));
        QQmlComponent component(engine_.get());
        component.setData("import QtQuick\nimport Tarvik.TrayViews as T\n"
                          "T.DropArea { x: 10; y: 20; report: function(k, f) { sink.report(k, f) } }",
                          QUrl(QStringLiteral("qrc:/test/DropAreaHost.qml")));
        // A failed check here returns from show alone, not from the test that called it. That is
        // why callers check area_ again before they use it.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Initial properties are set before the component completes, so its bindings and
        // completion handlers already see the zone, setting, actions and tray.
        QObject* made = component.createWithInitialProperties({{"dropZone", QVariant::fromValue(zone_)},
                                                               {"dropAreaSettings", setting},
                                                               {"availableActions", actions},
                                                               {"tray", QVariant::fromValue(tray_.get())}});
        QVERIFY(qobject_cast<QQuickItem*>(made));
        area_ = qobject_cast<QQuickItem*>(made);
        // This sets the visual parent, which places the area in the zone's coordinates and window
        // but does not hand over its ownership.
        area_->setParentItem(zone_);
    }

    // Through the visual tree too: a repeated target's item is not its area's object child.
    static QQuickItem* findItem(QQuickItem* from, const QString& name)
    {
        for (QQuickItem* c : from->childItems()) {
            if (c->objectName() == name)
                return c;
            if (QQuickItem* found = findItem(c, name))
                return found;
        }
        return nullptr;
    }
    // Searches the area's object children first, then its visual children. Null means the item is
    // in neither tree, which the tests use to see that a withdrawn pipeline's slot has gone.
    QQuickItem* child(const char* name) const
    {
        if (auto* found = area_->findChild<QQuickItem*>(QLatin1String(name)))
            return found;
        return findItem(area_, QLatin1String(name));
    }

    // Changes the offer on both sides, as show does at the start: the drop state that decides
    // which target is hit, and the area that draws the targets. Updating one alone would leave the
    // two disagreeing.
    void offer(const QList<Pipeline>& pipelines)
    {
        sink_->drops.setAvailableActions(pipelines);
        QVariantList actions;
        for (const Pipeline& p : pipelines)
            actions << QVariantMap{{"id", p.id}, {"label", p.label}, {"icon", p.icon}};
        area_->setProperty("availableActions", actions);
    }

    // How far the fake pipeline's target is in (1 shown, 0 gone), or -1 when it is not mounted.
    double fakePresence() const
    {
        QQuickItem* slot = child("fakeSlot");
        if (!slot)
            return -1;
        // The target inside the slot is recognised by having both a shown and an isActive
        // property, not by its name. A slot without such a child gives -1, the same as no slot at
        // all.
        for (QQuickItem* c : slot->childItems()) {
            const QVariant shown = c->property("shown");
            if (shown.isValid() && c->property("isActive").isValid())
                return shown.toDouble();
        }
        return -1;
    }

private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so no tray, frame or write count
    // carries over from one row to the next.
    void init()
    {
        world_ = std::make_unique<TrayWorld>();
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        window_ = std::make_unique<QQuickWindow>();
        // Large enough for the biggest row in the data, 3000 by 600 placed at (10, 20).
        window_->resize(3200, 800);
        zone_ = new QQuickItem(window_->contentItem());
        sink_ = std::make_unique<FrameSink>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The area goes first, while the engine, tray and sink it refers to still exist. Deleting a
    // null area_ after a failed show does nothing. The sink stays until the next init replaces it,
    // by which time the engine that wrapped it is gone.
    void cleanup()
    {
        delete area_;
        area_ = nullptr;
        window_.reset();
        engine_.reset();
        tray_.reset();
        world_.reset();
    }

    void rowOfTargets_data()
    {
        QTest::addColumn<QVariantMap>("setting");
        QTest::addColumn<bool>("pipeline");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("targetWidth");
        QTest::newRow("no accepted type: the tray alone") << settings(11, 2) << false << QSizeF(550, 100) << 550.0;
        // Two targets share the row with a gap of 8 between them: (550 - 8) / 2 = 271 each.
        QTest::newRow("a pipeline beside it") << settings(11, 2) << true << QSizeF(550, 100) << (550.0 - 8) / 2;
        QTest::newRow("6 by 3 cells") << settings(6, 3) << false << QSizeF(300, 150) << 300.0;
        QTest::newRow("no cells: the default") << settings(0, 0) << false << QSizeF(550, 100) << 550.0;
        QTest::newRow("negative cells: the default") << settings(-4, -1) << true << QSizeF(550, 100) << 271.0;
        // At 50 units to a cell this would be 500,000 each way; the area is expected to stop at
        // 3000 by 600.
        QTest::newRow("10,000 cells: kept on screen") << settings(10000, 10000) << false << QSizeF(3000, 600) << 3000.0;
        QTest::newRow("no setting") << QVariantMap() << false << QSizeF(550, 100) << 550.0;
    }

    void rowOfTargets()
    {
        QFETCH(QVariantMap, setting);
        QFETCH(bool, pipeline);
        QFETCH(QSizeF, size);
        QFETCH(double, targetWidth);
        makeTray(0);
        show(setting, pipeline ? QList<Pipeline>{fakePipeline()} : QList<Pipeline>{});
        QVERIFY(area_);
        QCOMPARE(QSizeF(area_->width(), area_->height()), size);
        QStringList keys{"sheld"};
        if (pipeline)
            keys << "fake";
        // Frames arrive once the items are laid out, so the test waits for the expected number of
        // keys before it reads any of them.
        QTRY_COMPARE(sink_->drops.targetsCoords().keys().size(), keys.size());
        const QRectF tray = sink_->drops.targetsCoords().value("sheld");
        QCOMPARE(tray, QRectF(10, 20, targetWidth, size.height()));
        if (pipeline) {
            // Past the gap.
            QTRY_COMPARE_WITH_TIMEOUT(sink_->drops.targetsCoords().value("fake"),
                                      QRectF(10 + targetWidth + 8, 20, targetWidth, size.height()), 3000);
        }
        // A drop over the gap between them, or beside the row, goes to no target.
        sink_->drops.setDroppingCoords(QPointF(10 + targetWidth + 4, 50));
        // With a pipeline the point is at x = 10 + 271 + 4 = 285, between the tray target's end at
        // 281 and the next one's start at 289. With the tray alone it is at 564, past the row's
        // end at 560.
        QCOMPARE(sink_->drops.hoveredDropAction(), std::nullopt);
        sink_->drops.setDroppingCoords(QPointF(12, 22));
        QCOMPARE(sink_->drops.hoveredDropAction(), std::optional<QString>("sheld"));
    }

    // Redrawn in place a target writes nothing; moved, each writes its new frame once; a
    // pipeline no longer offered leaves no frame behind to take a drop.
    void framesFollowMovesOnly()
    {
        makeTray(0);
        show(settings(11, 2), {fakePipeline()});
        QVERIFY(area_);
        QTRY_COMPARE_WITH_TIMEOUT(sink_->drops.targetsCoords().value("fake").x(), 10 + 271.0 + 8, 3000);
        // Lets late reports from the opening layout arrive first, so they are not counted against
        // the redraw.
        QTest::qWait(200);
        int before = sink_->writes;
        // Asks for a new frame without changing any geometry.
        window_->update();
        QTest::qWait(100);
        QCOMPARE(sink_->writes, before);

        area_->setX(15);
        QTRY_COMPARE(sink_->drops.targetsCoords().value("sheld").x(), 15.0);
        QTRY_COMPARE(sink_->drops.targetsCoords().value("fake").x(), 15 + 271.0 + 8);
        // Two targets moved, so exactly two writes: no intermediate position and no repeat of the
        // same frame.
        QCOMPARE(sink_->writes, before + 2);

        before = sink_->writes;
        sink_->drops.setAvailableActions({});
        area_->setProperty("availableActions", QVariantList());
        QCOMPARE(sink_->drops.targetsCoords().keys(), QStringList{"sheld"});
        // Where the pipeline was, the tray's widened target takes the drop.
        sink_->drops.setDroppingCoords(QPointF(400, 50));
        // x = 400 lay inside the pipeline's old frame, 289 to 560. The tray target now spans 10 to
        // 560, but its new width may arrive a little later, hence the wait.
        QTRY_COMPARE(sink_->drops.hoveredDropAction(), std::optional<QString>("sheld"));
        QCOMPARE(sink_->drops.targetsCoords().value("sheld").width(), 550.0);
    }

    // A pipeline offered while the area shows grows in after a short wait; one withdrawn
    // shrinks away in place, taking no drop meanwhile; while the area is hidden both happen
    // at once.
    void pipelinesComeAndGoWithTheirOwnTransition()
    {
        makeTray(0);
        show(settings(11, 2), {});
        QVERIFY(area_);
        offer({fakePipeline()});
        // 0 means mounted but not yet grown in; a pipeline that was not mounted would give -1.
        QCOMPARE(fakePresence(), 0.0);
        bool seenMidway = false;
        // The comma expression runs on every poll: the first part remembers whether a value
        // between 0.05 and 0.95 was ever seen, the second decides when to stop. A target that
        // jumped straight to 1 would end the wait but fail the next check.
        QTRY_VERIFY_WITH_TIMEOUT((seenMidway |= fakePresence() > 0.05 && fakePresence() < 0.95, fakePresence() >= 0.999), 3000);
        QVERIFY(seenMidway);
        QTRY_COMPARE(sink_->drops.targetsCoords().value("fake"), QRectF(10 + 271 + 8, 20, 271, 100));

        offer({});
        QCOMPARE(sink_->drops.targetsCoords().keys(), QStringList{"sheld"});
        QVERIFY(child("fakeSlot"));
        // Measured inside the area, so without its offset of 10: the shrinking slot keeps its
        // place at 271 + 8 = 279 and does not slide.
        QCOMPARE(child("fakeSlot")->x(), 271.0 + 8);
        sink_->drops.setDroppingCoords(QPointF(400, 50));
        // The slot is still mounted here, yet x = 400 already belongs to the tray target.
        QCOMPARE(sink_->drops.hoveredDropAction(), std::optional<QString>("sheld"));
        QTRY_VERIFY_WITH_TIMEOUT(!child("fakeSlot"), 3000);
        QCOMPARE(sink_->drops.targetsCoords().keys(), QStringList{"sheld"});

        area_->setVisible(false);
        offer({fakePipeline()});
        // Read straight after the offer with no event loop in between, so even a very short
        // animation would fail here.
        QCOMPARE(fakePresence(), 1.0);
        offer({});
        QVERIFY(!child("fakeSlot"));
    }

    void trayTargetShowsTheFirstFourFiles_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("seven") << 7 << QStringList{"file-0.txt", "file-1.txt", "file-2.txt", "file-3.txt"};
        QTest::newRow("two") << 2 << QStringList{"file-0.txt", "file-1.txt"};
        QTest::newRow("empty tray") << 0 << QStringList{};
    }

    void trayTargetShowsTheFirstFourFiles()
    {
        QFETCH(int, files);
        QFETCH(QStringList, shown);
        makeTray(files);
        show(settings(11, 2), {});
        QVERIFY(area_);
        QQuickItem* grid = child("sheldGrid");
        QVERIFY(grid);
        QStringList names;
        // The grid hands out its files as a list of QObject pointers, so each is cast back before
        // its name is read.
        for (const QVariant& f : grid->property("files").toList())
            names << qobject_cast<TrayFile*>(f.value<QObject*>())->name();
        QCOMPARE(names, shown);
        QCOMPARE(grid->isVisible(), !shown.isEmpty());
        // Expected to be visible in all three rows, those with files included, unlike the grid.
        QVERIFY(child("sheldEmptyView")->isVisible());

        // A file added during the drag shows at once.
        if (files == 0) {
            TrayWorld::add(*tray_, {world_->source("late.txt")});
            QTRY_VERIFY(grid->isVisible());
        }
    }
};

TARVIK_TEST_MAIN(DropAreaTest)
#include "test_drop_area.moc"
