#include "hud/indicator_scheduler.h"
#include "test_services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvik_HudPlugin)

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

QTEST_MAIN(TestIndicatorView)
#include "test_indicator_view.moc"
