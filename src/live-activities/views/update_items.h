#pragma once

#include <QObject>
#include <QPointF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

class ActiveLiveActivitiesManager;
class TarvikState;
class WelkorManager;

// The click of either update item: an available updater is asked for one check, and
// the update activity, and only it, is lowered.
void beginUpdate(const WelkorManager* welkorManager, ActiveLiveActivitiesManager& activities);

// The update button's animation: it plays once on each entry from rest, and rests on its
// first frame again only after a run that reached its end.
class UpdateButtonPlayback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
public:
    using QObject::QObject;

    bool playing() const { return playing_; }
    bool hovered() const { return hovered_; }

    Q_INVOKABLE void setHover(bool hovering);
    Q_INVOKABLE void finished(bool completed);
    // Starts a run of a fresh, loaded player that did not play on its own. The player
    // draws no further once rewound to a frame its drawing thread has already drawn
    // ahead, as a rewind to the first frame is whenever that thread gets there first (a
    // busy machine); the still player showed the first frame, so a run starts on the next.
    Q_INVOKABLE void startRun(QObject* player) const;

Q_SIGNALS:
    void playingChanged();
    void hoveredChanged();

private:
    bool playing_ = false;
    bool hovered_ = false;
};

// Hovering the update icon: with quick peeks on, entering shows the update notice and
// leaving clears whatever notices are shown; with them off, nothing.
void updateIconHovered(TarvikState& state, bool hovering, bool enableQuickPeek);

// Whether the first shown quick peek hangs from `anchor` (the QML form of the notch
// state's quick-peek list).
bool firstPeekAnchoredAt(const QVariant& quickPeeks, QPointF anchor);

} // namespace tarvik
