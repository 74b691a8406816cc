#include "note_document.h"

#include "settings-model/note_models.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextDocumentFragment>
#include <QThreadPool>

namespace tarvik {

NoteDocument::NoteDocument(QObject* parent) : QObject(parent) {}

Note* NoteDocument::note() const
{
    return note_;
}

void NoteDocument::setNote(Note* note)
{
    if (note_ == note)
        return;
    note_ = note;
    Q_EMIT noteChanged();
}

QString NoteDocument::plainTextOf(const Note& note)
{
    return note.richText().toPlainText();
}

QString NoteDocument::write(const QString& path, const QString& text)
{
    const QString unencodable = QStringLiteral("The note's text cannot be written as UTF-8.");
    // A lone high surrogate at the very end would wait in the encoder for its pair and be
    // dropped without a word.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        return unencodable;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Encoded a slice at a time into one small buffer: a second whole copy of a long note
    // costs more in fresh memory than the encoding itself. The encoder keeps a surrogate
    // pair cut between two slices.
    constexpr qsizetype slice = 64 * 1024;
    QStringEncoder encode(QStringEncoder::Utf8);
    QByteArray bytes(encode.requiredSpace(slice + 1), Qt::Uninitialized);
    for (qsizetype at = 0; at < text.size(); at += slice) {
        const char* end = encode.appendToBuffer(bytes.data(), QStringView(text).mid(at, slice));
        if (encode.hasError()) {
            file.cancelWriting();
            return unencodable;
        }
        const qint64 length = end - bytes.constData();
        if (file.write(bytes.constData(), length) != length) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString NoteDocument::read(const QString&)
{
    return QString::fromLatin1(importError);
}

QUrl NoteDocument::proposedFile()
{
    return QUrl::fromLocalFile(QDir::home().filePath(QString::fromLatin1(defaultFileName) + QStringLiteral(".txt")));
}

void NoteDocument::exportTo(const QUrl& file)
{
    if (busy_)
        return;
    if (!note_ || !file.isLocalFile()) {
        settle(note_ ? QStringLiteral("Only a local file can be written.") : QStringLiteral("There is no note."));
        return;
    }
    busy_ = true;
    Q_EMIT busyChanged();
    const QString path = file.toLocalFile();
    // A fragment never changes once made: reading a long one whole (a quarter second for
    // 10 MB) happens beside the GUI thread.
    const QTextDocumentFragment rich = note_->richText();
    const QPointer<NoteDocument> self(this);
    QThreadPool::globalInstance()->start([self, path, rich] {
        const QString error = write(path, rich.toPlainText());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, error] {
                if (self)
                    self->settle(error);
            },
            Qt::QueuedConnection);
    });
}

void NoteDocument::settle(const QString& error)
{
    if (busy_) {
        busy_ = false;
        Q_EMIT busyChanged();
    }
    if (error_ != error) {
        error_ = error;
        Q_EMIT errorChanged();
    }
    Q_EMIT finished(error.isEmpty(), error);
}

} // namespace tarvik
