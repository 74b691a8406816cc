#pragma once

#include "platform/drag_pasteboard.h"

#include <cstdint>

class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

namespace tarvik::x11 {

// Another program's drag begins by taking the XdndSelection; XFixes tells us of each new
// owner on a connection of our own, so nothing is asked while no drag begins. Whether the
// drag carries file URLs is asked once per drag: its announced types first, then its
// URI list, which the dragging program hands over while the drag lasts.
class X11DragPasteboard final : public DragPasteboard {
    Q_OBJECT
public:
    explicit X11DragPasteboard(QObject* parent = nullptr);
    ~X11DragPasteboard() override;

    bool available() override;
    int changeCount() const override { return changeCount_; }
    std::optional<bool> holdsFileUrls() const override { return asking_ ? std::nullopt : std::optional<bool>(files_); }

    // How long a dragging program may take to hand over its URI list; one that does not
    // answer (hung, or gone mid-drag) carries no files.
    static constexpr int kAnswerTimeoutMs = 1000;

private:
    bool openConnection();
    void readEvents();
    void handle(const void* event);
    void ownerChanged(uint32_t owner);
    void uriListArrived(uint32_t property);
    void answer(bool files);
    bool isOurs(uint32_t window) const;

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* answerTimer_ = nullptr;
    bool failed_ = false;
    uint8_t xfixesFirstEvent_ = 0;
    uint32_t requestor_ = 0;
    uint32_t selection_ = 0;
    uint32_t uriList_ = 0;
    uint32_t typeList_ = 0;
    uint32_t property_ = 0;
    uint32_t incr_ = 0;
    uint32_t ownBase_ = 0; // resource ids of Qt's connection: our own windows
    uint32_t ownMask_ = 0;
    bool asking_ = false;
    bool files_ = false;
    bool announcesUris_ = false; // the source's type list names URI lists
    int changeCount_ = 0;
};

} // namespace tarvik::x11
