#include "kit/ui/TextView.h"

#include <algorithm>

#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Event.h"

namespace kit {

namespace {
std::shared_ptr<void> textViewObject(View& view)
{
    return std::static_pointer_cast<void>(view.shared_from_this());
}
} // namespace

std::shared_ptr<TextView> TextView::create(const Rect& frame)
{
    return kit::create<TextView>(frame);
}

TextView::TextView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
}

TextView::~TextView()
{
    if (isFirstResponder()) {
        Responder::resignFirstResponder();
        endTextInput();
    }
}

void TextView::setText(std::string text)
{
    attributedText_.reset();
    buffer_.setText(std::move(text));
    setNeedsDisplay();
}

AttributedString TextView::attributedText() const
{
    if (attributedText_ && attributedText_->string() == buffer_.text())
        return *attributedText_;
    return AttributedString(buffer_.text(), TextAttributes::make(font_, textColor_));
}

void TextView::setAttributedText(const AttributedString& text)
{
    setText(text.string());
    attributedText_ = text;
}

void TextView::setFont(const Font& font)
{
    font_ = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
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
    return std::max(0.0, bounds().size.width - inset_.left - inset_.right - 2 * lineFragmentPadding);
}

AttributedString TextView::layoutText() const
{
    TextAttributes base = TextAttributes::make(font_, textColor_);
    ParagraphStyle p;
    p.alignment = alignment_;
    p.lineBreakMode = lineBreakMode_;
    base.paragraphStyle = p;
    AttributedString s(buffer_.text(), base);
    AttributedString given = attributedText();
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
    double h = s.empty() ? font_.lineHeight() : s.sizeThatFits({textWidth(), 0}, maximumLines_).height;
    return {bounds().size.width, std::ceil(h) + inset_.top + inset_.bottom};
}

void TextView::setContentOffset(Point offset, bool animated)
{
    (void)animated;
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
    if (rect.origin.y < y)
        y = rect.origin.y;
    setContentOffset({0, y}, animated);
}

void TextView::scrollRangeToVisible(TextRange range)
{
    range = clampRange(buffer_.text(), range);
    AttributedString before = layoutText().substring({0, range.end()});
    double h = before.empty() ? 0 : before.sizeThatFits({textWidth(), 0}, 0).height;
    double line = std::ceil(font_.lineHeight());
    scrollRectToVisible({0, inset_.top + std::max(0.0, h - line), bounds().size.width, line + inset_.bottom}, false);
}

// --- Responder -------------------------------------------------------------------------------------

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    double accessory = inputAccessoryView_ ? inputAccessoryView_->frame().size.height : 0;
    if (!beginTextInput([this] { return View::becomeFirstResponder(); }, accessory))
        return false;
    editing_ = true;
    setNeedsDisplay();
    auto keep = shared_from_this();
    if (auto d = delegate_.lock())
        d->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, textViewObject(*this));
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = delegate_.lock(); d && !d->textViewShouldEndEditing(*this))
        return false;
    if (!View::resignFirstResponder())
        return false;
    endEditingNow();
    return true;
}

void TextView::forceEndEditing()
{
    if (!isFirstResponder())
        return;
    View::resignFirstResponder();
    endEditingNow();
}

void TextView::endEditingNow()
{
    auto keep = shared_from_this();
    if (buffer_.marked())
        unmarkText();
    editing_ = false;
    endTextInput();
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, textViewObject(*this));
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (editable_ && !isFirstResponder() && !touches.empty() &&
        bounds().contains(touches.front()->locationInView(this))) {
        becomeFirstResponder();
        return;
    }
    View::touchesEnded(touches, event);
}

// --- Editing ---------------------------------------------------------------------------------------

TextEditingBuffer::ShouldChange TextView::askDelegate()
{
    return [this](TextRange range, const std::string& replacement) {
        auto keep = shared_from_this();
        auto d = delegate_.lock();
        return !d || d->shouldChangeTextInRange(*this, range, replacement);
    };
}

void TextView::setSelectedRange(TextRange range)
{
    if (!buffer_.select(range))
        return;
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::textDidChange()
{
    attributedText_.reset();
    setNeedsDisplay();
    auto keep = shared_from_this();
    if (auto d = delegate_.lock())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, textViewObject(*this));
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::insertText(const std::string& text)
{
    if (buffer_.insert(text, askDelegate()))
        textDidChange();
}

void TextView::deleteBackward()
{
    if (buffer_.marked()) {
        setMarkedText("", {0, 0});
        return;
    }
    if (buffer_.deleteBackward(askDelegate()))
        textDidChange();
}

void TextView::setMarkedText(const std::string& markedText, TextRange selectedRange)
{
    buffer_.setMarked(markedText, selectedRange);
    textDidChange();
}

void TextView::unmarkText()
{
    if (auto marked = buffer_.markedText())
        insertText(*marked);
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
    if (editing_ && !buffer_.marked()) {
        AttributedString before = s.substring({0, buffer_.selection().end()});
        double lineH = std::ceil(font_.lineHeight());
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
