#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

class Scheduler;
class SettingsBinding;

// Where the picker's items and strip were last drawn, in the picker's own coordinates.
// Written by reports, read when a flight starts; never observed.
struct PickerFrames {
    QHash<QPair<QString, bool>, QRectF> rects; // (element, isTile)
    std::optional<QRectF> strip;

    std::optional<QRectF> rect(const QString& element, bool isTile) const;
};

// One element on its way between its chip and its tile.
struct PickerFlight {
    bool toTile = false;
    QRectF from;
    std::optional<QRectF> to;
    bool landed = false; // aimed and moving
    qint64 generation = 0;

    bool operator==(const PickerFlight&) const = default;
};

namespace picker_rules {
// The chips of the strip: every element in switch mode; in live mode those of `stripOrder`
// still offered, then the others in catalogue order, without the enabled ones.
QStringList stripList(bool live, const QStringList& elements, const QStringList& stripOrder,
                      const QStringList& active);
// Where a disabled element goes back into the strip order `order` (it already left it):
// after the last chip whose centre lies left of the visible strip's centre.
int insertionIndex(const QString& element, const QStringList& order, const QStringList& active,
                   const PickerFrames& frames);
// A stored set shown as a list: the catalogue elements it holds, in catalogue order.
QStringList listFromSet(const QStringList& stored, const QStringList& elements);
// The list written back as a set: its members plus whatever the stored set held that the
// picker does not offer, ordered as `catalogue` (every raw value of the kind) orders them.
QStringList setFromList(const QStringList& list, const QStringList& stored, const QStringList& elements,
                        const QStringList& catalogue);
// How far along its path a ghost at `rect` is, as the 0..1..0 bump that shrinks and blurs
// it; 0 when start and end lie within 1 pt of each other.
double ghostBump(const QRectF& rect, const QRectF& from, const QRectF& to);

// Where an item's icon, title and control sit at morph progress `p` (0 chip, 1 tile) in
// bounds of `size`, the title measuring `title` and the control `controlHeight` high.
struct MorphPlacement {
    QPointF iconCentre;
    double iconSize = 0;
    QPointF titleCentre;
    double titleWidth = 0;
    std::optional<QPointF> controlTopLeft;
    bool operator==(const MorphPlacement&) const = default;
};
MorphPlacement morphLayout(const QSizeF& size, const QSizeF& title, std::optional<double> controlHeight, double p);
// How much of the chip-only parts shows (1 up to 0.15, 0 from 0.6) and of the tile-only
// parts (0 up to 0.4, 1 from 0.85).
double chipVisibility(double p);
double tileVisibility(double p);
// A row whose items all take the widest one's width: that width, the tallest height and
// the row's width.
struct EqualWidthRow {
    double itemWidth = 0;
    double height = 0;
    double width = 0;
};
EqualWidthRow equalWidthRow(const QList<QSizeF>& ideal, double spacing);
} // namespace picker_rules

// The picker's geometry rules for QML.
class PickerGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double ghostBump(const QRectF& rect, const QRectF& from, const QRectF& to) const
    {
        return picker_rules::ghostBump(rect, from, to);
    }
    // {iconX, iconY, iconSize, titleX, titleY, titleWidth, controlX, controlY}: the icon's
    // and title's centres; a negative `controlHeight` means no control.
    Q_INVOKABLE QVariantMap morphLayout(double width, double height, double titleWidth, double titleHeight,
                                        double controlHeight, double p) const;
    Q_INVOKABLE double chipVisibility(double p) const { return picker_rules::chipVisibility(p); }
    Q_INVOKABLE double tileVisibility(double p) const { return picker_rules::tileVisibility(p); }
    // The width every item of a row takes: the widest of `widths`.
    Q_INVOKABLE double equalWidth(const QVariantList& widths) const;
};

