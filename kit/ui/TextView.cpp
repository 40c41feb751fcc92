#include "kit/ui/TextView.h"

#include <algorithm>

#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Event.h"

namespace kit {

namespace {
std::shared_ptr<void> asObject(View& view) { return std::static_pointer_cast<void>(view.shared_from_this()); }
} // namespace

std::shared_ptr<TextView> TextView::create(const Rect& frame) { return kit::create<TextView>(frame); }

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
    text_ = std::move(text);
    attributedText_.reset();
    marked_.reset();
    selection_ = {utf16Length(text_), 0};
    setNeedsDisplay();
}

AttributedString TextView::attributedText() const
{
    if (attributedText_ && attributedText_->string() == text_)
        return *attributedText_;
    return AttributedString(text_, TextAttributes::make(font_, textColor_));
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
    AttributedString s(text_, base);
    AttributedString given = attributedText();
    for (const auto& run : given.runs())
        s.addAttributes(run.attributes, run.range);
    if (marked_) {
        TextAttributes underline;
        underline.underlineStyle = UnderlineStyle::single;
        s.addAttributes(underline, *marked_);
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
    range = clampRange(text_, range);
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
    NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, asObject(*this));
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
    if (marked_)
        unmarkText();
    editing_ = false;
    endTextInput();
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, asObject(*this));
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (editable_ && !isFirstResponder() && !touches.empty() && bounds().contains(touches.front()->locationInView(this))) {
        becomeFirstResponder();
        return;
    }
    View::touchesEnded(touches, event);
}

// --- Editing ---------------------------------------------------------------------------------------

void TextView::setSelectedRange(TextRange range)
{
    range = clampRange(text_, range);
    if (range == selection_)
        return;
    selection_ = range;
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

bool TextView::replace(TextRange range, const std::string& replacement, bool ask)
{
    range = clampRange(text_, range);
    if (ask) {
        auto keep = shared_from_this();
        if (auto d = delegate_.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement))
            return false;
    }
    text_ = replaceRange(text_, range, replacement);
    attributedText_.reset();
    selection_ = {range.location + utf16Length(replacement), 0};
    return true;
}

void TextView::textDidChange()
{
    setNeedsDisplay();
    auto keep = shared_from_this();
    if (auto d = delegate_.lock())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, asObject(*this));
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::insertText(const std::string& text)
{
    if (marked_) {
        TextRange m = *marked_;
        marked_.reset();
        if (!replace(m, text, true))
            replace(m, "", false); // The commit was refused: the pre-edit text goes.
        textDidChange();
        return;
    }
    if (replace(selection_, text, true))
        textDidChange();
}

void TextView::deleteBackward()
{
    if (marked_) {
        setMarkedText("", {0, 0});
        return;
    }
    TextRange range = selection_;
    if (range.length == 0) {
        if (range.location == 0)
            return;
        for (const auto& c : composedCharacterRanges(text_))
            if (c.end() == range.location)
                range = c;
        if (range.length == 0)
            range = {range.location - 1, 1};
    }
    if (replace(range, "", true))
        textDidChange();
}

void TextView::setMarkedText(const std::string& markedText, TextRange selectedRange)
{
    TextRange range = marked_ ? *marked_ : selection_;
    replace(range, markedText, false);
    range = clampRange(text_, range);
    if (markedText.empty())
        marked_.reset();
    else
        marked_ = TextRange{range.location, utf16Length(markedText)};
    size_t caret = std::min(selectedRange.found() ? selectedRange.location : utf16Length(markedText), utf16Length(markedText));
    selection_ = {range.location + caret, 0};
    textDidChange();
}

void TextView::unmarkText()
{
    if (marked_)
        insertText(utf16Substring(text_, *marked_));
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
    if (editing_ && !marked_) {
        AttributedString before = s.substring({0, selection_.end()});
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
