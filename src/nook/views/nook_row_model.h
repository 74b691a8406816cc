#pragma once

#include "nook/nook_rules.h"
#include "ui-kit/motion/animation_spec.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

class WidgetEditSession;

// The Nook's row as a keyed list: widgets by kind, and a dragged widget's placeholder.
// Changes are applied as inserts, removals and moves, so a widget's view (a camera, an
// editor) lives on through a reorder. Each change keeps the animation it was made in, for
// the row to move its items with.
class NookRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList enabledWidgets READ enabledWidgets WRITE setEnabledWidgets NOTIFY enabledWidgetsChanged)
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(bool showDividers READ showDividers WRITE setShowDividers NOTIFY showDividersChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, WidgetRole, PlaceholderRole, PositionRole, CollapsedRole, DividerRole,
                RemovalPreviewRole };

    explicit NookRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList enabledWidgets() const { return enabledWidgets_; }
    void setEnabledWidgets(const QStringList& list);
    QObject* session() const;
    void setSession(QObject* session);
    bool editing() const { return editing_; }
    void setEditing(bool editing);
    bool showDividers() const { return showDividers_; }
    void setShowDividers(bool show);
    bool empty() const { return rows_.empty(); }

    struct Row {
        nook::LayoutItem item;
        int position = 3;
        bool collapsed = false;
        bool divider = false;
        bool removalPreview = false;
        bool operator==(const Row&) const = default;
    };
    // What the row shows for these inputs.
    static std::vector<Row> rowsFor(const std::vector<NookWidget>& base, const WidgetEditSession* session,
                                    bool showDividers);
    const std::vector<Row>& rows() const { return rows_; }
    // The animation of the latest change, read before its notifications: the session's for
    // a drag's changes, a 0.5 s spring for a new stored order (none while a drop on the
    // placeholder is committed), none otherwise.
    const AnimationSpec& lastAnimation() const { return lastAnimation_; }
    static AnimationSpec storedOrderAnimation() { return AnimationSpec::of({0.5, 1.0}); }

Q_SIGNALS:
    void enabledWidgetsChanged();
    void sessionChanged();
    void editingChanged();
    void showDividersChanged();
    void emptyChanged();

private:
    void rebuild(const AnimationSpec& animation = {});
    void apply(const std::vector<Row>& next, const AnimationSpec& animation);

    QStringList enabledWidgets_;
    QPointer<WidgetEditSession> session_;
    bool editing_ = false;
    bool showDividers_ = true;
    std::vector<Row> rows_;
    AnimationSpec lastAnimation_;
    bool takingStoredOrder_ = false;
    // A change asked for while the row is being changed, made once that change is done.
    bool applying_ = false;
    std::optional<AnimationSpec> changeAgain_;
};

} // namespace tarvik
