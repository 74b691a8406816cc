#pragma once

#include "platform/clipboard_reader.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QThreadPool;

namespace tarvik::x11 {

// Reads the CLIPBOARD selection on a worker, over a connection of its own, so an owner
// that is slow or never answers leaves the GUI live. Reads run one after another.
class X11ClipboardReader final : public QObject, public ClipboardReader {
    Q_OBJECT
public:
    struct Limits {
        // How long the clipboard's owner may take for each answer.
        int answerTimeoutMs = 2000;
        // Longest content taken; more is refused.
        qint64 maxBytes = 64 * 1024 * 1024;
    };

    explicit X11ClipboardReader(QObject* parent = nullptr);
    X11ClipboardReader(Limits limits, QObject* parent = nullptr);
    ~X11ClipboardReader() override;

    void read(QObject* context, std::function<void(ClipboardContent)> done) override;

    // The read itself, on the calling thread, from the display `display` names.
    static ClipboardContent readNow(const QByteArray& display, const Limits& limits);

private:
    Limits limits_;
    std::unique_ptr<QThreadPool> pool_;
};

} // namespace tarvik::x11
