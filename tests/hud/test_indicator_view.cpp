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

} // namespace

// The indicator view's wiring: within a kind a new indicator feeds the same content, whose
// state (the overflow of presses that left the level) carries on; a change of kind starts
// fresh content; the colour switch reaches only the volume indicator.
class TestIndicatorView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindSwitchStartsFresh()
    {
        tarvik::testing::TestServices services;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Tarvik.Hud\nIndicatorView { notchWidth: 184; disableColors: true }", QUrl());
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{"indicator", indicator("a", "volume", 1.0)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(qobject_cast<QQuickItem*>(view.get())->width(), 270.0);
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
};

QTEST_MAIN(TestIndicatorView)
#include "test_indicator_view.moc"
