/*
 * Follows the default sink and its volume through the PulseAudio client library, and answers
 * one-shot volume reads. Impl works on the library's threaded main loop; calls into it from the
 * object's own thread take the loop's lock, and results travel back as queued calls through
 * toGui(). A ready context subscribes to events, looks up the server's default sink and then that
 * sink. A lost connection fails the waiting reads and leads to a new attempt, from a timer with
 * growing delays or, while the local socket is missing, when SocketWatch reports it.
 */
#include "pulse_audio_output.h"

#include "socket_watch.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QProcessEnvironment>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <list>

#include <unistd.h>

namespace tarvik::linux_platform {

Q_LOGGING_CATEGORY(lcPulse, "tarvik.pulse")

namespace {

QVariantMap properties(pa_proplist* list)
{
    QVariantMap map;
    if (!list)
        return map;
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(list, &state)) {
        // A value that is not valid UTF-8 comes back as null and is left out.
        if (const char* value = pa_proplist_gets(list, key))
            map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return map;
}

double levelOf(const pa_cvolume& volume)
{
    // Bounds the count by the size of the values array before level() walks it.
    const int channels = std::clamp(int(volume.channels), 0, int(PA_CHANNELS_MAX));
    return PulseAudioOutput::level(volume.values, channels, PA_VOLUME_NORM);
}

} // namespace

double PulseAudioOutput::level(const std::uint32_t* channels, int count, std::uint32_t norm)
{
    if (!channels || count <= 0 || norm == 0)
        return 0.0;
    // The loudest channel stands for the sink: 32768 and 49152 at a norm of 65536 give 0.75.
    // Amplified volumes, such as 98304, are capped at 1.
    const std::uint32_t loudest = *std::max_element(channels, channels + count);
    return std::clamp(double(loudest) / double(norm), 0.0, 1.0);
}

double PulseAudioOutput::reconnectDelay(int failures)
{
    if (failures <= 0)
        return 0.0;
    // Doubles from one second: failures 1, 2 and 3 give 1, 2 and 4, and the seventh would give 64
    // but is held to 60. The inner min keeps the exponent small however high the count goes.
    return std::min(60.0, std::ldexp(1.0, std::min(failures - 1, 8)));
}

QString PulseAudioOutput::serverSocket(const QString& server, const QProcessEnvironment& env)
{
    QString address = (server.isEmpty() ? env.value(QStringLiteral("PULSE_SERVER")) : server).trimmed();
    if (!address.isEmpty()) {
        // A list of servers or a prefix in braces names no single local socket, so there is
        // nothing to watch. The same goes for a tcp: address, which fails the slash test below.
        if (address.contains(QLatin1Char(' ')) || address.startsWith(QLatin1Char('{')))
            return {};
        if (address.startsWith(QLatin1String("unix:")))
            address = address.mid(5);
        return address.startsWith(QLatin1Char('/')) ? address : QString();
    }
    QString runtime = env.value(QStringLiteral("PULSE_RUNTIME_PATH"));
    if (runtime.isEmpty()) {
        const QString xdg = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (xdg.isEmpty())
            return {};
        runtime = xdg + QStringLiteral("/pulse");
    }
    // XDG_RUNTIME_DIR set to /run/user/1000 gives /run/user/1000/pulse/native.
    return runtime.startsWith(QLatin1Char('/')) ? runtime + QStringLiteral("/native") : QString();
}

// Everything in here runs on the library's thread unless it says otherwise.
struct PulseAudioOutput::Impl {
    PulseAudioOutput* q;
    QByteArray server;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    // The local socket the server listens on, when known: while it is missing the socket
    // watch says when it comes, and no timed retry wakes the process for nothing.
    QByteArray socketPath;
    int failures = 0;
    QByteArray defaultSink;
    // Invalid until the lookup of a new default sink answers, so events about the former sink
    // match nothing in onEvent().
    uint32_t defaultIndex = PA_INVALID_INDEX;
    // Set under the lock by the destructor; stops both retry paths from starting a new attempt.
    bool shuttingDown = false;

    // A read in flight, answered once: by the server, or with a failure when the
    // connection goes.
    struct Read {
        QPointer<QObject> context;
        std::function<void(std::optional<double>)> done;
        bool answered = false;
    };
    std::list<std::shared_ptr<Read>> reads;

    explicit Impl(PulseAudioOutput* owner) : q(owner) {}

    // Queued on q, so a call still waiting when q is destroyed is dropped by Qt.
    void toGui(std::function<void()> fn)
    {
        QMetaObject::invokeMethod(q, std::move(fn), Qt::QueuedConnection);
    }

    void answer(const std::shared_ptr<Read>& r, std::optional<double> value)
    {
        if (r->answered)
            return;
        r->answered = true;
        reads.remove(r);
        // context is tested on the GUI thread, right before done runs, so nothing is called for an
        // object deleted while the call waited.
        toGui([context = r->context, done = std::move(r->done), value] {
            if (context && done)
                done(value);
        });
    }

