// A note's stored rich text: the HTML decoded as the store loads it, loaded into the note
// editor's document and laid out, saved and read again; and the same markup pasted as
// plain text. Nothing it names may be fetched: any resource request stops the run.
//
// The input is tried as the stored bytes and inside the head our own HTML carries.
#include "fuzz_support.h"

#include "settings-model/note_models.h"
#include "widgets/notes/rich_text_coordinator.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

using namespace tarvik;

namespace {

[[noreturn]] void fetched(const QUrl& url)
{
    std::fprintf(stderr, "a resource was requested: %s\n", qPrintable(url.toString()));
    std::abort();
}

// The editor's document; the one in the program would load what it is asked for.
class EditorDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl& url) override { fetched(url); }
};

void checkNeutral(const QTextDocument& document)
{
    FUZZ_CHECK(!document.toRawText().contains(QChar(0xFFFC)));
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            FUZZ_CHECK(!format.isImageFormat() && !format.isAnchor() && format.anchorHref().isEmpty());
        }
    }
}

// Saved and read back, a note reads the same from then on. Qt may tidy structure it did
// not write itself (an empty paragraph beside a table) on the first save.
QString saveAndLoad(CRichTextCoordinator& editor, EditorDocument& document)
{
    const auto again = NSAttributedStringTransformer::decode(NSAttributedStringTransformer::encode(editor.content()));
    FUZZ_CHECK(again.has_value());
    editor.load(*again);
    (void)document.documentLayout()->documentSize();
    checkNeutral(document);
    return document.toPlainText();
}

void loadAndSave(CRichTextCoordinator& editor, EditorDocument& document, const QTextDocumentFragment& stored)
{
    editor.load(stored);
    (void)document.documentLayout()->documentSize();
    checkNeutral(document);
    const QString saved = saveAndLoad(editor, document);
    FUZZ_CHECK(saveAndLoad(editor, document) == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        fuzz::startApplication(fuzz::App::gui);
        QTextDocument::setDefaultResourceProvider([](const QUrl& url) -> QVariant { fetched(url); });
        return true;
    }();
    (void)started;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray wrapped = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                               "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html><head>"
                               "<meta name=\"qrichtext\" content=\"1\" /></head><body>"
                               + bytes + "</body></html>";

    EditorDocument document;
    CRichTextCoordinator editor;
    editor.setDocument(&document);
    for (const QByteArray& stored : {bytes, wrapped})
        if (const auto fragment = NSAttributedStringTransformer::decode(stored))
            loadAndSave(editor, document, *fragment);

    // Pasted or dropped markup enters as its plain text only.
    editor.load({});
    editor.insertDropped(QString(), QString::fromUtf8(bytes));
    QCoreApplication::processEvents();
    (void)document.documentLayout()->documentSize();
    checkNeutral(document);
    return 0;
}
