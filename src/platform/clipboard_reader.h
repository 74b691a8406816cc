#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace tarvik {

// One kind of what the clipboard holds, the first it offers of: file URLs, an image, text.
struct ClipboardContent {
    enum class Kind { nothing, fileUrls, image, text };
    Kind kind = Kind::nothing;
    // The type the bytes were served as, e.g. "text/uri-list", "image/jpeg", "UTF8_STRING".
    QByteArray format;
    // A URI list (the copied-files list without its first line), image bytes, or UTF-8 text.
    QByteArray bytes;
    // Why the clipboard could not be read; empty when it was (also when it held nothing).
    QString error;
};

// Reads the clipboard without blocking the GUI thread: a clipboard owner may take long or
// never answer.
class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;
    // `done` runs once on the GUI thread, unless `context` is gone by then.
    virtual void read(QObject* context, std::function<void(ClipboardContent)> done) = 0;
};

} // namespace tarvik
