#include "hud/indicator_scheduler.h"
#include "test_services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_HudPlugin)

namespace {

// An indicator as the state hands it to QML: identity, kind by name, level.
struct TestIndicator {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(double value MEMBER value)
public:
    QString id;
    QString kind;
    double value = 0;
    bool operator==(const TestIndicator&) const = default;
};

QVariant indicator(const QString& id, const QString& kind, double value)
{
    return QVariant::fromValue(TestIndicator{id, kind, value});
}

// An indicator view made from `source`, showing `first`.
struct ViewStage {
    tarvik::testing::TestServices services;
    QQmlEngine engine;
    QQmlComponent component{&engine};
    std::unique_ptr<QObject> view;

    ViewStage(const QByteArray& source, const QVariant& first)
    {
        tarvik::installIndicatorScheduler(&services.scheduler);
        engine.addImportPath(QStringLiteral("qrc:/"));
        component.setData(source, QUrl());
        view.reset(component.createWithInitialProperties({{"indicator", first}}));
    }
};

// The indicator view in a window, which lays its rows out; `indicator` set on the window.
const QByteArray kInWindow = "import QtQuick\nimport Tarvik.Hud\nWindow { id: w; width: 400; height: 200; visible: true\n"
                             "  property var indicator\n  IndicatorView { notchWidth: 184; indicator: w.indicator } }";

} // namespace

