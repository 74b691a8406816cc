#pragma once

#include "platform/file_watch.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <string>

class QSocketNotifier;

namespace tarvik::linux_platform {

// inotify on byte paths: one descriptor for the program, one watch per folder however
// many subscribers share it.
class InotifyFileWatch final : public QObject, public FileWatch {
    Q_OBJECT
public:
    explicit InotifyFileWatch(QObject* parent = nullptr);
    ~InotifyFileWatch() override;

    Handle watch(const std::filesystem::path& folder, QObject* context, std::function<void()> onChange) override;
    void unwatch(Handle handle) override;

    int systemWatchCount() const { return int(byWd_.size()); }

private:
    void drain();

    struct Subscriber {
        int wd;
        QPointer<QObject> context;
        std::function<void()> onChange;
    };
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    Handle next_ = 1;
    std::map<Handle, Subscriber> subscribers_;
    std::map<int, int> byWd_; // watch descriptor -> subscriber count
};

} // namespace tarvik::linux_platform
