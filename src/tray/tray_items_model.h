#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QUuid>

#include <vector>

namespace tarvik {

class TrayFile;

// One entry of the tray page: a single file or a stack at its first file's place.
struct TrayItem {
    QUuid key; // the file's id for a single file, the stack id for a stack
    bool isStack = false;
    std::vector<TrayFile*> files; // one for a single file
    QString name;                 // a stack's label
};

// The tray page's entries, derived from the files. Updates arrive as row inserts and
// removals, so a change never rebuilds every tile.
class TrayItemsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, IsStackRole, FileRole, FilesRole, NameRole, CountRole };

    using QAbstractListModel::QAbstractListModel;

    // With `known`, a stack whose files are unchanged keeps its label.
    static std::vector<TrayItem> derive(const std::vector<TrayFile*>& files,
                                        const std::vector<TrayItem>* known = nullptr);
    // `relabel` after files were renamed: stack labels are made afresh.
    void update(const std::vector<TrayFile*>& files, bool relabel = false);
    const std::vector<TrayItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<TrayItem> items_;
    std::vector<TrayFile*> files_; // as last derived
};

} // namespace tarvik
