#pragma once

#include "platform/level_reader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <optional>

namespace tarvik::linux_platform {

// The display's brightness from the kernel's backlight devices: brightness / max_brightness
// of the first device that reads, devices ordered firmware, platform, raw, then by name.
// Files are read on a worker; nothing here writes the brightness.
class SysfsBacklight final : public QObject, public LevelReader {
    Q_OBJECT
public:
    explicit SysfsBacklight(QString root = QStringLiteral("/sys/class/backlight"), QObject* parent = nullptr);
    ~SysfsBacklight() override;

    void read(QObject* context, std::function<void(std::optional<double>)> done) override;

    // The devices under `root` in the order they are tried.
    static QStringList orderedDevices(const QString& root);
    // The level of one device folder, or none when it cannot be read.
    static std::optional<double> readDevice(const QString& folder);
    // The level of the first device that reads.
    static std::optional<double> readLevel(const QString& root);

private:
    QString root_;
    QThreadPool worker_;
};

} // namespace tarvik::linux_platform
