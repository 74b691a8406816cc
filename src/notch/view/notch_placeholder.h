#pragma once

#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// The notch as drawn now: the closed outline at the notch size (the handle size on a screen without a notch), a larger shape while
// a page is open, narrower and faded while hidden, and a bar for a shown indicator.
class NotchPlaceholder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs, as the environment and the notch state give them.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged) // a NotchMode
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(QVariant indicator READ indicator WRITE setIndicator NOTIFY indicatorChanged)
    Q_PROPERTY(QSizeF notchSize READ notchSize WRITE setNotchSize NOTIFY notchSizeChanged)
    Q_PROPERTY(QVariantMap generalSettings READ generalSettings WRITE setGeneralSettings NOTIFY generalSettingsChanged)
    Q_PROPERTY(QVariantMap nookSettings READ nookSettings WRITE setNookSettings NOTIFY nookSettingsChanged)
    // Results.
    Q_PROPERTY(QSizeF size READ size NOTIFY layoutChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY layoutChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY layoutChanged)
    Q_PROPERTY(bool open READ open NOTIFY layoutChanged)
    Q_PROPERTY(bool showsIndicator READ showsIndicator NOTIFY layoutChanged)
    Q_PROPERTY(double indicatorFraction READ indicatorFraction NOTIFY layoutChanged)
public:
    struct Layout {
        QSizeF size;
        double cornerRadius = 0.0;
        double opacity = 1.0;
        bool open = false;
        bool showsIndicator = false;
        double indicatorFraction = 0.0; // 0...1

        bool operator==(const Layout&) const = default;
    };

    // `mode` is a NotchMode; `nookCells` the Nook's size in grid cells.
    static Layout layout(int mode, bool hidden, std::optional<double> indicatorValue, QSizeF notchSize,
                         QSizeF handleSize, QSizeF nookCells);

    explicit NotchPlaceholder(QObject* parent = nullptr);

    int mode() const { return mode_; }
    void setMode(int mode);
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);
    QVariant indicator() const { return indicator_; }
    void setIndicator(const QVariant& indicator);
    QSizeF notchSize() const { return notchSize_; }
    void setNotchSize(const QSizeF& size);
    QVariantMap generalSettings() const { return generalSettings_; }
    void setGeneralSettings(const QVariantMap& record);
    QVariantMap nookSettings() const { return nookSettings_; }
    void setNookSettings(const QVariantMap& record);

    QSizeF size() const { return layout_.size; }
    double cornerRadius() const { return layout_.cornerRadius; }
    double opacity() const { return layout_.opacity; }
    bool open() const { return layout_.open; }
    bool showsIndicator() const { return layout_.showsIndicator; }
    double indicatorFraction() const { return layout_.indicatorFraction; }

Q_SIGNALS:
    void modeChanged();
    void hiddenChanged();
    void indicatorChanged();
    void notchSizeChanged();
    void generalSettingsChanged();
    void nookSettingsChanged();
    void layoutChanged();

private:
    void relayout();

    int mode_ = 0;
    bool hidden_ = false;
    QVariant indicator_;
    QSizeF notchSize_;
    QVariantMap generalSettings_;
    QVariantMap nookSettings_;
    Layout layout_;
};

} // namespace tarvik
