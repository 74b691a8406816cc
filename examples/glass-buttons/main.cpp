// Shows a glass button group. `--grab FILE` saves one frame and exits; `--press N` and
// `--drag N` hold button N (1 to 4) pressed, and drag it 30 pt right, before the grab;
// `--slabs` shows the native path's slabs. `--measure S` holds all four buttons pressed,
// drags over the second for S seconds and prints the frame times and the CPU used, then
// the same at rest. The buttons' rectangles are printed whenever the group's buttons change.

#include "glass/buttons/glass_button_group_root.h"
#include "glass/buttons/glass_button_services.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

// Loads the QML window, finds the button group in it and then does everything from timers on the
// event loop. The rectangles are printed after 200 ms, a button is pressed after 300 ms, measuring
// starts after 500 ms and the frame is grabbed after 1,200 ms, so the order rests on these delays.
// Mouse input is made up and sent to the window, so it takes the same path as a real pointer. The
// exit code is 1 if the QML fails to load and 2 if the frame cannot be saved.
Q_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)

using namespace tarvik;

namespace {

void printRects(GlassButtonGroupRoot* group)
{
    // Printed in button order, in window coordinates.
    std::vector<std::pair<QString, QRectF>> rows;
    for (auto it = group->frames().cbegin(); it != group->frames().cend(); ++it)
        rows.emplace_back(it.key().toString(QUuid::WithoutBraces).toUpper(), group->mapRectToScene(it->rect));
    // The frames are keyed by id, which says nothing about position, so the rows are sorted by
    // their left edge.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.x() < b.second.x(); });
    std::printf("%zu buttons\n", rows.size());
    for (const auto& [id, r] : rows)
        std::printf("  %.1f %.1f %.1f x %.1f\n", r.x(), r.y(), r.width(), r.height());
    // Output to a pipe is held back in a buffer; flushing lets a reader see the rows at once.
    std::fflush(stdout);
}

// Repeater delegates are not QObject children of the window: look through the item tree.
QQuickItem* findItem(QQuickItem* from, const QString& name)
{
    // Tests the starting item itself, then its descendants depth first. Returns null if none has
    // the name.
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void send(QQuickWindow* window, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, pos, window->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    // Delivered at once: the handlers have run when this returns, so the event may live on the
    // stack.
    QCoreApplication::sendEvent(window, &event);
}

// User and system time of the whole process in seconds, all threads included, or 0 if the file
// cannot be read.
double cpuSeconds()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    // The program's name stands in brackets and may itself hold spaces or brackets, so the split
    // begins after the last one. Counting from there, fields 11 and 12 are user and system time in
    // clock ticks: 150 and 50 at 100 ticks a second give 2 seconds.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK) : 0;
}

// Frames shown and CPU used over one span of time.
struct Span {
    QElapsedTimer clock;
    double cpu = 0;
    QList<double> frames;
    QElapsedTimer sinceFrame;

