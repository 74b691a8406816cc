#pragma once

#include "settings-model/widget_settings.h"
#include "widgets/todo-mirror-shortcuts/widget_inputs.h"
#include "widgets/todo-mirror-shortcuts/todo_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

class ModelContext;
class Scheduler;
class TodoItem;

// One to-do widget: its shown rows over the shared model context (followed after every
// save, so an edit on one display shows on all), and the creation of a new task.
class TodoWidgetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings-model/model_container.h")
    Q_PROPERTY(tarvik::TodoListModel* items READ items CONSTANT)
    Q_PROPERTY(tarvik::ModelContext* modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)
    Q_PROPERTY(QVariant prefs READ qmlPrefs WRITE setQmlPrefs NOTIFY prefsChanged)
    Q_PROPERTY(QVariant generalSettings READ qmlGeneralSettings WRITE setQmlGeneralSettings NOTIFY generalSettingsChanged)
    Q_PROPERTY(int arrayPosition READ arrayPosition WRITE setArrayPosition NOTIFY arrayPositionChanged)
    Q_PROPERTY(double internalPadding READ internalPadding WRITE setInternalPadding NOTIFY internalPaddingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool inNook READ inNook WRITE setInNook NOTIFY inNookChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY isCreatingChanged)
    Q_PROPERTY(double morph READ morph NOTIFY morphChanged)
    Q_PROPERTY(bool animatesMorph READ animatesMorph NOTIFY animatesMorphChanged)
    Q_PROPERTY(bool showsRowContent READ showsRowContent NOTIFY showsRowContentChanged)
    Q_PROPERTY(QString newTaskText READ newTaskText WRITE setNewTaskText NOTIFY newTaskTextChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(double width READ width NOTIFY prefsChanged)
    Q_PROPERTY(double leadingPadding READ leadingPadding NOTIFY arrayPositionChanged)
    Q_PROPERTY(double trailingPadding READ trailingPadding NOTIFY arrayPositionChanged)
public:
    // Made by QML: the installed scheduler and haptic; the view hands over its panel's
    // model context.
    explicit TodoWidgetModel(QObject* parent = nullptr);
    TodoWidgetModel(ModelContext* context, Scheduler* scheduler, std::function<void()> haptic,
                    QObject* parent = nullptr);
    ~TodoWidgetModel() override;

    TodoListModel* items() { return &items_; }
    ModelContext* modelContext() const;
    void setModelContext(ModelContext* context);
    const TodoListWidgetSettings& prefs() const { return in_.prefs; }
    void setPrefs(const TodoListWidgetSettings& prefs);
    QVariant qmlPrefs() const { return in_.qmlPrefs(); }
    void setQmlPrefs(const QVariant& prefs);
    void setGeneral(const GeneralSettings& general);
    QVariant qmlGeneralSettings() const { return in_.qmlGeneral(); }
    void setQmlGeneralSettings(const QVariant& general);
    int arrayPosition() const { return int(in_.position); }
    void setArrayPosition(int position);
    double internalPadding() const { return internalPadding_; }
    void setInternalPadding(double padding);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    bool inNook() const { return inNook_; }
    // Leaving the Nook while typing stores the text and ends the creation at once.
    void setInNook(bool inNook);

    bool isCreating() const { return isCreating_; }
    double morph() const { return morph_; }
    // Whether the last change of `morph` is to be animated (never under reduce motion).
    bool animatesMorph() const { return animatesMorph_; }
    bool showsRowContent() const { return showsRowContent_; }
    QString newTaskText() const { return newTaskText_; }
    void setNewTaskText(const QString& text);
    // Not before the store has been read: "no tasks" would claim its rows are gone.
    bool showsEmptyState() const { return loaded_ && items_.count() == 0 && !isCreating_; }
    double width() const { return double(in_.prefs.size.width.value) * 50.0; }
    double leadingPadding() const { return in_.position == ArrayPosition::first ? 0 : internalPadding_; }
    double trailingPadding() const { return in_.position == ArrayPosition::last ? 0 : internalPadding_; }

    // {buttonRect, rowRect} of the add control in a list area of w × h showing `count` rows.
    Q_INVOKABLE QVariantMap geometry(double w, double h, int count) const;
    // The add control's pose: size, center, rotation, blur, buttonOpacity, rowOpacity, rowLayoutSize.
    Q_INVOKABLE QVariantMap pose(double p, const QRectF& buttonRect, const QRectF& rowRect) const;
    Q_INVOKABLE double editingOpacity(double progress) const;
    // What the one-line field holds of `text`: pasted line breaks become spaces.
    Q_INVOKABLE QString fieldText(const QString& text) const;

    Q_INVOKABLE void playHaptic() const { if (haptic_) haptic_(); }
    Q_INVOKABLE void startCreating();
    // Ends a creation (nothing when none is under way), storing the text first on `save`.
    Q_INVOKABLE void finishCreating(bool save);
    // The closing morph has been removed from the screen.
    Q_INVOKABLE void closingFinished();
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void deleteItem(QObject* item);
    Q_INVOKABLE void toggleCompleted(QObject* item);
    Q_INVOKABLE void togglePriority(QObject* item);
    // Reads the store again; done after every save of the shared context.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void modelContextChanged();
    void prefsChanged();
    void generalSettingsChanged();
    void arrayPositionChanged();
    void internalPaddingChanged();
    void reduceMotionChanged();
    void animatesMorphChanged();
    void inNookChanged();
    void isCreatingChanged();
    void morphChanged();
    void showsRowContentChanged();
    void newTaskTextChanged();
    void showsEmptyStateChanged();
    // One turn after a creation starts: the list scrolls to its end.
    void scrollToEndRequested();

private:
    void prefsUpdated();
    void insertNewTask();
    void endAtOnce();
    void setCreating(bool creating, double morph, bool animated);
    void setShowsRowContent(bool shows);
    TodoItem* liveItem(QObject* item);
    void save();

    QPointer<ModelContext> context_;
    QMetaObject::Connection saveWatch_;
    QPointer<Scheduler> scheduler_;
    std::function<void()> haptic_;
    TodoListModel items_;
    WidgetInputs<TodoListWidgetSettings> in_;
    double internalPadding_ = 12;
    bool reduceMotion_ = false;
    bool inNook_ = true;
    bool isCreating_ = false;
    double morph_ = 0;
    bool animatesMorph_ = false;
    bool showsRowContent_ = false;
    QString newTaskText_;
    bool wasEmpty_ = true;
    bool loaded_ = true; // whether what the rows show was read from the context

};

} // namespace tarvik
