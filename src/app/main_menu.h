#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

namespace tarvik {

// The main menu's items. Without a global menu bar, the program's own windows take
// their key shortcuts from this list.
struct MainMenuItem {
    QString title;
    QString action;
    QKeySequence shortcut;
};

const std::vector<MainMenuItem>& mainMenuItems();

} // namespace tarvik
