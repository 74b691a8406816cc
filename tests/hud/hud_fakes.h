#pragma once

#include "platform/key_tap.h"
#include "platform/level_reader.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <optional>
#include <vector>

namespace tarvik::testing {

// A key source the test presses keys on (from the test thread, as a tap thread would).
class FakeKeyBackend final : public KeyTapBackend {
public:
    struct Shared {
        int starts = 0;
        int stops = 0;
        bool fail = false;
        Sink sink;
    };
    explicit FakeKeyBackend(Shared& shared) : shared_(shared) {}
    ~FakeKeyBackend() override { stop(); }
    bool start(Sink sink) override
    {
        if (shared_.fail)
            return false;
        ++shared_.starts;
        shared_.sink = std::move(sink);
        running_ = true;
        return true;
    }
    void stop() override
    {
        if (!running_)
            return;
        running_ = false;
        ++shared_.stops;
        shared_.sink = nullptr;
    }
    QString errorText() const override { return shared_.fail ? eventTapCreationFailureText() : QString(); }

private:
    Shared& shared_;
    bool running_ = false;
};

// A reader whose answers the test gives, one per read, in order.
class FakeLevelReader final : public LevelReader {
public:
    void read(QObject* context, std::function<void(std::optional<double>)> done) override
    {
        ++reads;
        pending.push_back({QPointer<QObject>(context), std::move(done)});
    }
    // Answers the oldest read.
    bool answer(std::optional<double> value)
    {
        if (pending.empty())
            return false;
        auto p = std::move(pending.front());
        pending.erase(pending.begin());
        if (p.context)
            p.done(value);
        return true;
    }
    struct Pending {
        QPointer<QObject> context;
        std::function<void(std::optional<double>)> done;
    };
    std::vector<Pending> pending;
    int reads = 0;
};

} // namespace tarvik::testing
