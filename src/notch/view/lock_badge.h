#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

// How the lock badge looks: engaged (locked or typing) it shows plainly; otherwise only
// inside a spotlight at the pointer, and nothing at all when the pointer is away.
struct LockBadgeLook {
    bool blue = false;           // else "nonShockingWhite"
    double glyphOpacity = 0.5;
    bool masked = true;          // hidden but for the spotlight
    bool spotlight = false;      // the 72 pt spotlight at the pointer
    double glassBackground = 0.0;
    double classicCentre = 0.0;  // radial glow of the classic background
    double classicRim = 0.0;
    double ring = 0.0;
    double inset = 0.0;
    double brightness = 0.0;
    double pressScale = 1.0;
    bool operator==(const LockBadgeLook&) const = default;
};
LockBadgeLook lockBadgeLook(bool engaged, bool hovered, bool pressing, bool glass);

// The lock badge of the open notch: whether the padlock or the keyboard shows, whether the
// padlock plays a change, and what a click does.
class LockBadge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its panel")
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool typing READ typing NOTIFY typingChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY lookChanged)
    Q_PROPERTY(bool pressing READ pressing WRITE setPressing NOTIFY lookChanged)
    Q_PROPERTY(bool glass READ glass WRITE setGlass NOTIFY lookChanged)
    Q_PROPERTY(bool showKeyboardIcon READ showKeyboardIcon NOTIFY showKeyboardIconChanged)
    // The last glyph switch springs (else it was instant).
    Q_PROPERTY(bool glyphSwitchAnimated READ glyphSwitchAnimated NOTIFY showKeyboardIconChanged)
    Q_PROPERTY(bool animateLock READ animateLock NOTIFY animateLockChanged)
    // Counts lock changes: each starts the padlock's play from the old pose to the new.
    Q_PROPERTY(int lockPlays READ lockPlays NOTIFY animateLockChanged)
    Q_PROPERTY(bool engaged READ engaged NOTIFY lookChanged)
    Q_PROPERTY(bool blue READ blue NOTIFY lookChanged)
    Q_PROPERTY(double glyphOpacity READ glyphOpacity NOTIFY lookChanged)
    Q_PROPERTY(bool masked READ masked NOTIFY lookChanged)
    Q_PROPERTY(double glassBackground READ glassBackground NOTIFY lookChanged)
    Q_PROPERTY(double classicCentre READ classicCentre NOTIFY lookChanged)
    Q_PROPERTY(double classicRim READ classicRim NOTIFY lookChanged)
    Q_PROPERTY(double ring READ ring NOTIFY lookChanged)
    Q_PROPERTY(double inset READ inset NOTIFY lookChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY lookChanged)
    Q_PROPERTY(double pressScale READ pressScale NOTIFY lookChanged)
public:
    struct Actions {
        std::function<void()> resignFirstResponder;
        std::function<void()> toggleLock; // none: a click while not typing does nothing
    };
    LockBadge(Scheduler& scheduler, Actions actions, QObject* parent = nullptr);

    bool locked() const { return locked_; }
    bool typing() const { return typing_; }
    // The first values set are where the badge starts: no play, no glyph switch.
    void setLocked(bool locked);
    void setTyping(bool typing);
    bool hovered() const { return hovered_; }
    void setHovered(bool on);
    bool pressing() const { return pressing_; }
    void setPressing(bool on);
    bool glass() const { return glass_; }
    void setGlass(bool on);

    bool showKeyboardIcon() const { return showKeyboardIcon_; }
    bool glyphSwitchAnimated() const { return glyphSwitchAnimated_; }
    bool animateLock() const { return animateLock_; }
    int lockPlays() const { return lockPlays_; }
    bool engaged() const { return locked_ || typing_; }
    LockBadgeLook look() const { return lockBadgeLook(engaged(), hovered_, pressing_, glass_); }
    bool blue() const { return look().blue; }
    double glyphOpacity() const { return look().glyphOpacity; }
    bool masked() const { return look().masked; }
    double glassBackground() const { return look().glassBackground; }
    double classicCentre() const { return look().classicCentre; }
    double classicRim() const { return look().classicRim; }
    double ring() const { return look().ring; }
    double inset() const { return look().inset; }
    double brightness() const { return look().brightness; }
    double pressScale() const { return look().pressScale; }

    // While typing a click only ends the editing; otherwise it flips the lock.
    Q_INVOKABLE void click();
    // The padlock's play ended; an interrupted one keeps playing state.
    Q_INVOKABLE void lockPlayEnded(bool completed);

Q_SIGNALS:
    void lockedChanged();
    void typingChanged();
    void lookChanged();
    void showKeyboardIconChanged();
    void animateLockChanged();

private:
    void setAnimateLock(bool on);

    Scheduler& scheduler_;
    Actions actions_;
    bool locked_ = false;
    bool typing_ = false;
    bool lockedSeen_ = false;
    bool typingSeen_ = false;
    bool hovered_ = false;
    bool pressing_ = false;
    bool glass_ = true;
    bool showKeyboardIcon_ = false;
    bool glyphSwitchAnimated_ = false;
    bool animateLock_ = false;
    int lockPlays_ = 0;
    Scheduler::Handle timer_ = Scheduler::kNoHandle;
};

} // namespace tarvik
