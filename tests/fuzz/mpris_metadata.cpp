// Another program's player properties, sent over a private session bus (run the target
// under dbus-run-session) to the real MPRIS client, and the now-playing report it makes.
//
// The input is one property per line: "<name>[/<key>...] <type> <value>". Names joined by
// '/' nest dictionaries (a{sv}), so "Metadata/xesam:title s Song" sets one metadata entry.
// Types and values as fuzz::dbusValue reads them; a value the bus cannot carry is left out.
#include "fuzz_support.h"

#include "dbus_values.h"
#include "hostile_player.h"
#include "platform/linux/mpris/mpris_now_playing.h"
#include "platform/linux/mpris/mpris_values.h"
#include "platform/scheduler.h"

#include <QElapsedTimer>

#include <cmath>

using namespace tarvik;
using namespace tarvik::linux_platform::mpris;

namespace {

void insertAt(QVariantMap& map, QList<QByteArray> path, const QVariant& value, int depth = 0)
{
    const QString key = fuzz::percentText(path.takeFirst());
    if (path.isEmpty() || depth > 16) {
        map.insert(key, value);
        return;
    }
    QVariantMap inner = map.value(key).metaType() == QMetaType::fromType<QVariantMap>() ? map.value(key).toMap()
                                                                                       : QVariantMap();
    insertAt(inner, std::move(path), value, depth + 1);
    map.insert(key, inner);
}

QVariantMap propertiesOf(const QByteArray& input)
{
    QVariantMap changed;
    for (const QByteArray& line : input.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 2 || words[0].isEmpty())
            continue;
        const QVariant value = fuzz::dbusValue(words[1], line.mid(words[0].size() + words[1].size() + 2));
        if (value.isValid())
            insertAt(changed, words[0].split('/'), value);
    }
    return changed;
}

bool isClean(const std::optional<QString>& s)
{
    if (!s)
        return true;
    if (s->size() > kMaxTextLength)
        return false;
    for (char32_t c : s->toUcs4())
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069))
            return false;
    return true;
}

struct Session {
    Session()
        : player(QStringLiteral("fuzz-player"), QStringLiteral("org.mpris.MediaPlayer2.fuzz")),
          service(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fuzz-client")), scheduler)
    {
        fuzz::registerDBusTypes();
        FUZZ_CHECK(QDBusConnection::sessionBus().isConnected()); // run under dbus-run-session
        FUZZ_CHECK(player.publish());
        controller = service.makeController(QString());
        controller->setOnReport([this](std::optional<NowPlayingReport> r) {
            last = std::move(r);
            ++reports;
        });
        controller->start();
        // The player is known once both of its property sets have answered.
        waitFor([this] { return last && last->appName == QStringLiteral("Hostile") && last->title; }, 10000);
        FUZZ_CHECK(last && last->title);
    }

    template <class F>
    bool waitFor(F&& done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return done();
    }

    QtScheduler scheduler;
    HostilePlayer player;
    MprisNowPlayingService service;
    std::unique_ptr<NowPlayingController> controller;
    std::optional<NowPlayingReport> last;
    int reports = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::core);
    static Session* session = new Session; // lives until exit: its bus threads must not be torn down
    const QVariantMap changed = propertiesOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A later Get of the position answers what this input says.
    session->player.player = changed;
    const int before = session->reports;
    if (!session->player.emitChanged(changed))
        return 0;
    // Every change the client takes makes one report; a change it drops makes none, so the
    // wait is bounded.
    session->waitFor([&] { return session->reports > before; }, 500);
    if (!session->last)
        return 0;
    const NowPlayingReport& r = *session->last;
    FUZZ_CHECK(isClean(r.title) && isClean(r.artist) && isClean(r.album) && isClean(r.appName));
    if (r.durationMicroseconds)
        FUZZ_CHECK(*r.durationMicroseconds > 0 && *r.durationMicroseconds <= double(kMaxMicroseconds));
    FUZZ_CHECK(std::isfinite(r.rate) && r.rate >= 0 && r.rate <= 64);
    if (r.position)
        FUZZ_CHECK(std::isfinite(*r.position) && *r.position >= 0);
    if (const auto elapsed = r.currentElapsedTime(session->scheduler.now()))
        FUZZ_CHECK(std::isfinite(*elapsed) && *elapsed >= 0);
    return 0;
}
