#pragma once

// Desktop entry files as the freedesktop.org rules write and read them: string escapes,
// the quoting of Exec arguments, and the "Desktop Entry" group of a file.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::desktop_entry {

// A string value with its escapes: "\" as "\\", newline, tab and carriage return as
// "\n", "\t", "\r"; a leading space as "\s".
QString escapeString(const QString& value);
QString unescapeString(const QString& value);

// One Exec argument as the Exec value holds it before string escaping: quoted when it
// holds a reserved character (inside the quotes '"', '`', '$' and '\' take a backslash),
// and every '%' doubled.
QString quoteExecArgument(const QString& argument);
// The arguments of an Exec value whose string escapes are undone already: quotes undone,
// then "%%" read as '%' and field codes dropped. None for an unterminated quote.
std::optional<QStringList> splitExec(const QString& exec);

// The keys of the "Desktop Entry" group (unlocalised keys only, values as written). None
// when the text is not UTF-8 or its first group is another one or missing.
std::optional<QHash<QString, QString>> parse(const QByteArray& text);

// The entry that starts `program` (an absolute path) at login; `hidden` turns it off
// over a system-wide entry of the same name. None when the path cannot be written in an
// entry: not UTF-8, or holding a line break.
std::optional<QByteArray> autostartEntry(const QByteArray& program, bool hidden = false);

// Whether a parsed entry starts `program` at login: an application, not hidden, not
// switched off, whose command is that program.
bool startsProgram(const QHash<QString, QString>& entry, const QString& program);

} // namespace tarvik::desktop_entry
