#pragma once

#include "platform/audio_output.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace tarvik::linux_platform {

// The output volume through PulseAudio (PipeWire serves the same API). One connection for
// the program's life, served by the library's own thread; every answer and change is
// handed to the GUI thread. Without a server it reconnects, waiting 1 s, doubling to 10 s.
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
    // The reconnect delay after `failures` failed attempts in a row (1 s doubling, at most 10 s).
    static double reconnectDelay(int failures);

Q_SIGNALS:
    void connectedChanged();

private:
    struct Impl;
    void setConnected(bool connected);
    std::unique_ptr<Impl> d;
    bool connected_ = false;
    QString defaultName_;
    friend struct Impl;
};

} // namespace tarvik::linux_platform
