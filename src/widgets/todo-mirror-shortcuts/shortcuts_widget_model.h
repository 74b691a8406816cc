/*
 * Declares the object a QML view binds to for the shortcuts widget: the view writes the manager,
 * settings and position, and reads back rows, sizes and style. Settings and position live in one
 * WidgetInputs member, from which sizes and style are computed on each read, while the rows are
 * cached by relayout(). The properties share the layoutChanged signal, so one emission makes the
 * view read its bindings again. The invokable methods give the button shapes and carry out the
 * user's actions.
 */
#pragma once

#include "settings-model/widget_settings.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"
#include "widgets/todo-mirror-shortcuts/widget_inputs.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

class Scheduler;
class SettingsInnerPath;


// The rules of the Shortcuts widget for its view: which names show in which row, the
// button shapes, and the empty state's "Choose Shortcuts".
class ShortcutsWidgetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvik::ShortcutsManager* manager READ manager WRITE setManager NOTIFY layoutChanged)
    Q_PROPERTY(QVariant prefs READ qmlPrefs WRITE setQmlPrefs NOTIFY layoutChanged)
    Q_PROPERTY(QVariant generalSettings READ qmlGeneralSettings WRITE setQmlGeneralSettings NOTIFY layoutChanged)
    Q_PROPERTY(int arrayPosition READ arrayPosition WRITE setArrayPosition NOTIFY layoutChanged)
    Q_PROPERTY(QStringList topRow READ topRow NOTIFY layoutChanged)
    Q_PROPERTY(QStringList bottomRow READ bottomRow NOTIFY layoutChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY layoutChanged)
    Q_PROPERTY(double width READ width NOTIFY layoutChanged)
    Q_PROPERTY(double height READ height NOTIFY layoutChanged)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY layoutChanged)
    Q_PROPERTY(double contentPadding READ contentPadding NOTIFY layoutChanged)
    Q_PROPERTY(bool glass READ glass NOTIFY layoutChanged)
    Q_PROPERTY(bool preferRoundButtons READ preferRoundButtons NOTIFY layoutChanged)
public:
    // Made by QML: the shared manager, the installed scheduler and haptic.
    explicit ShortcutsWidgetModel(QObject* parent = nullptr);
    // A null scheduler, inner path or haptic only skips its own step in chooseShortcuts().
    ShortcutsWidgetModel(ShortcutsManager* manager, Scheduler* scheduler, SettingsInnerPath* innerPath,
                         std::function<void()> haptic, QObject* parent = nullptr);

    ShortcutsManager* manager() const { return manager_; }
    void setManager(ShortcutsManager* manager);
    const ShortcutsWidgetSettings& prefs() const { return in_.prefs; }
    void setPrefs(const ShortcutsWidgetSettings& prefs);
    QVariant qmlPrefs() const { return in_.qmlPrefs(); }
    // Size, button width and the chosen names all feed the rows, hence relayout() here and a bare
    // signal for the general settings.
    void setQmlPrefs(const QVariant& prefs) { if (in_.setQmlPrefs(prefs)) relayout(); }
    void setGeneral(const GeneralSettings& general);
    QVariant qmlGeneralSettings() const { return in_.qmlGeneral(); }
    void setQmlGeneralSettings(const QVariant& general) { if (in_.setQmlGeneral(general)) Q_EMIT layoutChanged(); }
    int arrayPosition() const { return int(in_.position); }
    void setArrayPosition(int position);

    QStringList topRow() const { return top_; }
    QStringList bottomRow() const { return bottom_; }
    bool showsEmptyState() const { return showsEmptyState_; }
    double width() const;
    double height() const;
    // Two rows with one gap of 8 between them: a height of 160 gives rows of 76.
    double rowHeight() const { return (height() - 8.0) / 2.0; }
    double contentPadding() const { return in_.general.effectiveContentPadding(); }
    bool glass() const { return in_.general.transluscent; }
    bool preferRoundButtons() const { return in_.general.preferRoundButtons; }

    // {topLeft, topRight, bottomLeft, bottomRight} of button `index` of `count`.
    Q_INVOKABLE QVariantMap corners(bool bottomRow, int index, int count) const;
    Q_INVOKABLE void appeared();
    // Returns without waiting for the application to start; the outcome comes through the
    // manager's runFinished and errorText.
    Q_INVOKABLE void press(const QString& name);
    // Haptic, the Nook pane's second tab, then (next turn) openSettingsRequested("nook").
    Q_INVOKABLE void chooseShortcuts();

Q_SIGNALS:
    void layoutChanged();
    void openSettingsRequested(const QString& pane);

private:
    void relayout();

    // QPointers turn null when their object is destroyed, so the methods test them before use.
    QPointer<ShortcutsManager> manager_;
    QPointer<Scheduler> scheduler_;
    // A raw pointer with no such reset: the object must outlive the model.
    SettingsInnerPath* innerPath_ = nullptr;
    std::function<void()> haptic_;
    WidgetInputs<ShortcutsWidgetSettings> in_;
    QStringList top_;
    QStringList bottom_;
    bool showsEmptyState_ = true;
    // Kept so that setManager() can drop the old manager's signal; otherwise its listings would
    // still trigger relayouts here.
    QMetaObject::Connection listingWatch_;
};

} // namespace tarvik
