#pragma once

#include "settings-model/model_enums.h"
#include "settings-model/widget_settings.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tarvik {

class TodoItem;

namespace todo_rules {

inline constexpr double kRowHeight = 30.0;
inline constexpr double kRowSpacing = 4.0;
inline constexpr double kButtonSize = 32.0;

// The items to show, in order: completed items past the archive age (counted from
// creation) or hidden by the setting are left out; starred first, newest first, ties in
// the given order.
QList<TodoItem*> visibleItems(const QList<TodoItem*>& items, const TodoListWidgetSettings& prefs, const QDateTime& now);

// The add button and the new row in the list area of `container`, for `count` rows.
struct MorphGeometry {
    QRectF buttonRect;
    QRectF rowRect;
    bool operator==(const MorphGeometry&) const = default;
};
MorphGeometry morphGeometry(QSizeF container, qsizetype count, double internalPadding, ArrayPosition position,
                            double effectiveContentPadding);

// The add control at pose p (0 the button, 1 the row; p may overshoot either end).
struct MorphPose {
    QSizeF size;
    QPointF center;
    double rotation = 0;      // of the plus, degrees clockwise
    double blur = 0;          // points
    double buttonOpacity = 1;
    double rowOpacity = 0;
    QSizeF rowLayoutSize;     // the row is laid out at this size and scaled to `size`
};
MorphPose morphPose(double p, const QRectF& buttonRect, const QRectF& rowRect);

// The text field's opacity over the last tenth of the morph (the label's is 1 − this).
double editingOpacity(double progress, bool isEditing);

// The typed text as stored: white space and line breaks trimmed from both ends only.
QString trimmedTitle(const QString& text);
// A title as one line of a row: line breaks shown as spaces, cut to what one line can show.
QString rowTitle(const QString& title);
// Text for the one-line field: each line break becomes one space, so positions in it hold.
QString singleLine(QString text);

} // namespace todo_rules
} // namespace tarvik
