/*
 * Reads the contents of a drag as file URLs or as text, and maps the drop pipelines' type names to
 * MIME types. `text` walks the flavours in `kTextOrder` and hands their bytes to `decode` until
 * one yields something. `hasText` walks the same order but looks only at whether bytes are
 * present.
 */
#include "notch/interaction/drop_pasteboard.h"


namespace tarvik {

namespace {

// Several names may share one MIME type, so the mapping cannot be turned round.
struct TypeMapping {
    const char* name;
    const char* mime;
};

// Links and files travel as a URI list, browser links as a URL-with-title, text as plain text.
constexpr TypeMapping kTypes[] = {
    {kFileUrlPasteboardType, "text/uri-list"},
    {"public.url", "text/uri-list"},
    {"CorePasteboardFlavorType 0x75726C20", "text/x-moz-url"},
    {"Apple URL pasteboard type", "text/x-moz-url"},
    {"public.utf8-plain-text", "text/plain"},
    {"NSStringPboardType", "text/plain"},
};

// The link flavours first, then the file URLs, then plain text.
constexpr const char* kTextOrder[] = {"text/uri-list", "text/x-moz-url", "text/plain"};

// Gives the text in one flavour's bytes; an empty result makes `text` go on to the next flavour.
QString decode(const QString& mime, const QByteArray& bytes)
{
    if (mime == QLatin1String("text/x-moz-url")) {
        // The URL, a line break and a title, usually in UTF-16.
        const bool wide = bytes.size() >= 2 && bytes.contains('\0');
        const QString all = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                                      bytes.size() / 2)
                                 : QString::fromUtf8(bytes);
        // Only the URL before the first line break is kept; trimming also removes a carriage
        // return.
        return all.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    if (mime == QLatin1String("text/uri-list")) {
        QStringList lines;
        // Lines of a URI list end in CR LF and those starting with "#" are comments. Several URIs
        // stay one per line in the result.
        for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (!l.isEmpty() && !l.startsWith(QLatin1Char('#')))
                lines << l;
        }
        return lines.join(QLatin1Char('\n'));
    }
    return QString::fromUtf8(bytes);
}

} // namespace

QString mimeForPasteboardType(const QString& name)
{
    for (const TypeMapping& t : kTypes)
        if (name == QLatin1String(t.name))
            return QString::fromLatin1(t.mime);
    return name;
}

QList<QUrl> DropPasteboard::fileUrls() const
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url;
    return files;
}

QString DropPasteboard::text() const
{
    for (const char* mime : kTextOrder) {
        const auto it = data.constFind(QString::fromLatin1(mime));
        if (it == data.cend() || it->isEmpty())
            continue;
        const QString t = decode(it.key(), *it);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

// Can be true while `text` is empty, for example for a URI list that holds nothing but comments.
bool DropPasteboard::hasText() const
{
    for (const char* mime : kTextOrder) {
        const auto it = data.constFind(QString::fromLatin1(mime));
        if (it != data.cend() && !it->isEmpty())
            return true;
    }
    return false;
}

} // namespace tarvik
