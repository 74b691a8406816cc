/*
 * Holds the fixed table of window and editing commands, each with a title, an action name and a
 * key shortcut. The table is built on the first call and then handed out by const reference, so
 * all callers share one copy.
 */
#include "main_menu.h"

namespace tarvik {

const std::vector<MainMenuItem>& mainMenuItems()
{
    // Command maps to Control here.
    static const std::vector<MainMenuItem> items{
        {QStringLiteral("Close Window"), QStringLiteral("performClose:"), QKeySequence(Qt::CTRL | Qt::Key_W)},
        {QStringLiteral("Undo"), QStringLiteral("undo:"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {QStringLiteral("Redo"), QStringLiteral("redo:"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {QStringLiteral("Cut"), QStringLiteral("cut:"), QKeySequence(Qt::CTRL | Qt::Key_X)},
        {QStringLiteral("Copy"), QStringLiteral("copy:"), QKeySequence(Qt::CTRL | Qt::Key_C)},
        {QStringLiteral("Paste"), QStringLiteral("paste:"), QKeySequence(Qt::CTRL | Qt::Key_V)},
        {QStringLiteral("Select All"), QStringLiteral("selectAll:"), QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    return items;
}

} // namespace tarvik
