#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace tarvik {

// Every timed rule of the program goes through one scheduler so that tests can run
// on virtual time. A step holds its owner weakly: when the context object is gone the
// step does nothing.
class Scheduler : public QObject {
    Q_OBJECT
public:
    using Handle = std::uint64_t;
    static constexpr Handle kNoHandle = 0;

    using QObject::QObject;
    ~Scheduler() override = default;

    // Monotonic seconds since an arbitrary origin ("media time").
    virtual double now() const = 0;
    // Wall-clock date and time.
    virtual QDateTime wallNow() const = 0;
    // Seconds since an arbitrary origin that go on counting while the machine sleeps (for
    // countdowns that must end on time across a suspend). By default the monotonic time.
    virtual double bootNow() const { return now(); }

    // Runs `fn` once after `seconds` (<= 0 means the next main-loop turn, never inside
    // this call). Steps due at the same time run in the order they were armed.
    virtual Handle after(double seconds, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(Handle handle) = 0;
    virtual bool isPending(Handle handle) const = 0;
};

// A counter bumped when a deferred step is armed; the step runs only if the token has
// not moved on by then.
class Token {
public:
    std::uint64_t bump() { return ++value_; }
    std::uint64_t current() const { return value_; }
    bool isCurrent(std::uint64_t t) const { return t == value_; }

private:
    std::uint64_t value_ = 0;
};

// A cancellable, replaceable single pending step (a debounced action).
class Debouncer {
public:
    explicit Debouncer(Scheduler* scheduler) : scheduler_(scheduler) {}
    ~Debouncer() { cancel(); }
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    // Replaces any pending step with `fn`, due after `seconds`.
    void schedule(double seconds, QObject* context, std::function<void()> fn);
    void cancel();
    bool isPending() const;

private:
    Scheduler* scheduler_;
    Scheduler::Handle handle_ = Scheduler::kNoHandle;
};

// The scheduler that production code uses: Qt timers on the GUI thread.
class QtScheduler final : public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    double now() const override;
    QDateTime wallNow() const override;
    double bootNow() const override;
    Handle after(double seconds, QObject* context, std::function<void()> fn) override;
    void cancel(Handle handle) override;
    bool isPending(Handle handle) const override;

private:
    struct Impl;
    Impl* d;
};

} // namespace tarvik
