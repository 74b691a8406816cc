// A double click from the X server over a real slider puts its setting back to the default,
// and the slider's own handling of the same clicks does not move it again.
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)

class ResetDoubleClickX11Test : public QObject {
    Q_OBJECT

    static bool xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

private Q_SLOTS:
    void realDoubleClickResetsTheSlider()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(TARVIK_FIXTURE)));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* slider = root->findChild<QQuickItem*>(QStringLiteral("slider"));
        auto* setting = root->findChild<QObject*>(QStringLiteral("setting"));
        QVERIFY(slider && setting);
        QCOMPARE(slider->property("value").toDouble(), 0.75);

        // Off the handle and off the default: a press there moves the slider's value.
        const QPointF local(slider->width() / 2, slider->height() / 2);
        const QPoint global = window->mapToGlobal(slider->mapToScene(local).toPoint());
        QSignalSpy pressedChanges(slider, SIGNAL(pressedChanged()));
        QVERIFY(xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}));
        QVERIFY(xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));

        // Both presses and both releases have reached the slider.
        QTRY_COMPARE(pressedChanges.count(), 4);
        QVERIFY(!slider->property("pressed").toBool());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(setting->property("value").toDouble(), 0.25);
        QCOMPARE(slider->property("value").toDouble(), 0.25);
    }
};

TARVIK_TEST_MAIN(ResetDoubleClickX11Test)
#include "test_reset_double_click_x11.moc"
