#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Note;

// A note as a plain-text file: the characters of its rich text, formatting dropped (also
// for a note in code mode), written as UTF-8. Exporting only; there is no import.
class NoteDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_PROPERTY(tarvik::Note* note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr const char* defaultFileName = "Exported Note";
    static constexpr const char* importError = "Import not supported";

    explicit NoteDocument(QObject* parent = nullptr);

    Note* note() const;
    void setNote(Note* note);
    bool busy() const { return busy_; }
    // Why the last export failed; empty after a success.
    QString error() const { return error_; }

    static QString plainTextOf(const Note& note);
    // Writes `text` to `path` atomically (a failed write leaves what was there); returns
    // the reason of a failure, empty on success.
    static QString write(const QString& path, const QString& text);
    // Always fails: a document is never read back.
    static QString read(const QString& path);

    // Where the save dialog starts: "Exported Note" in the home folder.
    Q_INVOKABLE static QUrl proposedFile();
    // Snapshots the note now and writes it off the GUI thread; `finished` follows.
    Q_INVOKABLE void exportTo(const QUrl& file);

Q_SIGNALS:
    void noteChanged();
    void busyChanged();
    void errorChanged();
    void finished(bool ok, const QString& error);

private:
    void settle(const QString& error);

    QPointer<Note> note_;
    bool busy_ = false;
    QString error_;
};

} // namespace tarvik
