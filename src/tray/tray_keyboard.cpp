/*
 * Turns key presses in the tray's windows into selection changes, renames, copies, pastes and
 * removals, and applies clicks to the same selection. A press caught by the key filter is mapped
 * from its keycode to a tray key, then goes to the rename handler while a file is being renamed,
 * otherwise to the general one. The selection, the range's anchor and its moving end live in Tray,
 * the last two as indices, so clicks and arrow keys can continue each other's ranges. The
 * handler's answer becomes the filter's: true keeps the key from the window.
 */
#include "tray_keyboard.h"

#include "tray.h"
#include "tray_file.h"

#include <QKeyEvent>

#include <algorithm>
#include <functional>

namespace tarvik {

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

// Position 30 arrives as 38 and gives `a`. On an AZERTY keyboard that is the key printed Q, so
// Control with Q selects all there.
std::optional<TrayShortcutKey> trayShortcutKey(quint32 nativeScanCode)
{
    // X keycodes are the kernel's key positions plus 8.
    switch (nativeScanCode) {
    case 38: return TrayShortcutKey::a;
    case 54: return TrayShortcutKey::c;
    case 55: return TrayShortcutKey::v;
    case 65: return TrayShortcutKey::space;
    case 36: return TrayShortcutKey::returnKey;
    case 9: return TrayShortcutKey::escape;
    case 22: return TrayShortcutKey::deleteKey;
    case 113: return TrayShortcutKey::left;
    case 114: return TrayShortcutKey::right;
    default: return std::nullopt;
    }
}

// A local monitor: sees the key events of the program's windows before they do, and
// keeps one from them when its handler says so. Removed when destroyed.
class TrayKeyboard::Monitor : public QObject {
public:
    Monitor(QObject* source, std::function<bool(QObject*, QKeyEvent*)> handler) : handler_(std::move(handler))
    {
        source->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window hands key events on to its items: only the window's own delivery counts.
        if (!watched->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        return handler_(watched, static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> handler_;
};

TrayKeyboard::TrayKeyboard(Tray& tray, QObject* keyEvents, QObject* parent)
    : QObject(parent), tray_(tray), keyEvents_(keyEvents)
{
}

// Defaulted here because the unique_ptr members need the complete Monitor, which the header only
// declares.
TrayKeyboard::~TrayKeyboard() = default;

void TrayKeyboard::startFlagsChangedMonitor()
{
    // A second call keeps the running monitor, so this may be called for each page shown.
    if (flagsMonitor_ || !keyEvents_)
        return;
    flagsMonitor_ = std::make_unique<Monitor>(keyEvents_, [this](QObject*, QKeyEvent* event) {
        // Qt reports the modifiers as they stand just after the event, so releasing Shift already
        // drops it from the stored flags.
        if (isModifierKey(event->key()))
            pressed_ = event->modifiers();
        return false;
    });
}

void TrayKeyboard::startKeyDownMonitor()
{
    // Local keys need no permission here: the monitor sees only what our windows receive.
    if (keyDownMonitor_ || !keyEvents_)
        return;
    keyDownMonitor_ = std::make_unique<Monitor>(keyEvents_, [this](QObject* window, QKeyEvent* event) {
        // Only keys typed into a panel that shows a tray page: other windows and panels
        // keep theirs.
        if (event->type() != QEvent::KeyPress || !tray_.showsPageIn(window))
            return false;
        const auto key = trayShortcutKey(event->nativeScanCode());
        if (!key)
            return false;
        // A key the rename handler declines goes on to the window: Control+A while a name is typed
        // never reaches selectAll.
        return tray_.editingFile() ? handleRenameKey(*key) : handleKey(*key, event->modifiers());
    });
}

void TrayKeyboard::stopMonitors()
{
    flagsMonitor_.reset();
    keyDownMonitor_.reset();
}

bool TrayKeyboard::handleKey(TrayShortcutKey key, Qt::KeyboardModifiers modifiers)
{
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case TrayShortcutKey::a:
        if (command)
            selectAll();
        return command;
    // Unlike select-all and paste, which are consumed whenever Control is held, copy is consumed
    // only when copySelection returns true.
    case TrayShortcutKey::c:
        return command && tray_.copySelection();
    case TrayShortcutKey::v:
        if (command)
            tray_.paste();
        return command;
    case TrayShortcutKey::space:
        return previewToggle && previewToggle();
    case TrayShortcutKey::returnKey:
        // A rename needs exactly one selected file and starts from its present name. With none or
        // several, Return is still consumed but changes nothing.
        if (tray_.selectedFiles().size() == 1) {
            TrayFile* file = tray_.selectedFiles().front();
            tray_.setEditing(file, file->name());
        }
        return true;
    case TrayShortcutKey::escape:
        return false;
    case TrayShortcutKey::deleteKey:
        tray_.withAnimation(Tray::filesSpring(), [this] { tray_.remove(nullptr); });
        return true;
    case TrayShortcutKey::left:
    case TrayShortcutKey::right: {
        const int step = key == TrayShortcutKey::left ? -1 : 1;
        // Control travels on into moveSelection, so Control with an arrow adds or drops the
        // neighbouring file instead of replacing the selection.
        if (modifiers.testFlag(Qt::ShiftModifier))
            extendSelection(step);
        else
            moveSelection(step, modifiers);
        return true;
    }
    }
    return false;
}

bool TrayKeyboard::handleRenameKey(TrayShortcutKey key)
{
    if (tray_.selectedFiles().size() != 1)
        return false;
    if (key == TrayShortcutKey::escape) {
        tray_.endEditing();
        return true;
    }
    if (key == TrayShortcutKey::returnKey) {
        // The typed name is read before endEditing clears it. If the file has gone meanwhile, only
        // the rename state is ended.
        if (TrayFile* file = tray_.editingFile())
            file->rename(tray_.editingName());
        tray_.endEditing();
        return true;
    }
    return false;
}

// Matches with isSameFile, not by pointer. Gives the form in which Tray stores the anchor and the
// range's end; none when the tray does not hold the file.
std::optional<int> TrayKeyboard::position(const TrayFile* file) const
{
    const auto& files = tray_.files();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i]->isSameFile(*file))
            return int(i);
    return std::nullopt;
}

// Both ends are included and must be valid indices into the tray's files. They may come in either
// order: 4 and 2 select files 2, 3 and 4, in tray order. Anchor and range end are left to the
// caller.
void TrayKeyboard::selectRange(int from, int to)
{
    const auto& files = tray_.files();
    QList<TrayFile*> range;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        range.append(files[std::size_t(i)]);
    tray_.setSelectedFiles(std::move(range));
}

void TrayKeyboard::select(TrayFile* file, Qt::KeyboardModifiers modifiers)
{
    if (!file) {
        tray_.setSelectedFiles({});
        tray_.setBaseFileIndex(std::nullopt);
        tray_.setLastSelectedIndex(std::nullopt);
        return;
    }
    const std::optional<int> at = position(file);
    const std::optional<int> anchor = tray_.baseFileIndex();
    const int count = int(tray_.files().size());
    // The anchor stays put, so repeated Shift clicks pivot on it: with anchor 2, a click on 5
    // selects 2 to 5, and one on 0 then selects 0 to 2. An anchor past the end of a shortened file
    // list is not used; the click then counts as a plain one. Shift wins when Control is held too.
    if (modifiers.testFlag(Qt::ShiftModifier) && anchor && *anchor < count && at) {
        selectRange(*at, *anchor);
        tray_.setLastSelectedIndex(at);
    } else if (!modifiers.testFlag(Qt::ShiftModifier) && modifiers.testFlag(Qt::ControlModifier)) {
        QList<TrayFile*> selection = tray_.selectedFiles();
        const auto same = std::find_if(selection.begin(), selection.end(),
                                       [file](const TrayFile* s) { return s->isSameFile(*file); });
        if (same != selection.end())
            selection.erase(same);
        else
            selection.append(file);
        tray_.setSelectedFiles(std::move(selection));
        // The toggled file becomes the anchor even when it was just dropped, so a following Shift
        // click ranges from it.
        tray_.setBaseFileIndex(at);
        tray_.setLastSelectedIndex(at);
    } else {
        tray_.setSelectedFiles({file});
        tray_.setBaseFileIndex(at);
        tray_.setLastSelectedIndex(at);
    }
    // A rename under way is abandoned.
    tray_.endEditing();
}

// Leaves the anchor at the first file and the moving end at the last, so Shift with Left shrinks
// from the end: of 5 files, 0 to 3 remain.
void TrayKeyboard::selectAll()
{
    const auto& files = tray_.files();
    tray_.setSelectedFiles(QList<TrayFile*>(files.begin(), files.end()));
    tray_.setBaseFileIndex(0);
    tray_.setLastSelectedIndex(int(files.size()) - 1);
}

void TrayKeyboard::moveSelection(int step, Qt::KeyboardModifiers modifiers)
{
    const int count = int(tray_.files().size());
    if (count == 0)
        return;
    const QList<TrayFile*>& selection = tray_.selectedFiles();
    // The step starts from the last entry of the selection list, which after a range is its
    // highest index. Clamping stops at the ends without wrapping: from index 4 of 5 files, Right
    // selects index 4 again.
    const int current = selection.isEmpty() ? 0 : position(selection.back()).value_or(0);
    select(tray_.files()[std::size_t(std::clamp(current + step, 0, count - 1))], modifiers);
}

void TrayKeyboard::extendSelection(int step)
{
    const int count = int(tray_.files().size());
    if (count == 0)
        return;
    const QList<TrayFile*>& selection = tray_.selectedFiles();
    // The moving end may be unset while files are selected; it is then taken from the last
    // selected file. If that file is not in the tray, the end stays unset and the method returns
    // below.
    if (!selection.isEmpty() && !tray_.lastSelectedIndex())
        tray_.setLastSelectedIndex(position(selection.back()));
    if (selection.isEmpty()) {
        tray_.setLastSelectedIndex(0);
        tray_.setSelectedFiles({tray_.files().front()});
    }
    const std::optional<int> last = tray_.lastSelectedIndex();
    if (!last)
        return;
    const int next = std::clamp(*last + step, 0, count - 1);
    tray_.setLastSelectedIndex(next);
    // Without an anchor, the end's place before this step becomes it. From 2, Right selects 2 to
    // 3, Left goes back to 2 alone, and another Left selects 1 to 2.
    if (!tray_.baseFileIndex())
        tray_.setBaseFileIndex(*last);
    // The anchor may lie past the end of a shortened file list; indexing with it would read out of
    // bounds, so the selection then stays as it is.
    if (*tray_.baseFileIndex() < count)
        selectRange(next, *tray_.baseFileIndex());
}

} // namespace tarvik
