#include "note_symbols.h"

#include "notes_services.h"
#include "notes_widget_model.h"
#include "platform/scheduler.h"
#include "settings-model/note_models.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace tarvik {

QString NoteSymbols::symbolFor(const QString& icon)
{
    // Names come from the store: only a plain symbol name picks a picture of ours.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    if (icon.isEmpty() || !plainName.match(icon).hasMatch()
        || !QFile::exists(QStringLiteral(":/tarvik/symbols/%1.svg").arg(icon)))
        return QString::fromLatin1(fallbackSymbol);
    return icon;
}

QString NoteSymbols::richPreview(Note* note)
{
    if (!note)
        return {};
    // Reading a long note's text whole costs far more than a frame: once per text, unless
    // its editor left the beginning.
    const QVariant made = note->richTextDerived();
    if (made.typeId() == QMetaType::QString)
        return made.toString();
    const bool hasHead = made.metaType() == QMetaType::fromType<QTextDocumentFragment>();
    QString preview = richPreviewOf(hasHead ? made.value<QTextDocumentFragment>() : note->richText());
    note->setRichTextDerived(preview);
    return preview;
}

QString NoteSymbols::richPreviewOf(const QTextDocumentFragment& rich)
{
    // Copying a huge note's formatting only to cut it away costs seconds: past a size a
    // tile shows the beginning of its characters without their formatting.
    const QString plain = rich.toPlainText();
    if (plain.size() > previewCharacters * 16) {
        const QString head = plain.left(previewCharacters).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return QStringLiteral("<html><body>%1</body></html>").arg(head);
    }
    QTextDocument document;
    QTextCursor(&document).insertFragment(rich);
    if (document.characterCount() > previewCharacters) {
        QTextCursor cut(&document);
        cut.setPosition(previewCharacters);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    // Images (and whatever they would load) stay out of the preview; cut from the back so
    // the earlier ranges keep their positions.
    QList<QPair<int, int>> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append({it.fragment().position(), it.fragment().length()});
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        QTextCursor image(&document);
        image.setPosition(it->first);
        image.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        image.removeSelectedText();
    }
    return document.toHtml();
}

QString NoteSymbols::codePreview(Note* note)
{
    if (!note)
        return {};
    const QString& code = note->codeText();
    qsizetype end = -1;
    for (int line = 0; line < previewLines; ++line) {
        const qsizetype next = code.indexOf(QLatin1Char('\n'), end + 1);
        if (next < 0) {
            end = code.size();
            break;
        }
        end = next;
    }
    return code.left(std::min<qsizetype>(end, previewCharacters * 4));
}

QObject* NoteSymbols::scheduler() const
{
    return notesScheduler();
}

QString NoteSymbols::identifierOf(Note* note)
{
    return NotesWidgetModel::identifierOf(note);
}

} // namespace tarvik
