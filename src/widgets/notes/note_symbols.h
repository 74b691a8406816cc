#pragma once

#include "settings-model/note_models.h"

#include <QObject>
#include <QString>
#include <QTextDocumentFragment>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// What a card shows of a note besides its editor: the symbol of its icon (a fallback for a
// name we have no picture of) and the beginning of its text for a tile's miniature.
class NoteSymbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("settings-model/note_models.h")
    // The program's scheduler, for the editors the cards make.
    Q_PROPERTY(QObject* scheduler READ scheduler CONSTANT)
public:
    // As much text as a tile can ever show; a long note is cut before it is laid out.
    static constexpr int previewCharacters = Note::headCharacters;
    static constexpr int previewLines = 24;
    static constexpr const char* fallbackSymbol = "circle";

    using QObject::QObject;

    QObject* scheduler() const;

    Q_INVOKABLE static QString symbolFor(const QString& icon);
    // The first characters of the note's rich text as HTML, its images left out.
    Q_INVOKABLE static QString richPreview(tarvik::Note* note);
    static QString richPreviewOf(const QTextDocumentFragment& rich);
    // The first lines of the note's code text.
    Q_INVOKABLE static QString codePreview(tarvik::Note* note);
    Q_INVOKABLE static QString identifierOf(tarvik::Note* note);
};

} // namespace tarvik
