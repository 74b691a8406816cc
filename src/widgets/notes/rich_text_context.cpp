/*
 * Mirrors the style of the current target's selection and sends toolbar changes back to it. Each
 * style setter builds a format holding a single property and hands it to apply(), which merges it
 * into the target and then rereads the style, so the cached values come from what the target
 * reports.
 */
#include "rich_text_context.h"

#include <QTextCharFormat>

#include <cmath>

namespace tarvik {

RichTextContext::RichTextContext(QObject* parent) : QObject(parent) {}

void RichTextContext::setTarget(CRichTextCoordinator* target)
{
    if (target_ == target)
        return;
    // The former target must go quiet first, or its selection moves would keep triggering
    // refresh() here.
    if (targetConnection_)
        disconnect(targetConnection_);
    target_ = target;
    if (target_)
        targetConnection_ = connect(target_, &CRichTextCoordinator::selectionStyleChanged, this,
                                    &RichTextContext::refresh);
    refresh();
}

void RichTextContext::refresh()
{
    const SelectionStyle style = target_ ? target_->selectionStyle() : SelectionStyle{14, false, false, false};
    if (style == style_)
        return;
    style_ = style;
    Q_EMIT changed();
}

void RichTextContext::apply(const QTextCharFormat& format)
{
    if (!target_)
        return;
    target_->mergeFormat(format);
    refresh();
}

void RichTextContext::setFontSize(double size)
{
    // NaN, infinities, zero and negative sizes are ignored. A size of 14.5 is stored as 15 whole
    // pixels.
    if (!std::isfinite(size) || size <= 0)
        return;
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontPixelSize, int(std::lround(size)));
    apply(format);
}

void RichTextContext::setBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    apply(format);
}

void RichTextContext::setItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    apply(format);
}

void RichTextContext::setUnderlined(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    apply(format);
}

} // namespace tarvik
