#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// Where the creator's pill stands over the three wheels of a wheel area `areaWidth` wide:
// on the focused column at rest, following the pointer inside the wheel band, snapping
// onto a column within 13.5 pt of its centre (which focuses that wheel) and leaning
// softly toward the pointer in between.
class PillMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY geometryChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY geometryChanged)
    Q_PROPERTY(int focusedWheel READ focusedWheel WRITE setFocusedWheel NOTIFY focusedWheelChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY geometryChanged)
    Q_PROPERTY(double restWidth READ restWidth NOTIFY geometryChanged)
    Q_PROPERTY(double pillWidth READ pillWidth NOTIFY geometryChanged)
    Q_PROPERTY(double pillX READ pillX NOTIFY pillXChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
public:
    static constexpr double kGap = 5.0;
    static constexpr double kSnap = 13.5;
    static constexpr double kBand = 48.0;

    using QObject::QObject;

    double areaWidth() const { return width_; }
    void setAreaWidth(double w);
    double areaHeight() const { return height_; }
    void setAreaHeight(double h);
    int focusedWheel() const { return focused_; }
    void setFocusedWheel(int i);

    double columnWidth() const { return std::max((width_ - 10.0) / 3.0, 0.0); }
    double pitch() const { return columnWidth() + kGap; }
    double centre(int i) const { return i * pitch() + columnWidth() / 2.0; }
    double restWidth() const { return std::max(columnWidth() - 4.0, 0.0); }
    double pillWidth() const { return columnWidth() + 20.0; }
    double pillX() const { return pillX_ ? *pillX_ : centre(focused_); }
    bool hovering() const { return hovering_; }

    Q_INVOKABLE bool isInWheelBand(double x, double y) const;
    // A pointer at (x, y) of the wheel area.
    Q_INVOKABLE void hover(double x, double y);
    Q_INVOKABLE void endHover();
    // The pill's centre for a pointer at x between columns (the soft lean).
    double leanedX(double x) const;

Q_SIGNALS:
    void geometryChanged();
    void focusedWheelChanged();
    void focusChangedByPointer(int wheel, int kick); // kick +14 to the right, -14 to the left
    void pillXChanged();
    void hoveringChanged();

private:
    void followPointer(double x);
    void settle();
    void setPillX(std::optional<double> x);
    void setHovering(bool on);

    double width_ = 0;
    double height_ = 0;
    int focused_ = 1;
    std::optional<double> pillX_;
    bool hovering_ = false;
};

} // namespace tarvik
