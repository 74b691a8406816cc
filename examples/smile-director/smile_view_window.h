#pragma once

#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_random.h"
#include "viewer_seam.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QRasterWindow>

#include <memory>

// Steps a director on each frame and draws its feature outlines flat: offset, roll, scale,
// opacity and glow from the pose; the head's turn and nod as a squeeze.
class SmileViewWindow final : public QRasterWindow {
public:
    enum class Entrance { first, again, reduced };
    explicit SmileViewWindow(tarvik::SmileRandom& random);

    void restart(Entrance entrance);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    double unitsToPixels() const;
    tarvik::SmileVec2 toFace(QPointF windowPoint) const;

    tarvik::SmileRandom& random_;
    ViewerSeam seam_;
    std::unique_ptr<tarvik::SmileDirector> director_;
    tarvik::SmilePose pose_;
    QElapsedTimer clock_;
    qint64 lastFrameNs_ = -1;
    std::optional<QPointF> pointer_;
    QPointF lastClickAt_;
    qint64 lastClickMs_ = -1;
    int clicks_ = 0;
};
