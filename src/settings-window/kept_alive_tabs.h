#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace tarvik {

class Scheduler;

// Which tabs (or panes) of a view have their content built, and which of those are still
// warming: built in the background, unseen and untouchable. A tab's content is built when
// it is first selected, or by the warm-up that the first selection schedules: tab p is
// built (p + 1) × 0.15 s later and stops warming 0.8 s after that. Built content is kept.
class KeptAliveTabsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(QObject* scheduler READ scheduler WRITE setScheduler NOTIFY schedulerChanged)
    // False while the view is not in a window: warm steps then skip their tab.
    Q_PROPERTY(bool live MEMBER live_ NOTIFY liveChanged)
    // Whether the warm-up may start; false holds it back until set (a window's first frame).
    Q_PROPERTY(bool warmsUp READ warmsUp WRITE setWarmsUp NOTIFY warmsUpChanged)
    // The tab last selected; -1 before any.
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QList<bool> built READ built NOTIFY builtChanged)
    Q_PROPERTY(QList<bool> warming READ warming NOTIFY warmingChanged)
public:
    static constexpr double kWarmSpacing = 0.15;
    static constexpr double kWarmHold = 0.8;

    using QObject::QObject;

    int count() const { return int(built_.size()); }
    // A new count forgets every tab and any pending warm step.
    void setCount(int count);
    QObject* scheduler() const;
    void setScheduler(QObject* scheduler);
    bool warmsUp() const { return warmsUp_; }
    void setWarmsUp(bool on);
    int selected() const { return selected_; }
    QList<bool> built() const { return built_; }
    QList<bool> warming() const { return warming_; }

    // Shows tab `index`, building it at once (a warming tab just stops warming). An index
    // no tab has changes nothing.
    Q_INVOKABLE void select(int index);
    // The tab a row of tab buttons marks for `selection`: the tab itself, else the first.
    Q_INVOKABLE int rowIndex(int selection) const;

Q_SIGNALS:
    void countChanged();
    void schedulerChanged();
    void liveChanged();
    void warmsUpChanged();
    void selectedChanged();
    void builtChanged();
    void warmingChanged();

private:
    void scheduleWarmUp();
    void warm(int index, std::uint64_t token);
    void finishWarm(int index, std::uint64_t token);

    QPointer<Scheduler> scheduler_;
    QList<bool> built_;
    QList<bool> warming_;
    int selected_ = -1;
    bool live_ = true;
    bool warmsUp_ = true;
    bool warmScheduled_ = false;
    std::uint64_t token_ = 0;
};

} // namespace tarvik
