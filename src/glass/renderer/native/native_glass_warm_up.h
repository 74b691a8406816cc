#pragma once

#include "platform/scheduler.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// Makes the pipelines our glass draws with in its window before the notch first opens. A
// software rasteriser compiles each pipeline, and a variant of it per kind of target, on its
// first draw: left to the first opening, that holds one frame of it for most of a second.
// Once the window has drawn no frame for a while, this draws the glass's three kinds of quad
// once, for one contour field, with the window's own textures, into the window and into its
// capture of what lies beneath glass (made and rendered then rather than at the opening),
// beyond the window's edge so nothing shows; the next frame removes it. Once per window, only
// where our GPU glass runs; glass drawn there already (a closed notch may rest on glass)
// leaves it less to do.
class NativeGlassWarmUp : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Whether glass may soon show in this window (the caller's look and settings).
    Q_PROPERTY(bool wanted READ wanted WRITE setWanted NOTIFY wantedChanged)

public:
    // How long the window draws no frame before the warm-up draws its own.
    static constexpr double kQuietSeconds = 1.0;

    explicit NativeGlassWarmUp(QQuickItem* parent = nullptr);
    ~NativeGlassWarmUp() override;

    bool wanted() const { return wanted_; }
    void setWanted(bool wanted);
    // The window's pipelines have been made, here or by another warm-up in the window.
    bool done() const { return stage_ == Stage::done; }
    // How many times it has drawn (once at most).
    int draws() const { return draws_; }

Q_SIGNALS:
    void wantedChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    enum class Stage { idle, waiting, drawing, removing, done };

    // Waits for the window to stand still, or stops waiting when it is no longer wanted.
    void follow();
    void stopWaiting();
    void arm();
    void quiet();
    void finish();
    bool shownInWindow() const;

    bool wanted_ = false;
    Stage stage_ = Stage::idle; // written on the render thread only while the GUI thread waits
    int draws_ = 0;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frames_;
    QPointer<Scheduler> clock_;
    Scheduler::Handle settle_ = Scheduler::kNoHandle;
};

} // namespace tarvik
