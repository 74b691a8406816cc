// The floor the launch figures are read against: a bare Qt Quick window of the panel's size
// on each screen, one QML engine, one small component; the same keys as bench_launch prints.
#include "rest_then_quit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

// Gives the number that follows "VmRSS:", so a line such as "VmRSS:   51200 kB" yields 51200. When
// the file cannot be opened or has no such line the result is -1, which is printed like any other
// figure.
long bareRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Taken before the application object is made, so Qt's own start-up counts in each time
    // printed below.
    const auto entry = std::chrono::steady_clock::now();
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { color: \"black\"; radius: 10 }", QUrl());
    // Declared after the application and the engine, so the windows are destroyed before both.
    std::vector<std::unique_ptr<QQuickWindow>> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto window = std::make_unique<QQuickWindow>();
        window->setScreen(screen);
        window->setGeometry(screen->geometry().x(), screen->geometry().y(), screen->geometry().width(), 500);
        auto* item = qobject_cast<QQuickItem*>(component.create());
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(200, 32));
        window->show();
        windows.push_back(std::move(window));
    }
    // Each window's first frame, and when all have drawn one.
    std::set<QQuickWindow*> drawn;
    // Exposure and the first frames are reported separately. Both paths call finishWhenDone, and
    // the one that completes the pair starts the resting measurement.
    bool exposed = false;
    auto finishWhenDone = [&] {
        // The offscreen platform swaps no frame.
        const bool drawsNothing = QGuiApplication::platformName() == QLatin1String("offscreen");
        if (exposed && (drawsNothing || drawn.size() >= windows.size()))
            restThenQuit(bareRssKiB);
    };
    for (const auto& w : windows) {
        QQuickWindow* window = w.get();
        // Queued to the application's thread: a threaded render loop emits frameSwapped on its
        // render thread, and `drawn` has no lock.
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&, window] {
            // A window's later frames fail the insert. With two windows, the first to draw leaves
            // the size at 1 and returns; the second makes it 2 and prints, once per run.
            if (!drawn.insert(window).second || drawn.size() != windows.size())
                return;
            const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - entry).count();
            std::printf("first_frames_ms_since_main %.2f\nrss_kib_at_first_frames %ld\n", at * 1000, bareRssKiB());
            std::fflush(stdout);
            finishWhenDone();
        }, Qt::QueuedConnection);
    }
    // Ends a run in which some window is never exposed or never draws; the output then lacks the
    // resting figure.
    QTimer::singleShot(10000, &app, [] { QCoreApplication::quit(); });
    auto* poll = new QTimer(&app);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
        for (const auto& w : windows)
            if (!w->isExposed())
                return;
        // Stopped before printing, so these figures appear once.
        poll->stop();
        const double shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - entry).count();
        std::printf("panels %zu\npanels_shown_ms_since_main %.2f\nrss_kib_with_panels %ld\n", windows.size(),
                    shown * 1000, bareRssKiB());
        std::fflush(stdout);
        exposed = true;
        finishWhenDone();
    });
    poll->start();
    return app.exec();
}
