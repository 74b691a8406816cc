/*
 * Computes what the to-do widget shows and where, keeping no state: the caller passes in the time,
 * sizes and progress. visibleItems picks and orders the rows, morphGeometry gives the two
 * rectangles that morphPose blends between, and the text helpers prepare titles for storing or
 * showing.
 */
#include "todo_rules.h"

#include "settings-model/note_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik::todo_rules {

QList<TodoItem*> visibleItems(const QList<TodoItem*>& items, const TodoListWidgetSettings& prefs, const QDateTime& now)
{
    const qint64 days = prefs.autoArchiveCompletedAfterDays;
    const bool hasCutoff = days > 0;
    // Zero or negative days mean no cutoff. One day takes 86,400,000 ms off now, and an item
    // created exactly at the cutoff is still kept.
    const QDateTime cutoff = hasCutoff ? now.addMSecs(-qint64(double(days) * 86400.0 * 1000.0)) : QDateTime();
    QList<TodoItem*> kept;
    kept.reserve(items.size());
    for (TodoItem* item : items) {
        if (!item)
            continue;
        if (item->isCompleted()) {
            if (hasCutoff && item->createdAt() < cutoff)
                continue;
            if (!prefs.showCompleted)
                continue;
        }
        kept.append(item);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const TodoItem* a, const TodoItem* b) {
        if (a->isPriority() != b->isPriority())
            return a->isPriority();
        return a->createdAt() > b->createdAt();
    });
    return kept;
}

MorphGeometry morphGeometry(QSizeF container, qsizetype count, double internalPadding, ArrayPosition position,
                            double effectiveContentPadding)
{
    const double w = container.width();
    const double h = container.height();
    const double half = internalPadding / 2;
    // Used only at the trailing end of the widget row: with padding 12 and content padding 10 it
    // is max(6, 15) = 15, elsewhere the inset is 6.
    const double edge = std::max(half, (40.0 - effectiveContentPadding) / 2);
    const bool outerTrailing = position == ArrayPosition::last || position == ArrayPosition::single;
    const double inset = outerTrailing ? edge : half;
    const QRectF button(w - inset - kButtonSize, h - internalPadding - kButtonSize, kButtonSize, kButtonSize);
    // The new row stops above the button: for h 200 and padding 12 this is 122, so 3 rows put it
    // at 102 and 4 rows, wanting 136, at 122.
    const double lowest = h - (internalPadding + kButtonSize) - kRowSpacing - kRowHeight;
    const double rowY = std::max(0.0, std::min(lowest, double(count) * (kRowHeight + kRowSpacing)));
    return {button, QRectF(0, rowY, w, kRowHeight)};
}

MorphPose morphPose(double p, const QRectF& b, const QRectF& r)
{
    auto lerp = [p](double from, double to) { return from + (to - from) * p; };
    auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    MorphPose pose;
    pose.size = QSizeF(std::max(1.0, lerp(b.width(), r.width())), std::max(1.0, lerp(b.height(), r.height())));
    pose.center = QPointF(lerp(b.center().x(), r.center().x()), lerp(b.center().y(), r.center().y()));
    pose.rowLayoutSize = QSizeF(std::max(1.0, r.width()), std::max(1.0, r.height()));
    // The button fades out over p 0.15 to 0.6 and the row in over 0.4 to 0.85, crossing at 0.5
    // with both near 0.22.
    pose.buttonOpacity = 1 - clamp01((p - 0.15) / 0.45);
    pose.rowOpacity = clamp01((p - 0.4) / 0.45);
    // Peaks at 10 halfway; capping p at 1 keeps an overshoot from making the sine negative.
    pose.blur = p > 0 ? 10 * std::sin(std::numbers::pi * std::min(p, 1.0)) : 0;
    pose.rotation = p * 90;
    return pose;
}

double editingOpacity(double progress, bool isEditing)
{
    if (!isEditing)
        return 0;
    // Smoothstep: progress 0.95 gives s = 0.5 and opacity 0.5.
    const double s = std::clamp((progress - 0.9) / (1 - 0.9), 0.0, 1.0);
    return s * s * (3 - 2 * s);
}

QString trimmedTitle(const QString& text)
{
    // Unicode white space, line breaks included, at both ends only.
    return text.trimmed();
}

QString rowTitle(const QString& title)
{
    // More than a wide screen can show on one line; keeps laying out a huge title cheap.
    constexpr qsizetype kShown = 512;
    qsizetype n = std::min(title.size(), kShown);
    // A cut between the halves of a surrogate pair would leave a broken character.
    if (n < title.size() && n > 0 && title.at(n - 1).isHighSurrogate())
        --n;
    return singleLine(title.left(n));
}

QString singleLine(QString text)
{
    // One character for one, so a carriage return plus line feed gives two spaces.
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace tarvik::todo_rules
