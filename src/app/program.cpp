#include "program.h"

#include "app/app_delegate.h"
#include "app/bubble_measures_feed.h"
#include "app/onboarding_wiring.h"
#include "panel/panel_environment.h"
#include "app/quit_signals.h"
#include "app/shared_instances.h"
#include "app/single_instance.h"
#include "glass/buttons/glass_button_services.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/native/glass_fields.h"
#include "platform/linux/bluez_backend.h"
#include "platform/linux/inotify_file_watch.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/mpris/mpris_now_playing.h"
#include "platform/linux/portal_settings_reader.h"
#include "platform/linux/posix_file_ops.h"
#include "platform/linux/pulse/pulse_audio_output.h"
#include "platform/linux/sysfs_backlight.h"
#include "platform/linux/upower_power_source.h"
#include "platform/linux/xdg_autostart_login_item.h"
#include "platform/linux/x11/x11_color_profiles.h"
#include "platform/linux/x11/x11_clipboard_reader.h"
#include "platform/linux/x11/x11_drag_pasteboard.h"
#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_window_activation.h"
#include "platform/linux/x11/x11_global_input_monitor.h"
#include "platform/linux/x11/x11_input_region.h"
#include "platform/linux/x11/x11_key_tap.h"
#include "platform/linux/x11/x11_natural_scrolling.h"
#include "platform/linux/x11/x11_panel_window_hints.h"
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "platform/null_window_services.h"
#include "platform/pointer_location.h"
#include "platform/scheduler.h"
#include "platform/screen_provider.h"
#include "platform/services.h"
#include "platform/start_up_trace.h"
#include "platform/user_defaults.h"
#include "platform/worker_pool.h"
#include "tray/tray.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <optional>

