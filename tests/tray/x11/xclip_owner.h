#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace tarvik::testing {

// xclip owning the clipboard in the foreground and serving `bytes` as `type`, ended with
// its process.
class XclipOwner {
public:
    XclipOwner(const QString& type, const QByteArray& bytes)
    {
        process_.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", type, "-i"});
        process_.waitForStarted();
        process_.write(bytes);
        process_.closeWriteChannel();
    }
    ~XclipOwner()
    {
        process_.kill();
        process_.waitForFinished();
    }
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;

    // Whether it serves the clipboard yet.
    static bool serving()
    {
        QProcess probe;
        probe.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", "TARGETS"});
        probe.waitForFinished(5000);
        return probe.exitCode() == 0 && probe.readAllStandardOutput().contains("TARGETS");
    }

private:
    QProcess process_;
};

} // namespace tarvik::testing
