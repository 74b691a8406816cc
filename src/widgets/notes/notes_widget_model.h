#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace tarvik {

class ModelContext;
class Note;
class Scheduler;

// The tiles of the notes widget, keyed by note: a new order moves, inserts and removes
// rows, so a tile that stays keeps its delegate.
class NoteTilesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the notes widget")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { NoteRole = Qt::UserRole + 1, KeyRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(notes_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Note*>& notes() const { return notes_; }
    void apply(const QList<Note*>& target);

Q_SIGNALS:
    void countChanged();

private:
    QList<Note*> notes_;
};

// One notes widget: every stored note, most recently updated first, the selected one as
// the card and the others as tiles; the switch between them; and the 5 s save of the
// store while the widget is shown.
class NotesWidgetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings-model/model_container.h")
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_PROPERTY(tarvik::ModelContext* modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)
    Q_PROPERTY(int arrayPosition READ arrayPosition WRITE setArrayPosition NOTIFY layoutChanged)
    Q_PROPERTY(double internalPadding READ internalPadding WRITE setInternalPadding NOTIFY layoutChanged)
    Q_PROPERTY(double widthCells READ widthCells WRITE setWidthCells NOTIFY layoutChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(double width READ width NOTIFY layoutChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY layoutChanged)
    Q_PROPERTY(double leadingPadding READ leadingPadding NOTIFY layoutChanged)
    Q_PROPERTY(double trailingPadding READ trailingPadding NOTIFY layoutChanged)
    Q_PROPERTY(tarvik::Note* selectedNote READ selectedNote NOTIFY selectedNoteChanged)
    Q_PROPERTY(tarvik::NoteTilesModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(bool switchedNote READ switchedNote NOTIFY switchChanged)
    Q_PROPERTY(int activeSwitch READ activeSwitch NOTIFY switchChanged)
    Q_PROPERTY(QObject* scheduler READ schedulerObject CONSTANT)
public:
    static constexpr double autosaveInterval = 5.0;
    static constexpr double switchDuration = 0.5;
    static constexpr double gridCell = 50;
    static constexpr double spacing = 6;
    static constexpr double columnWidth = 29;

    explicit NotesWidgetModel(QObject* parent = nullptr);
    NotesWidgetModel(Scheduler* scheduler, QObject* parent = nullptr);
    ~NotesWidgetModel() override;

    // max(0, 50 w - k p - 6 - 29), k the number of padded sides a position subtracts.
    static double cardWidthFor(double widthCells, int arrayPosition, double internalPadding);
    // The text every matched identifier of a note's card and tile starts with: stable for
    // the note's life, before and after its first save.
    Q_INVOKABLE static QString identifierOf(tarvik::Note* note);

    ModelContext* modelContext() const;
    void setModelContext(ModelContext* context);
    int arrayPosition() const { return arrayPosition_; }
    void setArrayPosition(int position);
    double internalPadding() const { return internalPadding_; }
    void setInternalPadding(double padding);
    double widthCells() const { return widthCells_; }
    void setWidthCells(double cells);
    bool shown() const { return shown_; }
    // Becoming shown resets the selection and starts the periodic save; hiding stops it.
    void setShown(bool shown);

    double width() const { return gridCell * widthCells_; }
    double cardWidth() const { return cardWidthFor(widthCells_, arrayPosition_, internalPadding_); }
    double leadingPadding() const;
    double trailingPadding() const;

    Note* selectedNote() const;
    NoteTilesModel* tiles() { return &tiles_; }
    const QList<Note*>& notes() const { return notes_; }
    bool switchedNote() const { return switchedNote_; }
    int activeSwitch() const { return activeSwitch_; }
    QObject* schedulerObject() const;

    // A tile's action: selects its note; the switch completes after the hand-over.
    Q_INVOKABLE void switchTo(tarvik::Note* note);

Q_SIGNALS:
    void modelContextChanged();
    void layoutChanged();
    void shownChanged();
    void selectedNoteChanged();
    void switchChanged();

private:
    void reload();
    void resetSelection();
    void select(Note* note);
    void publishTiles();
    void armAutosave();
    void autosave();

    Scheduler* scheduler_ = nullptr;
    QPointer<ModelContext> context_;
    QMetaObject::Connection saveWatch_;
    QList<Note*> notes_;
    QList<QMetaObject::Connection> noteWatches_;
    qsizetype lastCount_ = -1;
    QPointer<Note> selected_;
    NoteTilesModel tiles_;
    int arrayPosition_ = 3;
    double internalPadding_ = 12;
    double widthCells_ = 4;
    bool shown_ = false;
    bool switchedNote_ = false;
    int switchGeneration_ = 0;
    int activeSwitch_ = 0;
    std::uint64_t autosaveHandle_ = 0;
};

} // namespace tarvik
