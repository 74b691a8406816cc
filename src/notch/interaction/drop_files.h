#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvik::drop_files {

// Disk work of a drop, run on a worker thread.

// Whether `path` lies inside `folder` (both canonical), on a path-component boundary.
bool isInside(const QString& path, const QString& folder);

// A new folder of its own for one drop inside the private `root` (made, owner only, when
// missing); none when either cannot be made or `root` is a symlink.
std::optional<QString> makeDropFolder(const QString& root);

// Copies each file that lies inside `systemTemp` into the folder `folder` gives (asked
// only when a file needs it; empty when it cannot be made). The original stays where it
// is: another program may own it. A file that fails to copy is left out; other files are
// kept as they are.
QList<QUrl> relocate(const QList<QUrl>& files, const QString& systemTemp, const std::function<QString()>& folder);

// Writes `text` as "shared_text.txt" in `folder`; none when the write fails.
std::optional<QUrl> writeText(const QString& folder, const QString& text);
// Writes a link file ("shared_url.webloc", a property list with the one key "URL") in
// `folder`, or an Internet shortcut beside it when that fails; none when both fail.
std::optional<QUrl> writeLink(const QString& folder, const QString& url);

// The scheme of a text that is one URL an application could open; none for plain words
// and for anything with spaces or line breaks.
std::optional<QString> urlScheme(const QString& text);

} // namespace tarvik::drop_files
