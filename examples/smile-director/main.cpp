/*
 * Turns the command line into DumpOptions, then either prints poses to stdout without an event
 * loop or opens a window and runs one. Bad option values checked here go through fail and end with
 * status 2. The window takes only the entrance and the seed from the options; the rest serve the
 * dump.
 */
#include "smile_dump.h"
#include "smile_view_window.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace {

// Returns the exit status so that main can report and leave in one statement. Writing to stderr
// keeps stdout for the JSON lines.
int fail(const QString& message)
{
    std::fprintf(stderr, "smile-director: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // Scanned by hand because the parser needs an application object, and which kind to build
    // depends on this answer.
    const bool dump = [&] {
        for (int i = 1; i < argc; ++i) {
            if (qstrcmp(argv[i], "--dump") == 0) return true;
        }
        return false;
    }();
    // The dump runs headless: no display needed.
    std::unique_ptr<QCoreApplication> app = dump ? std::make_unique<QCoreApplication>(argc, argv)
                                                 : std::make_unique<QGuiApplication>(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Steps the mascot director and shows it."));
    parser.addHelpOption();
    parser.addOptions({
        {"dump", "Print one JSON pose per line on virtual time instead of opening a window."},
        {"entrance", "first, return or reduced (default first).", "name", "first"},
        {"seed", "Seed of the random draws.", "N"},
        {"dt", "Frame length in seconds (default 1/120).", "S"},
        {"until", "Seconds to run (default 10).", "S", "10"},
        {"every", "Seconds between lines (default every frame).", "S", "0"},
        {"release", "Mouse-up on a zone at a time, e.g. nose:2@9.5 (repeatable).",
         "ZONE:CLICKS@T"},
    });
    parser.process(*app);

    DumpOptions options;
    const QString entrance = parser.value("entrance");
    if (entrance == "first") options.entrance = DumpOptions::Entrance::first;
    else if (entrance == "return") options.entrance = DumpOptions::Entrance::again;
    else if (entrance == "reduced") options.entrance = DumpOptions::Entrance::reduced;
    else return fail("unknown entrance " + entrance);
    if (parser.isSet("seed")) {
        bool ok = false;
        options.seed = parser.value("seed").toUInt(&ok);
        if (!ok) return fail("--seed takes a whole number");
    }
    auto seconds = [&](const char* name, double& into, bool zeroAllowed) {
        if (!parser.isSet(name)) return true;
        bool ok = false;
        const double v = parser.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0 || (!zeroAllowed && v == 0)) return false;
        into = v;
        return true;
    };
    // Zero is refused because the dump loop ends only once the director's time has reached the
    // limit.
    if (!seconds("dt", options.dt, false)) return fail("--dt takes seconds above 0");
    if (!seconds("until", options.until, true)) return fail("--until takes seconds");
    if (!seconds("every", options.every, true)) return fail("--every takes seconds");
    for (const QString& text : parser.values("release")) {
        const auto release = parseRelease(text);
        if (!release) return fail("bad --release " + text + " (ZONE:CLICKS@T)");
        options.releases << *release;
    }

    if (dump) {
        runDump(options, stdout);
        return 0;
    }

    // Declared before random and window: random keeps a pointer to it and the window uses random,
    // so it must be destroyed last.
    std::optional<QRandomGenerator> seeded;
    if (options.seed) seeded.emplace(*options.seed);
    tarvik::SystemSmileRandom random(seeded ? &*seeded : nullptr);
    SmileViewWindow window(random);
    // Converted by number, so both Entrance enums must list their values in the same order. This
    // replaces the director the constructor started.
    window.restart(SmileViewWindow::Entrance(int(options.entrance)));
    window.show();
    return app->exec();
}
