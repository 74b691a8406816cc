#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// One countdown. Only the store changes it; views follow its properties, which announce a
// change only when the stored value really differs.
class TimerEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the timer store")
    Q_PROPERTY(QString uuid READ idText CONSTANT)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(QString displayLabel READ displayLabel NOTIFY labelChanged)
    Q_PROPERTY(qint64 totalSeconds READ totalSeconds NOTIFY totalSecondsChanged)
    Q_PROPERTY(qint64 remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(QString state READ stateText NOTIFY stateChanged)
public:
    enum class State { running, paused, expired };
    Q_ENUM(State)

    // The persisted record of an entry, also what a stored element decodes to.
    struct Record {
        QUuid id;
        QString label;
        qint64 totalSeconds = 0;
        qint64 remainingSeconds = 0;
        State state = State::paused;
        std::optional<QDateTime> startedAt;
        std::optional<QDateTime> expiresAt;
    };

    // Paused, remaining = total, no dates.
    TimerEntry(const QUuid& id, const QString& label, qint64 totalSeconds, QObject* parent = nullptr);

    QUuid id() const { return id_; }
    QString idText() const { return id_.toString(QUuid::WithoutBraces); }
    QString label() const { return label_; }
    qint64 totalSeconds() const { return totalSeconds_; }
    qint64 remainingSeconds() const { return remainingSeconds_; }
    State state() const { return state_; }
    QString stateText() const { return stateName(state_); }
    std::optional<QDateTime> startedAt() const { return startedAt_; }
    std::optional<QDateTime> expiresAt() const { return expiresAt_; }

    void setLabel(const QString& v);
    void setTotalSeconds(qint64 v);
    void setRemainingSeconds(qint64 v);
    void setState(State v);
    void setStartedAt(const std::optional<QDateTime>& v);
    void setExpiresAt(const std::optional<QDateTime>& v);

    Record record() const;
    QJsonObject toJson() const { return encode(record()); }

    static QString stateName(State s);
    static std::optional<State> stateFromName(const QString& name);
    static QJsonObject encode(const Record& r);
    // The record, or none when a required member is missing or ill-typed, the state is
    // unknown or the id is no UUID. Lengths are held to 0...10 years; dates must be finite.
    static std::optional<Record> decode(const QJsonObject& o);

    // Seconds since 2001-01-01 00:00:00 UTC, the stored form of dates.
    static double referenceSeconds(const QDateTime& d);
    static QDateTime fromReferenceSeconds(double s);
    static constexpr qint64 kMaxSeconds = 10LL * 366 * 86400;

    // The label as one plain line: no line breaks, no direction controls, at most 256
    // characters (views elide it further).
    QString displayLabel() const { return plainLine(label_); }
    static QString plainLine(const QString& text);

Q_SIGNALS:
    void labelChanged();
    void totalSecondsChanged();
    void remainingSecondsChanged();
    void stateChanged();
    void startedAtChanged();
    void expiresAtChanged();

private:
    const QUuid id_;
    QString label_;
    qint64 totalSeconds_;
    qint64 remainingSeconds_;
    State state_ = State::paused;
    std::optional<QDateTime> startedAt_;
    std::optional<QDateTime> expiresAt_;
};

} // namespace tarvik