// The indicator view's wiring: within a kind a new indicator feeds the same content, whose
// state (the overflow of presses that left the level) carries on; a change of kind starts
// fresh content; the colour switch reaches only the volume indicator.
class TestIndicatorView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindSwitchStartsFresh()
    {
        ViewStage stage("import Tarvik.Hud\nIndicatorView { notchWidth: 184; disableColors: true }",
                        indicator("a", "volume", 1.0));
        QVERIFY2(stage.view, qPrintable(stage.component.errorString()));
        QObject* view = stage.view.get();
        QCOMPARE(qobject_cast<QQuickItem*>(view)->width(), 270.0);
        auto model = [&](const char* name) -> QObject* {
            // A replaced content may wait for deletion; the shown one has a parent item.
            for (auto* item : view->findChildren<QQuickItem*>(QString::fromLatin1(name)))
                if (item->parentItem())
                    return item->property("model").value<QObject*>();
            return nullptr;
        };
        QObject* volume = model("volumeIndicator");
        QVERIFY(volume);
        QVERIFY(volume->property("disableColors").toBool());

        // A press at full volume: same level, new identity.
        view->setProperty("indicator", indicator("b", "volume", 1.0));
        QCOMPARE(model("volumeIndicator"), volume);
        QCOMPARE(volume->property("overflowAmount").toDouble(), 1.0);

        view->setProperty("indicator", indicator("c", "brightness", 1.0));
        QVERIFY(!model("volumeIndicator"));
        QObject* brightness = model("brightnessIndicator");
        QVERIFY(brightness);
        QCOMPARE(brightness->property("overflowAmount").toDouble(), 0.0);
        view->setProperty("indicator", indicator("d", "brightness", 1.0));
        QCOMPARE(brightness->property("overflowAmount").toDouble(), 1.0);

        view->setProperty("indicator", indicator("e", "volume", 1.0));
        QVERIFY(!model("brightnessIndicator"));
        QVERIFY(model("volumeIndicator"));
        QCOMPARE(model("volumeIndicator")->property("overflowAmount").toDouble(), 0.0);
    }

    // The volume indicator's layout: the bar row centred in its wrapper, and speaker and
    // waves centred as one group in their 25 x 22 frame, gliding there with the value spring
    // when a wave comes.
    void volumeLayout()
    {
        ViewStage stage(kInWindow, indicator("a", "volume", 0.5));
        QVERIFY2(stage.view, qPrintable(stage.component.errorString()));
        QObject* window = stage.view.get();
        QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)));
        auto item = [&](const char* name) { return window->findChild<QQuickItem*>(QString::fromLatin1(name)); };
        // 36 bars of 3 pt, 3.5 pt apart, in a 238 pt wide wrapper.
        QTRY_COMPARE(item("bars")->width(), 230.5);
        QCOMPARE(item("bars")->x(), 3.75);

        auto* row = item("speakerRow");
        const auto centre = [&] { return row->x() + row->width() / 2; };
        QTRY_COMPARE(centre(), 12.5);
        const qreal twoWaves = row->width();
        window->setProperty("indicator", indicator("b", "volume", 0.9));
        // Looked at as soon as the third wave takes its place: the group has yet to move.
        QVERIFY(QTest::qWaitFor([&] {
            QCoreApplication::processEvents();
            return row->width() > twoWaves;
        }));
        QVERIFY(std::abs(centre() - 12.5) > 1.0);
        QTRY_COMPARE(centre(), 12.5);
    }

    // The brightness indicator's overflow: each press that leaves the level springs the
    // drawn count up (the sun growing about its upper-left quarter point, the label
    // brightening with the rest), and it springs back once the presses stop.
    void brightnessOverflow()
    {
        ViewStage stage(kInWindow, indicator("a", "brightness", 1.0));
        QVERIFY2(stage.view, qPrintable(stage.component.errorString()));
        QObject* window = stage.view.get();
        QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow*>(window)));
        auto* view = window->findChild<QQuickItem*>(QStringLiteral("brightnessIndicator"));
        QObject* model = view->property("model").value<QObject*>();
        auto* sun = window->findChild<QQuickItem*>(QStringLiteral("sun"));
        stage.services.scheduler.advance(0.15);
        QTRY_COMPARE(sun->property("entrance").toDouble(), 1.0);

        for (int i = 0; i < 15; ++i)
            window->setProperty("indicator", indicator(QString::number(i), "brightness", 1.0));
        QCOMPARE(model->property("overflowAmount").toDouble(), 15.0);
        QVERIFY(model->property("shownOverflow").toDouble() < 15.0);
        QTRY_COMPARE(model->property("shownOverflow").toDouble(), 15.0);
        QCOMPARE(model->property("effect").toDouble(), 0.5);
        // The label's layer effect sits beside the label as an item of its own.
        QQuickItem* labelEffect = nullptr;
        for (QQuickItem* item : window->findChild<QQuickItem*>(QStringLiteral("brightnessLabel"))->parentItem()->childItems())
            labelEffect = item->objectName() == QLatin1String("brightnessLabelEffect") ? item : labelEffect;
        QVERIFY(labelEffect);
        QCOMPARE(labelEffect->property("brighten").toDouble(), 0.5);

        // Scaled by 1.1 about (0.25, 0.25) of the 25 x 25 frame: that point stays, the
        // centre moves out by a tenth of the 6.25 pt between them.
        const qreal m = sun->property("glowMargin").toDouble();
        const QPointF anchor = sun->mapToItem(view, QPointF(m + 6.25, m + 6.25));
        const QPointF centre = sun->mapToItem(view, QPointF(m + 12.5, m + 12.5));
        const QPointF frame(sun->x() + m, sun->y() + m);
        QVERIFY(QLineF(anchor, frame + QPointF(6.25, 6.25)).length() < 1e-6);
        QVERIFY(QLineF(centre, frame + QPointF(13.125, 13.125)).length() < 1e-6);

        stage.services.scheduler.advance(0.35);
        QCOMPARE(model->property("overflowAmount").toDouble(), 0.0);
        QVERIFY(model->property("shownOverflow").toDouble() > 0.0);
        QTRY_COMPARE(model->property("shownOverflow").toDouble(), 0.0);
    }

    // Silencing swaps the speaker by replacement: the old symbol leaves while the new one
    // shows, and only the new one remains.
    void speakerSwapsByReplacement()
    {
        ViewStage stage("import Tarvik.Hud\nIndicatorView { notchWidth: 184 }", indicator("a", "volume", 0.5));
        QVERIFY2(stage.view, qPrintable(stage.component.errorString()));
        QObject* view = stage.view.get();
        auto* speaker = view->findChild<QQuickItem*>(QStringLiteral("speaker"));
        QVERIFY(speaker);
        auto* shown = speaker->findChild<QQuickItem*>(QStringLiteral("shownSymbol"));
        QVERIFY(shown->property("source").toString().endsWith(QLatin1String("/speaker.fill.svg")));
        QCOMPARE(speaker->property("leavingSymbol").toString(), QString());

        view->setProperty("indicator", indicator("b", "volume", 0.0));
        QVERIFY(shown->property("source").toString().endsWith(QLatin1String("/speaker.slash.fill.svg")));
        QCOMPARE(speaker->property("leavingSymbol").toString(), QStringLiteral("speaker.fill"));
        QTRY_COMPARE(speaker->property("leavingSymbol").toString(), QString());
        QCOMPARE(shown->scale(), 1.0);
        QCOMPARE(shown->opacity(), 1.0);
    }
};

TARVIK_TEST_MAIN(TestIndicatorView)
#include "test_indicator_view.moc"
