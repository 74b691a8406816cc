// Adds the same source to a tray in the given data folder again and again, printing a line
// after each add, until it is killed.
#include "platform/linux/posix_file_ops.h"
#include "platform/scheduler.h"
#include "tray/tray.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tarvik;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QtScheduler scheduler;
    linux_platform::PosixFileOps ops;
    TrayContext context;
    context.scheduler = &scheduler;
    context.fileOps = &ops;
    context.dataFolder = std::filesystem::path(argv[1]);
    Tray tray(context);
    const std::filesystem::path source(argv[2]);
    QObject::connect(&tray, &Tray::addFinished, &tray, [&](int added, int) {
        std::printf("added %d %zu\n", added, tray.files().size());
        std::fflush(stdout);
        tray.addFiles({source});
    });
    QObject::connect(&tray, &Tray::loadFinished, &tray, [&] { tray.addFiles({source}); });
    return app.exec();
}
