/*
 * Lays out, scrolls and draws editable text that can run over several lines. Measuring, scrolling
 * and drawing share one styled text, rebuilt from the buffer when needed, so that they work from
 * the same attributes. The scroll offset is limited by the content's height when it is set, and
 * drawing subtracts it from the text's position. Editing hooks pass questions and events to the
 * delegate, where having no delegate means consent. Begin, end and change events are also posted
 * as notifications, after the delegate has heard them.
 */
#include "kit/ui/TextView.h"

#include <algorithm>

#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Event.h"

namespace kit {

std::shared_ptr<TextView> TextView::create(const Rect& frame)
{
    return kit::create<TextView>(frame);
}

TextView::TextView(const Rect& frame) : EditableText(frame, Font::systemFont(12))
{
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
}

AttributedString TextView::attributedText() const
{
    // The stored attributes hold only while their characters equal the buffer's; once an edit
    // makes them differ, the view falls back to its plain font and colour.
    if (attributedText_ && attributedText_->string() == buffer_.text())
        return *attributedText_;
    return AttributedString(buffer_.text(), TextAttributes::make(font(), textColor()));
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    inset_ = inset;
    setNeedsDisplay();
}

void TextView::setMaximumNumberOfLines(int lines)
{
    maximumLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void TextView::setLineBreakMode(LineBreakMode mode)
{
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

double TextView::textWidth() const
{
    // Example: 320 points wide with side insets of 10 and a padding of 5 leaves 320 - 20 - 10 =
    // 290.
    return std::max(0.0, bounds().size.width - inset_.left - inset_.right - 2 * lineFragmentPadding);
}

AttributedString TextView::layoutText() const
{
    TextAttributes base = TextAttributes::make(font(), textColor());
    ParagraphStyle p;
    p.alignment = textAlignment();
    p.lineBreakMode = lineBreakMode_;
    base.paragraphStyle = p;
    AttributedString s(buffer_.text(), base);
    AttributedString given = attributedText();
    // Order matters: the view's style covers the whole text first, the given runs go over it, and
    // the underline of marked text comes last.
    for (const auto& run : given.runs())
        s.addAttributes(run.attributes, run.range);
    if (buffer_.marked()) {
        TextAttributes underline;
        underline.underlineStyle = UnderlineStyle::single;
        s.addAttributes(underline, *buffer_.marked());
    }
    return s;
}

Size TextView::contentSize() const
{
    AttributedString s = layoutText();
    // Empty text still counts as one line high.
    double h = s.empty() ? font().lineHeight() : s.sizeThatFits({textWidth(), 0}, maximumLines_).height;
    return {bounds().size.width, std::ceil(h) + inset_.top + inset_.bottom};
}

void TextView::setContentOffset(Point offset, bool animated)
{
    (void)animated;
    // The floor of 0 keeps std::clamp's limits in order when the content is shorter than the view.
    // With content 500 high in a view 200 high, an offset of 350 becomes 300.
    double maxY = std::max(0.0, contentSize().height - bounds().size.height);
    offset.y = scrollEnabled_ ? std::clamp(offset.y, 0.0, maxY) : 0;
    offset.x = 0;
    if (offset == offset_)
        return;
    offset_ = offset;
    setNeedsDisplay();
}

void TextView::scrollRectToVisible(const Rect& rect, bool animated)
{
    double top = offset_.y, height = bounds().size.height;
    double y = top;
    if (rect.origin.y + rect.size.height > top + height)
        y = rect.origin.y + rect.size.height - height;
    // Tested after the bottom edge so that the top wins for a rect taller than the view: from
    // offset 0 at height 100, a rect from 50 to 250 gives 150, then 50.
    if (rect.origin.y < y)
        y = rect.origin.y;
    setContentOffset({0, y}, animated);
}

void TextView::scrollRangeToVisible(TextRange range)
{
    range = clampRange(buffer_.text(), range);
    AttributedString before = layoutText().substring({0, range.end()});
    double h = before.empty() ? 0 : before.sizeThatFits({textWidth(), 0}, 0).height;
    double line = std::ceil(font().lineHeight());
    // The height up to the range's end, less one line, is the top of its last line: 45 high with
    // lines of 15 gives 30.
    scrollRectToVisible({0, inset_.top + std::max(0.0, h - line), bounds().size.width, line + inset_.bottom}, false);
}

// --- Editing ---------------------------------------------------------------------------------------

bool TextView::shouldBeginEditing()
{
    auto d = delegate_.lock();
    return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::shouldEndEditing()
{
    auto d = delegate_.lock();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::editingDidBegin()
{
    if (auto d = delegate_.lock())
        d->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, notificationObject());
}

void TextView::editingDidEnd()
{
    if (auto d = delegate_.lock())
        d->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, notificationObject());
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (editable_ && !isFirstResponder() && !touches.empty() &&
        bounds().contains(touches.front()->locationInView(this))) {
        // A touch that starts editing is used up here and doesn't reach the base class.
        becomeFirstResponder();
        return;
    }
    View::touchesEnded(touches, event);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement)
{
    auto d = delegate_.lock();
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void TextView::selectionDidChange()
{
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::textDidChange()
{
    if (auto d = delegate_.lock())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, notificationObject());
    // Locked again because an observer of the notification may have released or replaced the
    // delegate.
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

// --- Drawing ---------------------------------------------------------------------------------------

void TextView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    Rect b = bounds();
    AttributedString s = layoutText();
    double x = inset_.left + lineFragmentPadding;
    double y = inset_.top - offset_.y;
    canvas.save();
    canvas.clipToRect(b);
    s.draw(canvas, {x, y, textWidth(), 1e6}, maximumLines_);
    if (isEditing() && !buffer_.marked()) {
        AttributedString before = s.substring({0, buffer_.selection().end()});
        double lineH = std::ceil(font().lineHeight());
        // An empty prefix counts as one line high, which puts the caret's top at y.
        Size upTo = before.empty() ? Size{0, lineH} : before.sizeThatFits({textWidth(), 0}, 0);
        int lines = before.empty() ? 1 : std::max(1, before.lineCount(textWidth()));
        AttributedString lastLine = before;
        double caretX = x;
        if (!before.empty() && lines == 1)
            caretX += std::min(before.size().width, textWidth());
        canvas.fillRect({caretX, y + upTo.height - lineH, 2, lineH}, tintColor());
    }
    canvas.restore();
}

} // namespace kit
