#pragma once

#include "ui-kit/motion/animation_spec.h"
#include "ui-kit/motion/animation_transaction.h"

#include <QAbstractListModel>
#include <QEasingCurve>
#include <QHash>
#include <QUuid>

#include <functional>
#include <vector>

namespace tarvik {

class TrayFile;

// The spring files arrive in and leave in.
inline constexpr Spring kTrayFilesSpring{0.5, 1.0};

// One entry of the tray page: a single file or a stack at its first file's place.
struct TrayItem {
    QUuid key; // the file's id for a single file, the stack id for a stack
    bool isStack = false;
    std::vector<TrayFile*> files; // one for a single file
    QString name;                 // a stack's label
};

// The tray page's entries, derived from the files. Updates arrive as row inserts and
// removals, so a change never rebuilds every tile. Each update carries the animation it
// was made in, announced just before its rows change, so the view's add and remove
// transitions run it (none: the rows come and go at once).
class TrayItemsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(tarvik::AnimationSpec lastAnimation READ lastAnimation NOTIFY lastAnimationChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, IsStackRole, FileRole, FilesRole, NameRole, CountRole };

    using QAbstractListModel::QAbstractListModel;

    // With `known`, a stack whose files are unchanged keeps its label.
    static std::vector<TrayItem> derive(const std::vector<TrayFile*>& files,
                                        const std::vector<TrayItem>* known = nullptr);
    // `relabel` after files were renamed: stack labels are made afresh.
    void update(const std::vector<TrayFile*>& files, bool relabel = false);
    const std::vector<TrayItem>& items() const { return items_; }

    // Makes the updates of `changes` inside `animation`.
    void withAnimation(const AnimationSpec& animation, const std::function<void()>& changes)
    {
        animation_.run(animation, changes);
    }
    const AnimationSpec& lastAnimation() const { return animation_.latest(); }
    // The files' spring as a QML transition follows it: progress over its settling time.
    Q_INVOKABLE QEasingCurve filesEasing() const;
    Q_INVOKABLE int filesDuration() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void lastAnimationChanged();

private:
    std::vector<TrayItem> items_;
    std::vector<TrayFile*> files_; // as last derived
    AnimationTransaction<AnimationSpec> animation_;
};

} // namespace tarvik
