// A drag from another program, as the notch's drop operations read it: the MIME data of
// the drag (in the order text/uri-list, text/x-moz-url, text/plain,
// x-special/gnome-copied-files, separated by the byte 0x1E; an empty one is not offered)
// read the way the drop area hands it over, then the text or link written as the file the
// tray receives.
#include "fuzz_support.h"

#include "notch/interaction/drop_files.h"
#include "notch/interaction/drop_pasteboard.h"

#include <QMimeData>

using namespace tarvik;

namespace {

const char* const kFlavours[] = {"text/uri-list", "text/x-moz-url", "text/plain", "x-special/gnome-copied-files"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::core);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = fuzz::splitInput(bytes, '\x1e', int(std::size(kFlavours)));

    // The drag as Qt reads it from the X selection.
    QMimeData mime;
    for (int i = 0; i < int(std::size(kFlavours)); ++i)
        if (!parts[i].isEmpty())
            mime.setData(QString::fromLatin1(kFlavours[i]), parts[i]);

    // The drop area's event: its URLs, text and formats, and the bytes of the link flavours.
    DropPasteboard pasteboard;
    pasteboard.types = mime.formats();
    pasteboard.urls = mime.urls();
    for (const char* flavour : {"text/uri-list", "text/x-moz-url"})
        if (mime.hasFormat(QLatin1String(flavour)))
            pasteboard.data.insert(QLatin1String(flavour), mime.data(QLatin1String(flavour)));
    if (const QString text = mime.text(); !text.isEmpty())
        pasteboard.data.insert(QStringLiteral("text/plain"), text.toUtf8());
    pasteboard.promises = QList<FilePromise>();

    for (const QString& type : pasteboard.types)
        (void)mimeForPasteboardType(type);
    for (const QUrl& file : pasteboard.fileUrls())
        FUZZ_CHECK(file.isLocalFile() && !file.toLocalFile().isEmpty());
    const QString text = pasteboard.text();
    FUZZ_CHECK(text.isEmpty() || pasteboard.hasText());
    if (text.isEmpty())
        return 0;

    // The text becomes one file of a fixed name inside the drop's folder, whatever it says.
    const QString folder = fuzz::scratchFolder();
    const std::optional<QString> scheme = drop_files::urlScheme(text);
    const std::optional<QUrl> written = scheme ? drop_files::writeLink(folder, text) : drop_files::writeText(folder, text);
    FUZZ_CHECK(written && written->isLocalFile());
    const QString path = written->toLocalFile();
    FUZZ_CHECK(drop_files::isInside(path, folder) && !path.mid(folder.size() + 1).contains(u'/'));
    if (!scheme)
        FUZZ_CHECK(fuzz::readFile(path) == text.toUtf8());
    QFile::remove(path);
    return 0;
}