namespace tarvik {

namespace {

constexpr char kUsage[] = "Usage: tarvik [URL...]\n"
                          "\n"
                          "Starts Tarvik, the panel at the top edge of every display. When it runs already,\n"
                          "asks the running one to open its settings, or to open the URLs given.\n"
                          "\n"
                          "  --help     show this help and exit\n"
                          "  --version  show the version and exit\n";

// Answered by this process alone: no display, no other instance involved.
std::optional<int> answerLocally(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvik %s\n", TARVIK_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int runProgram(int argc, char** argv, std::function<void(AppDelegate&)> afterLaunch)
{
    // Cameras through the media backend that reads V4L2 itself; the other one builds a
    // test pattern for a camera that is not there and is unstable when sessions come and go.
    start_up_trace::begin();
    if (const auto answered = answerLocally(argc, argv))
        return *answered;
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tarvik"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    letWorkersGoSoon(*QThreadPool::globalInstance());
    // The threaded render loop gives each panel its own render thread and GL context: on
    // three screens it starts later and holds some 30 MB more than the basic loop, which
    // draws every panel from this thread. One panel starts about as fast either way.
    const bool basicLoopChosen =
        qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP") && QGuiApplication::screens().size() > 1;
    if (basicLoopChosen)
        qputenv("QSG_RENDER_LOOP", "basic");
    start_up_trace::mark("application object (display connection, platform plugin)");

    // Arguments are URLs handed over by the desktop (open-URL requests); an empty one, as a
    // launcher's unset field gives, asks for nothing.
    QStringList urls;
    for (const QString& argument : QGuiApplication::arguments().mid(1))
        if (!argument.isEmpty())
            urls << argument;

    SingleInstance single;
    const SingleInstance::Claim claim = single.claim();
    if (claim == SingleInstance::Claim::taken) {
        const auto result = SingleInstance::handOver(single.socketPath(), urls);
        switch (result.outcome) {
        case SingleInstance::HandOver::accepted:
            return 0;
        case SingleInstance::HandOver::refused:
            std::fprintf(stderr, "tarvik: the running instance refused the request: %s\n", qPrintable(result.detail));
            return 1;
        case SingleInstance::HandOver::noAnswer:
            std::fprintf(stderr, "tarvik: another instance is running (it holds %s) but does not answer on %s: %s\n",
                         qPrintable(single.lockPath()), qPrintable(single.socketPath()), qPrintable(result.detail));
            return 1;
        }
    }

    // Before the socket exists: a process that answers hand-overs also quits cleanly.
    QuitSignals quitSignals;
    // Quit closes the windows before the loop ends; a note window refuses (it plays its own
    // closing), which cancels the quit, so the loop is then ended anyway.
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [&app] {
        QCoreApplication::quit();
        QTimer::singleShot(1000, &app, [] { QCoreApplication::exit(0); });
    });
    if (claim == SingleInstance::Claim::first)
        single.listen();

    start_up_trace::mark("single instance claimed");
    // Before any window: the graphics API and whether our GPU glass runs.
    glass_graphics::prepare();
    start_up_trace::mark("graphics prepared");

    QtScheduler scheduler;
    UserDefaults defaults(UserDefaults::standardPath());
    linux_platform::NoHaptics haptics;
    linux_platform::NoAppPresence presence;
    linux_platform::NoSystemHud hud;
    linux_platform::NoUpdater updater;
    start_up_trace::mark("scheduler and settings store");
    // Bluetooth and the battery live on the system bus.
    linux_platform::BluezAccess bluetooth(QDBusConnection::systemBus());
    linux_platform::BluezBackend bluetoothDevices(QDBusConnection::systemBus());
    linux_platform::UPowerSource powerSource(QDBusConnection::systemBus());
    start_up_trace::mark("system bus clients");
    QtScreenProvider screens;
    linux_platform::mpris::MprisNowPlayingService nowPlaying(QDBusConnection::sessionBus(), scheduler);
    start_up_trace::mark("session bus clients");
    linux_platform::PosixFileOps fileOps;
    linux_platform::InotifyFileWatch fileWatch;
    linux_platform::PulseAudioOutput audioOutput;
    linux_platform::SysfsBacklight backlight;
    start_up_trace::mark("files, sound server and backlight");
    linux_platform::XdgAutostartLoginItem loginItem(linux_platform::XdgAutostartLoginItem::standardPaths());
    // Window services: X11 where the program runs on it, inert ones elsewhere.
    std::unique_ptr<FocusBackend> focusBackend;
    std::unique_ptr<InputRegion> inputRegion;
    std::unique_ptr<PanelWindowHints> panelHints;
    std::unique_ptr<GlobalInputMonitor> inputMonitor;
    std::unique_ptr<NaturalScrolling> naturalScrolling;
    std::unique_ptr<KeyTapFactory> keyTaps;
    std::unique_ptr<x11::X11ColorProfiles> colorProfiles;
    std::unique_ptr<DragPasteboard> dragPasteboard;
    std::unique_ptr<x11::X11ClipboardReader> clipboardReader;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A new colour profile rebuilds the panels, as any screen change does.
        colorProfiles = std::make_unique<x11::X11ColorProfiles>();
        screens.setColorSpaceLookup([p = colorProfiles.get()](int index) { return p->colorSpace(index); });
        QObject::connect(colorProfiles.get(), &x11::X11ColorProfiles::changed, &screens,
                         [&screens] { screens.colorSpacesChanged(); });
        focusBackend = std::make_unique<x11::X11FocusBackend>();
        inputRegion = std::make_unique<x11::X11InputRegion>();
        panelHints = std::make_unique<x11::X11PanelWindowHints>();
        inputMonitor = std::make_unique<x11::X11GlobalInputMonitor>();
        keyTaps = std::make_unique<x11::X11KeyTapFactory>();
        dragPasteboard = std::make_unique<x11::X11DragPasteboard>();
        // A player without its own Raise is brought forward by its window.
        nowPlaying.setWindowActivator(&x11::activateWindowOfProcess);
        clipboardReader = std::make_unique<x11::X11ClipboardReader>();
        // The X server turns naturally scrolling devices' deltas without telling Qt.
        naturalScrolling = std::make_unique<x11::X11NaturalScrolling>();
    } else {
        focusBackend = std::make_unique<NullFocusBackend>();
        inputRegion = std::make_unique<NullInputRegion>();
        panelHints = std::make_unique<NullPanelWindowHints>();
        inputMonitor = std::make_unique<NullGlobalInputMonitor>();
    }
    start_up_trace::mark("window services");
    Services services;
    services.scheduler = &scheduler;
    services.defaults = &defaults;
    services.haptics = &haptics;
    services.appPresence = &presence;
    services.systemHud = &hud;
    services.bluetoothAccess = &bluetooth;
    services.bluetoothBackend = &bluetoothDevices;
    services.powerSource = &powerSource;
    services.updater = &updater;
    services.screens = &screens;
    services.focusBackend = focusBackend.get();
    services.inputRegion = inputRegion.get();
    services.panelHints = panelHints.get();
    services.inputMonitor = inputMonitor.get();
    services.nowPlaying = &nowPlaying;
    services.naturalScrolling = naturalScrolling.get();
    services.fileOps = &fileOps;
    services.fileWatch = &fileWatch;
    services.keyTaps = keyTaps.get();
    services.audioOutput = &audioOutput;
    services.backlight = &backlight;
    services.dragPasteboard = dragPasteboard.get();
    services.clipboardReader = clipboardReader.get();
    services.loginItem = &loginItem;
    services.releaseFreedMemory = &linux_platform::releaseFreedMemory;
    // Filled by the desktop's wallpaper watcher below, once the desktop settings exist.
    WallpaperSource wallpaper;
    services.wallpaper = &wallpaper;
    Services::install(services);
    installSharedInstances(services);
    start_up_trace::mark("shared instances");
    installOnboarding(services);
    BubbleMeasuresFeed bubbleMeasures(screens, defaults);
    // The glass's contour fields; their graphics pass, if any, ends after the panels.
    GlassFields glassFields(&scheduler, GlassFields::contourBaker(&defaults));
    GlassFields::install(&glassFields);
    start_up_trace::mark("platform services and shared state");