    // Drops the frames gathered so far, so one Span serves both measurements. The first interval
    // runs from here to the next frame.
    void begin()
    {
        frames.clear();
        cpu = cpuSeconds();
        clock.start();
        sinceFrame.start();
    }
    // Can be called while frames still arrive, as it changes nothing. 0.6 s of CPU time over 2 s
    // prints as 30 %, and several busy threads can take it above 100 %. Without frames, mean and
    // worst are 0.
    void report(const char* name) const
    {
        const double seconds = clock.nsecsElapsed() * 1e-9;
        double mean = 0, worst = 0;
        for (double f : frames) {
            mean += f;
            worst = std::max(worst, f);
        }
        mean = frames.isEmpty() ? 0 : mean / frames.size();
        std::printf("%s: %lld frames in %.1f s, frame interval mean %.1f ms, worst %.1f ms, CPU %.1f %%\n", name,
                    qlonglong(frames.size()), seconds, mean, worst, 100 * (cpuSeconds() - cpu) / seconds);
        std::fflush(stdout);
    }
};

void startMeasuring(QQuickWindow* window, double seconds)
{
    // Lives until the program ends, because the frame handler and the timers below keep the
    // pointer.
    auto* span = new Span;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [span] {
        span->frames << span->sinceFrame.nsecsElapsed() * 1e-6;
        span->sinceFrame.restart();
    });
    QTimer::singleShot(500, window, [window, seconds, span] {
        window->setProperty("holdAll", true);
        // Names count from 0, so button1 is the second button.
        QQuickItem* button = findItem(window->contentItem(), QStringLiteral("button1"));
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        send(window, QEvent::MouseMove, centre, Qt::NoButton);
        send(window, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        // Started after the press has been handled, so the span covers the held state and the
        // drag.
        span->begin();
        // A pointer moving back and forth over the second button at 60 moves a second.
        auto* drag = new QTimer(window);
        drag->setInterval(16);
        QObject::connect(drag, &QTimer::timeout, window, [window, centre, span] {
            const double t = span->clock.nsecsElapsed() * 1e-9;
            // Swings 25 pt to either side, one full swing taking about 2.1 seconds. At t = 0.5 the
            // offset is 25 × sin(1.5), about 24.9 pt.
            send(window, QEvent::MouseMove, centre + QPointF(25 * std::sin(t * 3), 0), Qt::LeftButton);
        });
        drag->start();
        QTimer::singleShot(int(seconds * 1000), window, [window, seconds, span, drag, centre] {
            // The pointer stops before the report and the release, so no late move reaches a
            // button that has been let go.
            drag->stop();
            span->report("four pressed, one dragged");
            send(window, QEvent::MouseButtonRelease, centre, Qt::NoButton);
            window->setProperty("holdAll", false);
            // The springs come to rest within a second; then nothing should run.
            QTimer::singleShot(1500, window, [window, seconds, span] {
                // Clears what came in while the springs settled, so the second report covers rest
                // alone.
                span->begin();
                QTimer::singleShot(int(seconds * 1000), window, [span] {
                    span->report("at rest");
                    QCoreApplication::quit();
                });
            });
        });
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save a frame to FILE and exit."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption press(QStringLiteral("press"), QStringLiteral("Hold button N pressed."),
                                   QStringLiteral("N"));
    const QCommandLineOption drag(QStringLiteral("drag"), QStringLiteral("Press button N and drag it right."),
                                  QStringLiteral("N"));
    const QCommandLineOption slabs(QStringLiteral("slabs"), QStringLiteral("Show the native slabs."));
    const QCommandLineOption measure(QStringLiteral("measure"),
                                     QStringLiteral("Measure S seconds of four pressed buttons, then S at rest."),
                                     QStringLiteral("S"));
    parser.addOptions({grab, press, drag, slabs, measure});
    // Ends the program itself for --help or an unknown option, so nothing below runs then.
    parser.process(app);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tarvik/GlassButtonsExample/Main.qml")));
    // Loading from resources is finished when load returns, so an empty list means that it failed.
    // The event loop is not running yet, so the code is returned directly.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    auto* group = window->findChild<GlassButtonGroupRoot*>(QStringLiteral("group"));

    // The slabs are what our GPU glass will merge; until it draws them they show as outlines.
    const auto showSlabs = [group](bool on) {
        // Switching off removes the override and does not force the opposite, so the usual choice
        // applies again. polish then asks for a new layout pass.
        GlassButtonServices::instance().setPrivateGlassOverride(on ? std::optional<bool>(true) : std::nullopt);
        group->polish();
    };
    // Connected before --slabs sets its property below, so a change that follows from it is not
    // missed.
    QObject::connect(group, &GlassButtonGroupRoot::showSlabContoursChanged, group,
                     [group, showSlabs] { showSlabs(group->showSlabContours()); });
    // Waits 100 ms after a change before reading the rectangles. Each change starts its own timer,
    // so several quick ones print several times.
    QObject::connect(group, &GlassButtonGroupRoot::framesChanged, group, [group] {
        QTimer::singleShot(100, group, [group] { printRects(group); });
    });
    // The first print does not depend on a change being signalled after the connection above.
    QTimer::singleShot(200, group, [group] { printRects(group); });
    if (parser.isSet(slabs))
        window->setProperty("slabs", true);

    // --drag wins when both options are given; with neither, the text is empty and nothing is
    // pressed.
    const QString held = parser.isSet(drag) ? parser.value(drag) : parser.value(press);
    if (!held.isEmpty()) {
        QTimer::singleShot(300, window, [window, held, dragging = parser.isSet(drag)] {
            // N counts from 1 and the names from 0: 3 looks for button2. Text that is not a number
            // counts as 0, which asks for button-1 and ends in the message below.
            QQuickItem* button = findItem(window->contentItem(), QStringLiteral("button") + QString::number(held.toInt() - 1));
            if (!button) {
                std::fprintf(stderr, "no button %s\n", qPrintable(held));
                return;
            }
            const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            send(window, QEvent::MouseMove, centre, Qt::NoButton);
            send(window, QEvent::MouseButtonPress, centre, Qt::LeftButton);
            if (!dragging)
                return;
            // Ten moves of 3 pt, 20 ms apart, make the 30 pt and end about 500 ms after the start.
            // Sent from timers, they let frames be drawn in between. No release follows, so the
            // button is still held when the frame is grabbed.
            for (int step = 1; step <= 10; ++step) {
                QTimer::singleShot(20 * step, window, [window, centre, step] {
                    send(window, QEvent::MouseMove, centre + QPointF(3.0 * step, 0), Qt::LeftButton);
                });
            }
        });
    }

    if (parser.isSet(measure))
        startMeasuring(window, parser.value(measure).toDouble());

    if (parser.isSet(grab)) {
        const QString file = parser.value(grab);
        // Leaves about 700 ms after the last drag move for the buttons to settle.
        QTimer::singleShot(1200, window, [window, file] {
            // The image format follows from the file name's ending; an unknown ending or an
            // unwritable path gives false.
            const bool ok = window->grabWindow().save(file);
            QCoreApplication::exit(ok ? 0 : 2);
        });
    }
    return app.exec();
}
