/*
 * Turns the settings, the widget's position and the manager's names into the two button rows and
 * their shapes. Changes that can move buttons go through relayout(), which recomputes the rows and
 * signals only when they differ; general settings and position signal directly. User actions go
 * the other way: a press or an appearance is passed to the manager, while choosing shortcuts
 * switches the settings tab and then asks for the settings to open.
 */
#include "shortcuts_widget_model.h"

#include "platform/scheduler.h"
#include "settings-model/settings_inner_path.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_layout.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"

namespace tarvik {

ShortcutsWidgetModel::ShortcutsWidgetModel(QObject* parent)
    : ShortcutsWidgetModel(&ShortcutsManager::shared(), defaultWidgetScheduler(), &SettingsInnerPath::shared(),
                           defaultWidgetHaptic(), parent)
{
}

ShortcutsWidgetModel::ShortcutsWidgetModel(ShortcutsManager* manager, Scheduler* scheduler,
                                           SettingsInnerPath* innerPath, std::function<void()> haptic, QObject* parent)
    : QObject(parent), scheduler_(scheduler), innerPath_(innerPath), haptic_(std::move(haptic))
{
    setManager(manager);
}

void ShortcutsWidgetModel::setManager(ShortcutsManager* manager)
{
    if (manager_ == manager)
        return;
    QObject::disconnect(listingWatch_);
    manager_ = manager;
    // The signal fires at a listing's start too; the rows are normally unchanged then, so
    // relayout() stays silent.
    if (manager_) {
        // isLoaded and the names are published in one turn; one relayout after each.
        listingWatch_ = connect(manager_, &ShortcutsManager::isLoadingChanged, this, &ShortcutsWidgetModel::relayout);
    }
    relayout();
}

void ShortcutsWidgetModel::setPrefs(const ShortcutsWidgetSettings& prefs)
{
    if (in_.setPrefs(prefs))
        relayout();
}

void ShortcutsWidgetModel::setGeneral(const GeneralSettings& general)
{
    // The rows do not depend on these settings, so relayout() would find no difference and not
    // signal.
    if (in_.setGeneral(general))
        Q_EMIT layoutChanged();
}

void ShortcutsWidgetModel::setArrayPosition(int position)
{
    if (in_.setPosition(position))
        Q_EMIT layoutChanged();
}

double ShortcutsWidgetModel::width() const { return double(in_.prefs.size.width.value) * NookGrid::kPointsPerCell; }
double ShortcutsWidgetModel::height() const { return double(in_.prefs.size.height.value) * NookGrid::kPointsPerCell; }

void ShortcutsWidgetModel::relayout()
{
    // Without a manager loaded is false, and visibleNames() then lets every chosen name through.
    const bool loaded = manager_ && manager_->isLoaded();
    const QStringList library = manager_ ? manager_->shortcuts() : QStringList();
    const QStringList visible = shortcuts_layout::visibleNames(in_.prefs.shortcutsToDisplay, loaded, library);
    const auto g = shortcuts_layout::grid(visible, shortcuts_layout::columns(in_.prefs.size, in_.prefs.shortcutButtonWidth));
    if (g.top == top_ && g.bottom == bottom_ && g.showsEmptyState == showsEmptyState_)
        return;
    top_ = g.top;
    bottom_ = g.bottom;
    showsEmptyState_ = g.showsEmptyState;
    Q_EMIT layoutChanged();
}

QVariantMap ShortcutsWidgetModel::corners(bool bottomRow, int index, int count) const
{
    const auto c = shortcuts_layout::buttonCorners(shortcuts_layout::roundCorner(bottomRow, in_.position, index, count),
                                                   contentPadding(), in_.general.preferRoundButtons, rowHeight());
    return {{QStringLiteral("topLeft"), c.topLeft},
            {QStringLiteral("topRight"), c.topRight},
            {QStringLiteral("bottomLeft"), c.bottomLeft},
            {QStringLiteral("bottomRight"), c.bottomRight}};
}

void ShortcutsWidgetModel::appeared()
{
    // Unforced, so several widgets appearing within refreshInterval of a start share one listing.
    if (manager_)
        manager_->refresh(false);
}

void ShortcutsWidgetModel::press(const QString& name)
{
    if (manager_)
        manager_->run(name);
}

void ShortcutsWidgetModel::chooseShortcuts()
{
    if (haptic_)
        haptic_();
    if (innerPath_)
        innerPath_->setTabIndex(1);
    // A zero delay leaves the signal to the scheduler, with the tab already switched by the time
    // it goes out.
    if (scheduler_)
        scheduler_->after(0, this, [this] { Q_EMIT openSettingsRequested(QStringLiteral("nook")); });
}

} // namespace tarvik