    void connect()
    {
        if (context) {
            // Callbacks go first: otherwise disconnecting would report a terminated state to
            // onState() and schedule a second retry.
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        context = pa_context_new(api, "Tarvik");
        if (!context) {
            scheduleRetry();
            return;
        }
        pa_context_set_state_callback(context, &Impl::onState, this);
        // With this flag the library does not start a server itself; a missing one is waited for
        // through the retries.
        if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr) < 0)
            scheduleRetry();
    }

    void scheduleRetry()
    {
        if (shuttingDown)
            return;
        // Left before failures is raised, so waiting for the socket does not lengthen the delay;
        // serverAppeared() brings the next attempt.
        if (!socketPath.isEmpty() && ::access(socketPath.constData(), F_OK) != 0)
            return;
        ++failures;
        const double delay = PulseAudioOutput::reconnectDelay(failures);
        timeval tv;
        pa_gettimeofday(&tv);
        pa_timeval_add(&tv, pa_usec_t(delay * PA_USEC_PER_SEC));
        if (retry)
            api->time_restart(retry, &tv);
        else
            retry = api->time_new(api, &tv, &Impl::onRetry, this);
    }

    // The server's socket came (back): try now, and from a short delay again if it is not
    // answering yet. A connection under way or made is left alone.
    void retryNow()
    {
        if (shuttingDown)
            return;
        if (context) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED && state != PA_CONTEXT_UNCONNECTED)
                return;
        }
        failures = 0;
        // A null time disarms the timer; if it fired later, connect() would tear down the attempt
        // made here.
        if (retry)
            api->time_restart(retry, nullptr);
        connect();
    }

    static void onRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata)
    {
        static_cast<Impl*>(userdata)->connect();
    }

    static void onState(pa_context* c, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            self->failures = 0;
            // Subscribed before the first lookup, so a default sink changed in between still
            // raises an event.
            pa_context_set_subscribe_callback(c, &Impl::onEvent, self);
            if (pa_operation* op = pa_context_subscribe(
                    c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
                    nullptr))
                pa_operation_unref(op);
            self->refreshServer();
            // Queued before a sink lookup can answer, so connectedChanged comes before the first
            // defaultOutputChanged of this connection.
            self->toGui([q = self->q] { q->setConnected(true); });
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->connectionLost();
            break;
        default:
            break;
        }
    }

    void connectionLost()
    {
        // Reads waiting on this connection will never be answered by it.
        const auto pending = reads;
        // Loops over a copy, because answer() removes the read from the list.
        for (const auto& r : pending)
            answer(r, std::nullopt);
        // Cleared so that the same sink is announced again after a reconnect; onServerInfo() would
        // otherwise see no change.
        defaultSink.clear();
        defaultIndex = PA_INVALID_INDEX;
        toGui([q = q] { q->setConnected(false); });
        scheduleRetry();
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            self->refreshServer();
        } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && index == self->defaultIndex &&
                   (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE) {
            // The event carries just an index, so the new volume has to be asked for.
            if (pa_operation* op = pa_context_get_sink_info_by_index(self->context, index, &Impl::onMonitoredSink, self))
                pa_operation_unref(op);
        }
    }

    void refreshServer()
    {
        if (pa_operation* op = pa_context_get_server_info(context, &Impl::onServerInfo, this))
            pa_operation_unref(op);
    }

    static void onServerInfo(pa_context* c, const pa_server_info* info, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const QByteArray name = info && info->default_sink_name ? QByteArray(info->default_sink_name) : QByteArray();
        // Server events also come for other changes, so an unchanged name ends here.
        if (name == self->defaultSink)
            return;
        self->defaultSink = name;
        self->defaultIndex = PA_INVALID_INDEX;
        if (name.isEmpty())
            return;
        if (pa_operation* op = pa_context_get_sink_info_by_name(c, name.constData(), &Impl::onNewDefaultSink, self))
            pa_operation_unref(op);
    }

    static void onNewDefaultSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        // The default may have moved on while this lookup ran; a late answer for the old name is
        // dropped.
        if (eol != 0 || !info || self->defaultSink != QByteArray(info->name))
            return;
        self->defaultIndex = info->index;
        const QString name = QString::fromUtf8(info->name);
        const QVariantMap props = properties(info->proplist);
        const double volume = levelOf(info->volume);
        self->toGui([q = self->q, name, props, volume] {
            q->defaultName_ = name;
            Q_EMIT q->defaultOutputChanged(name, props);
            Q_EMIT q->outputVolumeChanged(volume);
        });
    }

    static void onMonitoredSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        if (eol != 0 || !info || info->index != self->defaultIndex)
            return;
        const double volume = levelOf(info->volume);
        self->toGui([q = self->q, volume] { Q_EMIT q->outputVolumeChanged(volume); });
    }

    // A one-shot read: the server's default sink now, then that sink.
    struct ReadStep {
        // Handed to the library as a raw pointer: onReadServer() takes ownership and passes it on,
        // and onReadSink() deletes it.
        Impl* self;
        std::shared_ptr<Read> read;
    };

    void startRead(std::shared_ptr<Read> r)
    {
        // Listed first, so that connectionLost() can still answer it if the connection goes before
        // the reply.
        reads.push_back(r);
        if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) {
            answer(r, std::nullopt);
            return;
        }
        auto* step = new ReadStep{this, r};
        pa_operation* op = pa_context_get_server_info(context, &Impl::onReadServer, step);
        if (!op) {
            delete step;
            answer(r, std::nullopt);
            return;
        }
        pa_operation_unref(op);
    }

    static void onReadServer(pa_context* c, const pa_server_info* info, void* userdata)
    {
        std::unique_ptr<ReadStep> step(static_cast<ReadStep*>(userdata));
        if (!info || !info->default_sink_name || !*info->default_sink_name) {
            step->self->answer(step->read, std::nullopt);
            return;
        }
        pa_operation* op = pa_context_get_sink_info_by_name(c, info->default_sink_name, &Impl::onReadSink, step.get());
        if (!op) {
            step->self->answer(step->read, std::nullopt);
            return;
        }
        // From here the pending lookup owns the step.
        step.release();
        pa_operation_unref(op);
    }

    static void onReadSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
    {
        auto* step = static_cast<ReadStep*>(userdata);
        if (eol == 0 && info) {
            // A muted sink reads as 0, whatever its volume setting.
            step->self->answer(step->read, info->mute ? 0.0 : levelOf(info->volume));
            return; // the list ends with one more call (eol 1)
        }
        // End of list (after the sink, or with none found) or an error.
        step->self->answer(step->read, std::nullopt);
        // After a sink was found the failure above changes nothing, since answered is already set.
        delete step;
    }
};

