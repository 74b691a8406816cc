#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <utility>

// Once all is shown: the resident memory a second later, when the after-start work is done
// and the program sits as it will all day, then the end. Runs once per process.
template <typename Rss>
void restThenQuit(Rss rss)
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    QTimer::singleShot(1000, qApp, [rss] {
        std::printf("rss_kib_at_rest %ld\n", rss());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}