    AppDelegate delegate;

    QObject::connect(&single, &SingleInstance::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&single, &SingleInstance::openUrlsRequested, &delegate, [&delegate](const QStringList& list) {
        QList<QUrl> parsed;
        for (const QString& u : list)
            parsed << QUrl(u);
        delegate.openUrls(parsed);
    });

    bool everythingKept = true;
    // The desktop's settings and wallpaper for the glass; the panels are made after this.
    DesktopSettings desktopSettings;
    linux_platform::PortalSettingsReader portal(QDBusConnection::sessionBus(), &desktopSettings);
    std::unique_ptr<x11::X11RootWallpaper> rootWallpaper;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        rootWallpaper = std::make_unique<x11::X11RootWallpaper>(&wallpaper, &desktopSettings);
    GlassEnvironment::instance().install(&desktopSettings, &wallpaper);
    followReduceMotion(PanelEnvironment::defaultEnvironment());
    CursorPointerLocation pointer;
    GlassButtonServices::instance().install(&defaults, &haptics, &pointer, inputMonitor.get());

    start_up_trace::mark("desktop settings and wallpaper");

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&] {
        everythingKept = delegate.applicationWillTerminate();
        PanelEnvironment::defaultEnvironment().tray()->flush();
        // A settings file that could not be read was reported at start and is left as it is.
        if (!defaults.flush() && !defaults.isReadOnly())
            everythingKept = false;
    });

    QTimer::singleShot(0, &delegate, [&delegate, urls, afterLaunch, basicLoopChosen] {
        start_up_trace::mark("event loop running");
        delegate.applicationDidFinishLaunching();
        // The loop is fixed by the first window; programs started from here choose their own.
        if (basicLoopChosen)
            qunsetenv("QSG_RENDER_LOOP");
        start_up_trace::mark("launch finished");
        if (afterLaunch)
            afterLaunch(delegate);
        if (!urls.isEmpty()) {
            QList<QUrl> parsed;
            for (const QString& u : urls)
                parsed << QUrl(u);
            delegate.openUrls(parsed);
        }
    });

    const int code = app.exec();
    // Unsaved data was reported already; the exit status says it too.
    return code == 0 && !everythingKept ? 1 : code;
}

} // namespace tarvik
