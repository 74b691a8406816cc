/*
 * Writes the autostart entry for a program and decides whether an existing entry starts it. Two
 * layers of encoding lie over a command, and their order matters: `autostartEntry` quotes the path
 * for Exec and then escapes the result as a string, while `startsProgram` unescapes the string and
 * then splits the Exec value. `parse` supplies the keys in between and leaves their values
 * encoded, so its callers must undo the escapes themselves. The functions share no changing state.
 */
#include "desktop_entry.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace tarvik::desktop_entry {

namespace {
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Only the lower-case word counts; "True" and "1" are read as false.
bool isTrue(const QString& value)
{
    return value.trimmed() == QLatin1String("true");
}
} // namespace

// Only a space in first place needs an escape: `parse` trims the values it reads, so a bare
// leading space would be lost.
QString escapeString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u' ' && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

QString unescapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        // Not a string escape: the backslash stays for the Exec quoting to read.
        default: out += u'\\'; out += next; break;
        }
    }
    return out;
}

// For example, `/opt/100% a$b` holds a space and a dollar sign and becomes `"/opt/100%% a\$b"`.
// `escapeString` then doubles that backslash for the file.
QString quoteExecArgument(const QString& argument)
{
    QString percentDoubled = argument;
    percentDoubled.replace(u'%', QLatin1String("%%"));
    // The percent sign is not reserved, so `50%` becomes `50%%` without quotes. An empty argument
    // has to be quoted, or it would vanish when the line is split.
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), isReserved))
        return percentDoubled;
    QString out = QStringLiteral("\"");
    for (const QChar c : percentDoubled) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList raw;
    QString current;
    // Tells an empty quoted argument from no argument: `a "" b` gives three arguments, while extra
    // spaces between words add none.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()
                       && QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                raw << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else {
            // Outside quotes a backslash has no special meaning and is kept like other characters.
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        raw << current;

    // Percent codes are expanded only after splitting, each argument by itself. `%f` alone drops
    // the argument, `--file=%f` becomes `--file=`, and `%%` becomes `%`.
    QStringList args;
    for (const QString& arg : raw) {
        QString expanded;
        bool fieldCodeOnly = false;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg.at(i) != u'%' || i + 1 == arg.size()) {
                expanded += arg.at(i);
                continue;
            }
            const QChar code = arg.at(++i);
            if (code == u'%')
                expanded += u'%';
            else if (arg.size() == 2)
                fieldCodeOnly = true; // "%f" and the like stand for files we never pass
        }
        if (!fieldCodeOnly)
            args << expanded;
    }
    return args;
}

std::optional<QHash<QString, QString>> parse(const QByteArray& text)
{
    // Stateless decoding makes a sequence cut off at the end of the text an error, instead of
    // holding it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(text);
    if (decoder.hasError())
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inEntryGroup = false;
    bool sawGroup = false;
    for (QStringView line : QStringView(decoded).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // Only the first group is bound to be this one. Later groups are allowed, and their
            // keys are skipped.
            const bool entryGroup = trimmed == u"[Desktop Entry]";
            if (!sawGroup && !entryGroup)
                return std::nullopt;
            sawGroup = true;
            inEntryGroup = entryGroup;
            continue;
        }
        if (!sawGroup)
            return std::nullopt;
        if (!inEntryGroup)
            continue;
        // The first equals sign divides the line, so `Exec=env A=b` keeps `env A=b` as its value.
        // A line with no sign or no key is skipped without failing the file.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (key.contains(u'['))
            continue;
        // Later duplicates are invalid; the first one stands.
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed().toString());
    }
    if (!sawGroup)
        return std::nullopt;
    return keys;
}

std::optional<QByteArray> autostartEntry(const QByteArray& program, bool hidden)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder(program);
    if (decoder.hasError() || path.isEmpty() || path.contains(u'\n') || path.contains(u'\r'))
        return std::nullopt;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Tarvik\nExec=")
                   + escapeString(quoteExecArgument(path)) + u'\n';
    if (hidden)
        text += QLatin1String("Hidden=true\n");
    return text.toUtf8();
}

bool startsProgram(const QHash<QString, QString>& entry, const QString& program)
{
    if (unescapeString(entry.value(QStringLiteral("Type"))) != QLatin1String("Application"))
        return false;
    if (isTrue(entry.value(QStringLiteral("Hidden"))))
        return false;
    // A missing or empty key leaves the entry enabled; a value other than "true" turns it off.
    const QString enabled = entry.value(QStringLiteral("X-GNOME-Autostart-enabled"));
    if (!enabled.isEmpty() && !isTrue(enabled))
        return false;
    // A missing Exec key gives an empty string, which splits into no arguments and so ends as
    // false.
    const std::optional<QStringList> args = splitExec(unescapeString(entry.value(QStringLiteral("Exec"))));
    if (!args || args->isEmpty())
        return false;
    // Only the command itself is compared; arguments after it make no difference.
    const QString& command = args->first();
    if (command == program)
        return true;
    // The same file reached through a link.
    const QString a = QFileInfo(command).canonicalFilePath();
    // The canonical path is empty for a file that does not exist. Without the check, two different
    // missing files would count as the same program.
    return !a.isEmpty() && a == QFileInfo(program).canonicalFilePath();
}

} // namespace tarvik::desktop_entry
