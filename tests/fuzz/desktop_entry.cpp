// A desktop entry, as the Shortcuts widget's application catalog reads it (GLib's
// parse, then the Exec value split and its field codes expanded) and as the application
// lookup reads its name and icon.
#include "fuzz_support.h"

#include "app/lookup/system_integration_helper.h"
#include "platform/linux/desktop_entry_catalog.h"

using namespace tarvik;
using namespace tarvik::linux_platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::gui);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString dataDir = fuzz::scratchFolder();
    QDir().mkpath(dataDir + QStringLiteral("/applications"));
    fuzz::writeFile(dataDir + QStringLiteral("/applications/fuzz.desktop"), bytes);

    const DesktopEntryCatalog catalog({QFile::encodeName(dataDir)});
    const ApplicationCatalog::Listing listing = catalog.list();
    FUZZ_CHECK(listing.ok && listing.applications.size() <= 1);
    for (const DesktopApplication& app : listing.applications) {
        // Started by argument vector: a program is always named.
        FUZZ_CHECK(!app.argv.isEmpty() && !app.argv.first().isEmpty());
        FUZZ_CHECK(app.id == QStringLiteral("fuzz.desktop"));
    }
    // The Exec splitting on its own, with every field code at hand.
    const QString exec = QString::fromUtf8(bytes.left(4096));
    if (const auto argv = DesktopEntryCatalog::execArgv(exec, QStringLiteral("Name"), QStringLiteral("icon"),
                                                        QStringLiteral("/e.desktop"), true))
        FUZZ_CHECK(argv->size() >= 3 && !argv->at(2).isEmpty());

    const SystemIntegrationHelper lookup(nullptr, {dataDir});
    const SystemAppMeta meta = lookup.appMeta(QStringLiteral("fuzz"));
    FUZZ_CHECK(meta.name.isEmpty() == meta.bundleId.isEmpty());
    return 0;
}
