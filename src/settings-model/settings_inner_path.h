#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

namespace tarvik {

// The inner tab that the next settings pane with inner tabs opens on; the pane takes a
// present value and clears it. Writing the value it holds notifies nobody.
class SettingsInnerPath : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant tabIndex READ qmlTabIndex NOTIFY tabIndexChanged)
public:
    using QObject::QObject;
    static SettingsInnerPath& shared();

    std::optional<int> tabIndex() const { return tabIndex_; }
    void setTabIndex(std::optional<int> index)
    {
        if (tabIndex_ == index)
            return;
        tabIndex_ = index;
        Q_EMIT tabIndexChanged();
    }
    // Undefined for none.
    QVariant qmlTabIndex() const { return tabIndex_ ? QVariant(*tabIndex_) : QVariant(); }

Q_SIGNALS:
    void tabIndexChanged();

private:
    std::optional<int> tabIndex_;
};

} // namespace tarvik