PulseAudioOutput::PulseAudioOutput(QString server, QObject* parent)
    : AudioOutput(parent), d(std::make_unique<Impl>(this))
{
    d->server = server.toUtf8();
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop) {
        qCWarning(lcPulse) << "cannot create the PulseAudio main loop";
        // The loop stays null, and read(), serverAppeared() and the destructor test for that.
        return;
    }
    // Watched from the start: the first attempt may already be failing.
    const QString socket = serverSocket(server, QProcessEnvironment::systemEnvironment());
    if (!socket.isEmpty()) {
        d->socketPath = QFile::encodeName(socket);
        socketWatch_ = new SocketWatch(socket, this);
        connect(socketWatch_, &SocketWatch::appeared, this, &PulseAudioOutput::serverAppeared);
        socketWatch_->setWatching(true);
    }
    pa_threaded_mainloop_set_name(d->loop, "tarvik.pulse");
    d->api = pa_threaded_mainloop_get_api(d->loop);
    pa_threaded_mainloop_lock(d->loop);
    d->connect();
    pa_threaded_mainloop_unlock(d->loop);
    if (pa_threaded_mainloop_start(d->loop) < 0)
        qCWarning(lcPulse) << "cannot start the PulseAudio main loop";
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (!d->loop)
        return;
    // The lock keeps callbacks out while the objects they use are taken down.
    pa_threaded_mainloop_lock(d->loop);
    d->shuttingDown = true;
    if (d->retry)
        d->api->time_free(d->retry);
    if (d->context) {
        pa_context_set_state_callback(d->context, nullptr, nullptr);
        pa_context_set_subscribe_callback(d->context, nullptr, nullptr);
        pa_context_disconnect(d->context);
        pa_context_unref(d->context);
        d->context = nullptr;
    }
    // Must be released before the stop, which waits for the loop thread; that thread needs the
    // lock to finish.
    pa_threaded_mainloop_unlock(d->loop);
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

void PulseAudioOutput::read(QObject* context, std::function<void(std::optional<double>)> done)
{
    auto r = std::make_shared<Impl::Read>();
    r->context = context;
    r->done = std::move(done);
    if (!d->loop) {
        // Still answered through the event loop, so done does not run inside read() in this case
        // either.
        QMetaObject::invokeMethod(this, [r] { if (r->context) r->done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // The library's calls are made under its lock, held only to queue the request.
    pa_threaded_mainloop_lock(d->loop);
    d->startRead(r);
    pa_threaded_mainloop_unlock(d->loop);
}

void PulseAudioOutput::serverAppeared()
{
    if (!d->loop)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->retryNow();
    pa_threaded_mainloop_unlock(d->loop);
}

void PulseAudioOutput::setConnected(bool connected)
{
    // Each failed retry reports false again; the signal goes out for a real change alone.
    if (connected_ == connected)
        return;
    connected_ = connected;
    // The watch runs while disconnected, when a returning socket should trigger an attempt.
    if (socketWatch_)
        socketWatch_->setWatching(!connected);
    Q_EMIT connectedChanged();
}

} // namespace tarvik::linux_platform
