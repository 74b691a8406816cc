/*
 * Checks that QML animations move as the C++ springs do. Small QML snippets ask Springs for a
 * duration and an easing by spring name, and the answers are held against SpringCurves::find() and
 * WallStopSpring, which serve as the reference. One test samples the easing curve directly,
 * another runs a real NumberAnimation on a clock moved by hand, and the last covers the notch
 * names and the fallback for an unknown name. They build their objects through create() on one
 * shared engine, whose import path is set by initTestCase() before the first test runs.
 */
#include "ui-kit/motion/spring_curves.h"
#include "ui-kit/motion/wall_stop_spring.h"

#include <QAnimationDriver>
#include <QEasingCurve>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {
// Animation time that moves only when the test says so.
class VirtualAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now; }
    void advanceTo(qint64 ms)
    {
        // The animation timers read the time through elapsed(), so it has to be set before
        // advance() asks them to catch up. The other way round, each step would run on the time of
        // the step before.
        now = ms;
        advance();
    }
    qint64 now = 0;
};
} // namespace

// QML animations follow the shared springs through the easing curve that Springs gives.
class SpringCurvesTest : public QObject {
    Q_OBJECT
private:
    QQmlEngine engine;
    int created = 0;

    // Returns null when the object can't be built, after printing the QML errors, so callers check
    // the result before using it. The caller owns the object.
    std::unique_ptr<QObject> create(const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        // Each text gets its own address: the engine caches compiled components by it.
        component.setData(qml, QUrl::fromLocalFile(QStringLiteral("/springs-test/%1.qml").arg(++created)));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning() << component.errors();
        return object;
    }

private Q_SLOTS:
    void initTestCase() { engine.addImportPath(QStringLiteral("qrc:/")); }

    void animationFollowsTheSpring_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"standardSpring", "glassSpring", "glassSpringAnimation", "settleSpring",
                                 "settleSpringAnimation", "wallStopCloseSpring", "wallStopClose",
                                 "gentleSpring", "bouncySpring", "bouncySpringAnimation", "quickSpring"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void animationFollowsTheSpring()
    {
        QFETCH(QString, name);
        const QByteArray quoted = '"' + name.toLatin1() + '"';
        const auto animation = create("import QtQuick\nimport Tarvik.UiKit.Motion\nNumberAnimation {"
                                      " duration: Springs.duration(" + quoted + "); easing: Springs.easing(" + quoted + ") }");
        QVERIFY(animation);
        const NamedSpring named = *SpringCurves::find(name);
        const double T = named.duration();
        // QML durations are whole milliseconds, while T keeps its fraction for the sampling below.
        QCOMPARE(animation->property("duration").toInt(), int(std::lround(T * 1000)));

        const auto easing = animation->property("easing").value<QEasingCurve>();
        double highest = 0;
        // x is the animation's progress and x * T the matching time in seconds. The loop stops at
        // 0.999 because the end is checked apart: there the curve has to give 1.0, not the
        // spring's own value at T.
        for (int i = 0; i < 1000; ++i) {
            const double x = i / 1000.0;
            QCOMPARE(easing.valueForProgress(x), named.spring.value(x * T));
            highest = std::max(highest, easing.valueForProgress(x));
        }
        QCOMPARE(easing.valueForProgress(1.0), 1.0);
        // A spring that starts at rest overshoots by exp(-pi * d / sqrt(1 - d * d)) for damping d:
        // about 9.5 % at 0.6 and 23 % at 0.42, both above the 5 % asked for here. At 0.7 it is
        // only about 4.6 %, so quickSpring and the springs with more damping get no overshoot
        // check.
        if (named.wallStop)
            QVERIFY(highest < 1.0);
        else if (named.spring.dampingFraction < 0.7)
            QVERIFY(highest > 1.05); // the overshoot is kept
    }

    void runningAnimationStopsAtTheWall()
    {
        VirtualAnimationDriver driver;
        driver.install();
        const auto object = create("import QtQuick\nimport Tarvik.UiKit.Motion\nItem {\n"
                                   " id: item\n"
                                   " property NumberAnimation close: NumberAnimation { target: item; property: \"x\";"
                                   " from: 0; to: 100; duration: Springs.duration(\"wallStopClose\");"
                                   " easing: Springs.easing(\"wallStopClose\") }\n}");
        QVERIFY(object);
        auto* close = object->property("close").value<QObject*>();
        const WallStopSpring wall{Spring{0.55, 0.8}};
        // The wall spring ends after about 0.364452 s, which rounds to 364 ms. At t = 180 the
        // animation should therefore show the wall's progress at 0.364452 * 180 / 364, about
        // 0.18022 s.
        const int ms = int(std::lround(wall.duration() * 1000));
        QMetaObject::invokeMethod(close, "start");
        // The animation timers start the driver a few queued calls later.
        for (int i = 0; i < 5 && !driver.isRunning(); ++i)
            QCoreApplication::processEvents();
        // The wait above is limited to five rounds, so a driver that doesn't start fails here
        // instead of hanging the test.
        QVERIFY(driver.isRunning());
        double highest = 0;
        // Runs 50 ms past the end so that the animation reaches its last value and stops. In steps
        // of 5 the last time compared with the wall is 360 ms.
        for (int t = 0; t <= ms + 50; t += 5) {
            driver.advanceTo(t);
            const double x = object->property("x").toDouble();
            // The animation maps its own duration onto the wall's.
            if (t < ms)
                QVERIFY2(std::fabs(x - 100 * *wall.progress(wall.duration() * t / ms)) < 1e-6,
                         qPrintable(QStringLiteral("%1 ms: %2").arg(t).arg(x)));
            highest = std::max(highest, x);
        }
        QCOMPARE(object->property("x").toDouble(), 100.0);
        // The largest value seen equals the end value, so x didn't pass the wall and come back.
        QCOMPARE(highest, 100.0);
        QVERIFY(!close->property("running").toBool());
        driver.uninstall();
    }

    void notchSpringAndUnknownNames()
    {
        // Each ignoreMessage() accounts for one message, and an announced message that doesn't
        // arrive fails the test. Springs.duration() and Springs.easing() each warn about the name,
        // hence two.
        QTest::ignoreMessage(QtWarningMsg, "no spring named \"springy\"");
        QTest::ignoreMessage(QtWarningMsg, "no spring named \"springy\"");
        const auto object = create("import QtQml\nimport Tarvik.UiKit.Motion\nQtObject {\n"
                                   " property string glass: Springs.notchSpring(true)\n"
                                   " property string classic: Springs.notchSpring(false)\n"
                                   " property int unknown: Springs.duration(\"springy\")\n"
                                   " property var fallback: Springs.easing(\"springy\")\n}");
        QVERIFY(object);
        QCOMPARE(object->property("glass").toString(), QStringLiteral("glassSpringAnimation"));
        QCOMPARE(object->property("classic").toString(), QStringLiteral("standardSpring"));
        QCOMPARE(object->property("unknown").toInt(), 0);
        QCOMPARE(object->property("fallback").value<QEasingCurve>().type(), QEasingCurve::Linear);
    }
};

TARVIK_TEST_MAIN(SpringCurvesTest)
#include "test_spring_curves.moc"
