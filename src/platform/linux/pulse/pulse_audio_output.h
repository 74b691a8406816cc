#pragma once

#include "platform/audio_output.h"

#include <QString>

#include <cstdint>
#include <memory>

class QProcessEnvironment;

namespace tarvik::linux_platform {

class SocketWatch;

// The output volume through PulseAudio (PipeWire serves the same API). One connection for
// the program's life, served by the library's own thread; every answer and change is
// handed to the GUI thread. Without a server it tries again after 1 s, doubling to a minute,
// and at once when the server's local socket appears.
class PulseAudioOutput final : public AudioOutput {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
public:
    // `server` empty: the library's default (PULSE_SERVER, then the user's server).
    explicit PulseAudioOutput(QString server = {}, QObject* parent = nullptr);
    ~PulseAudioOutput() override;

    // 0 when muted, else the loudest channel against the normal volume, held to 0...1.
    void read(QObject* context, std::function<void(std::optional<double>)> done) override;

    bool isConnected() const { return connected_; }
    QString defaultOutputName() const { return defaultName_; }

    // The level of raw channel volumes: the loudest against `norm`, held to 0...1.
    static double level(const std::uint32_t* channels, int count, std::uint32_t norm);
    // The reconnect delay after `failures` failed attempts in a row (1 s doubling, at most 60 s).
    static double reconnectDelay(int failures);
    // The local socket the library would connect to for `server` (empty: the default), or
    // empty where it names no local socket (a remote server, a list of them).
    static QString serverSocket(const QString& server, const QProcessEnvironment& env);

Q_SIGNALS:
    void connectedChanged();

private:
    struct Impl;
    void setConnected(bool connected);
    void serverAppeared();
    std::unique_ptr<Impl> d;
    SocketWatch* socketWatch_ = nullptr;
    bool connected_ = false;
    QString defaultName_;
    friend struct Impl;
};

} // namespace tarvik::linux_platform