// Chooses which elements of a kind are enabled and in which order, bound to one stored
// field: an ordered list (live mode: chips fly to tiles and back) or a set (switch mode).
class EnableOrderPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList elements READ elements WRITE setElements NOTIFY elementsChanged)
    // Every raw value of the kind, in declaration order; set form only.
    Q_PROPERTY(QStringList catalogue MEMBER catalogue_ NOTIFY elementsChanged)
    Q_PROPERTY(QObject* binding READ binding WRITE setBinding NOTIFY bindingChanged)
    Q_PROPERTY(QString field MEMBER field_ NOTIFY bindingChanged)
    Q_PROPERTY(bool setForm MEMBER setForm_ NOTIFY bindingChanged)
    Q_PROPERTY(bool live MEMBER live_ NOTIFY liveChanged)
    Q_PROPERTY(bool reduceMotion MEMBER reduceMotion_ NOTIFY reduceMotionChanged)
    Q_PROPERTY(QObject* scheduler READ scheduler WRITE setScheduler NOTIFY schedulerChanged)
    Q_PROPERTY(QStringList stored READ stored NOTIFY storedChanged)
    Q_PROPERTY(QStringList localActive READ localActive NOTIFY localActiveChanged)
    Q_PROPERTY(QStringList stripList READ stripList NOTIFY stripListChanged)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString arriving READ arriving NOTIFY arrivingChanged)
    Q_PROPERTY(QStringList flying READ flying NOTIFY flightsChanged)
public:
    explicit EnableOrderPicker(QObject* parent = nullptr);
    ~EnableOrderPicker() override;

    QStringList elements() const { return elements_; }
    void setElements(const QStringList& elements);
    QObject* binding() const;
    void setBinding(QObject* binding);
    QObject* scheduler() const;
    void setScheduler(QObject* scheduler);

    QStringList stored() const { return stored_; }
    QStringList localActive() const { return localActive_; }
    QStringList stripList() const;
    QString selected() const { return selected_; }
    QString arriving() const { return arriving_; }
    QStringList flying() const;
    std::optional<PickerFlight> flight(const QString& element) const;
    const PickerFrames& frames() const { return frames_; }

    Q_INVOKABLE void select(const QString& element);
    Q_INVOKABLE void setActive(const QString& element, bool on);
    // The reordering strip's write: the new working list, stored at once.
    Q_INVOKABLE void setActiveList(const QStringList& list);
    Q_INVOKABLE bool isActive(const QString& element) const { return stored_.contains(element); }
    Q_INVOKABLE void report(const QString& element, bool isTile, const QRectF& frame);
    Q_INVOKABLE void reportStrip(const QRectF& frame);
    // A ghost's move toward its destination came to rest.
    Q_INVOKABLE void land(const QString& element, qint64 generation);
    // The ghost of `element` for QML: {toTile, from, to, landed, generation}; empty without one.
    Q_INVOKABLE QVariantMap flightOf(const QString& element) const;

Q_SIGNALS:
    void elementsChanged();
    void bindingChanged();
    void liveChanged();
    void reduceMotionChanged();
    void schedulerChanged();
    void storedChanged();
    void localActiveChanged();
    void stripListChanged();
    void selectedChanged();
    void arrivingChanged();
    void flightsChanged();

private:
    void readStored(bool initial);
    void writeStored(const QStringList& list);
    void setLocal(const QStringList& active, const QStringList& order);
    void aim(const QString& element, const QRectF& frame);

    QStringList elements_;
    QStringList catalogue_;
    QPointer<SettingsBinding> binding_;
    QString field_;
    bool setForm_ = false;
    bool live_ = false;
    bool reduceMotion_ = false;
    bool started_ = false;
    QPointer<Scheduler> scheduler_;
    QStringList stored_;
    QStringList localActive_;
    QStringList stripOrder_;
    QString selected_;
    QString arriving_;
    QHash<QString, PickerFlight> flights_;
    QStringList flightOrder_;
    PickerFrames frames_;
};

} // namespace tarvik
