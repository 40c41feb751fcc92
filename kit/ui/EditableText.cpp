/*
 * Implements the editing rules shared by text inputs: it puts the buffer's changes, the input
 * session and the owner's hooks in a fixed order. User edits go to buffer_ together with the
 * question from askDelegate, and a change the buffer accepts ends in didEditText, which drops the
 * given attributes, asks for a redraw and then calls textDidChange. Becoming and resigning first
 * responder open and close the session around editing_. Hooks that tell of a begin, change or end
 * may release the input, so a shared reference is held around them.
 */
#include "kit/ui/EditableText.h"

namespace kit {

template <class ViewBase> EditableText<ViewBase>::~EditableText()
{
    // The owner's part is already destroyed and shared_from_this() no longer works here, so
    // endEditingNow and its hooks can't be used.
    if (this->isFirstResponder()) {
        Responder::resignFirstResponder();
        endTextInput();
    }
}

template <class ViewBase> void EditableText<ViewBase>::setText(std::string text)
{
    attributedText_.reset();
    buffer_.setText(std::move(text));
    textNeedsDisplay();
}

template <class ViewBase> void EditableText<ViewBase>::setAttributedText(const AttributedString& text)
{
    // Comes first, because setText clears attributedText_.
    setText(text.string());
    attributedText_ = text;
}

template <class ViewBase> void EditableText<ViewBase>::setFont(const Font& font)
{
    font_ = font;
    fontDidChange();
    this->setNeedsDisplay();
}

template <class ViewBase> void EditableText<ViewBase>::setTextColor(const Color& color)
{
    textColor_ = color;
    this->setNeedsDisplay();
}

template <class ViewBase> void EditableText<ViewBase>::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    this->setNeedsDisplay();
}

// --- Responder -------------------------------------------------------------------------------------

template <class ViewBase> bool EditableText<ViewBase>::becomeFirstResponder()
{
    if (this->isFirstResponder())
        return true;
    if (!this->canBecomeFirstResponder() || !shouldBeginEditing())
        return false;
    double accessory = inputAccessoryView_ ? inputAccessoryView_->frame().size.height : 0;
    // Naming ViewBase calls the base version; an unqualified call would enter this override again.
    if (!beginTextInput([this] { return ViewBase::becomeFirstResponder(); }, accessory))
        return false;
    editing_ = true;
    editingWillBegin();
    this->setNeedsDisplay();
    auto keep = this->shared_from_this();
    editingDidBegin();
    return true;
}

template <class ViewBase> bool EditableText<ViewBase>::resignFirstResponder()
{
    if (!this->isFirstResponder())
        return true;
    // A refusal from shouldEndEditing stops here, before the responder is asked to resign.
    if (!shouldEndEditing() || !ViewBase::resignFirstResponder())
        return false;
    endEditingNow();
    return true;
}

template <class ViewBase> void EditableText<ViewBase>::forceEndEditing()
{
    if (!this->isFirstResponder())
        return;
    ViewBase::resignFirstResponder();
    endEditingNow();
}

template <class ViewBase> void EditableText<ViewBase>::endEditingNow()
{
    auto keep = this->shared_from_this();
    // Committed while editing_ is still true, so its textDidChange, if any, comes before
    // editingDidEnd.
    if (buffer_.marked())
        unmarkText();
    editing_ = false;
    endTextInput();
    this->setNeedsDisplay();
    editingDidEnd();
}

// --- Editing ---------------------------------------------------------------------------------------

template <class ViewBase> TextEditingBuffer::ShouldChange EditableText<ViewBase>::askDelegate()
{
    // Captures a bare this, so use the result within the edit call and don't store it.
    return [this](TextRange range, const std::string& replacement) {
        auto keep = this->shared_from_this();
        return shouldChangeText(range, replacement);
    };
}

template <class ViewBase> void EditableText<ViewBase>::didEditText()
{
    attributedText_.reset();
    textNeedsDisplay();
    auto keep = this->shared_from_this();
    textDidChange();
}

template <class ViewBase> void EditableText<ViewBase>::replaceText(TextRange range, const std::string& replacement)
{
    if (buffer_.replace(range, replacement, askDelegate()))
        didEditText();
}

template <class ViewBase> void EditableText<ViewBase>::insertText(const std::string& text)
{
    if (buffer_.insert(text, askDelegate()))
        didEditText();
}

template <class ViewBase> void EditableText<ViewBase>::deleteBackward()
{
    // Marked text is replaced as a whole by an empty one, without asking shouldChangeText.
    if (buffer_.marked()) {
        setMarkedText("", {0, 0});
        return;
    }
    if (buffer_.deleteBackward(askDelegate()))
        didEditText();
}

template <class ViewBase>
void EditableText<ViewBase>::setMarkedText(const std::string& markedText, TextRange selectedRange)
{
    // No question is asked while composing; unmarkText asks when the text is committed.
    buffer_.setMarked(markedText, selectedRange);
    didEditText();
}

template <class ViewBase> void EditableText<ViewBase>::unmarkText()
{
    if (auto marked = buffer_.markedText())
        insertText(*marked);
}

template <class ViewBase> void EditableText<ViewBase>::setSelectedRange(TextRange range)
{
    if (!buffer_.select(range))
        return;
    this->setNeedsDisplay();
    selectionDidChange();
}

// The member bodies live here, so another base needs its own line here and in the header's extern
// list, or linking fails.
template class EditableText<View>;
template class EditableText<Control>;

} // namespace kit
