#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvik {

// One promised file: asked to write itself into a folder, it answers once with the file
// it wrote, or none when it failed.
struct FilePromise {
    std::function<void(const QString& folder, std::function<void(std::optional<QUrl> file)> done)> receive;
};

// What one drag carries, as the drop handling reads it.
struct DropPasteboard {
    QStringList types;                // MIME types of the drag
    QList<QUrl> urls;                 // the URL list, files and links
    QHash<QString, QByteArray> data;  // the text flavours' bytes, by MIME type
    // None when the promises could not be read.
    std::optional<QList<FilePromise>> promises = QList<FilePromise>();

    QList<QUrl> fileUrls() const;
    // The first text flavour, in the order links before plain text, that yields text;
    // empty when none does.
    QString text() const;
    // Whether a text flavour carries bytes at all: cheap, for the GUI thread.
    bool hasText() const;
};

// The MIME type that stands for a drag type name of the drop pipelines; an unknown name
// stands for itself.
QString mimeForPasteboardType(const QString& name);

// The name the drop pipelines give the file-URL type.
inline constexpr char kFileUrlPasteboardType[] = "public.file-url";

} // namespace tarvik
